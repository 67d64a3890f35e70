#pragma once
// What the step checks of tutorials 5 to 12 share: the current box and step, advancing, the
// next button, and pointing at a screen's controls and letting input through them.
#include "ui/HelpKeyRects.h"

#include <cstdint>

struct TutorialBox;

class TutorialStepKit {
public:
    // The current box, null while no tutorial runs (every hook then does nothing).
    static TutorialBox* box();
    static int32_t step();
    static void advance();

    // The areas every step lets through (the gate asks them first).
    static bool always_usable();

    // The next button, shown or hidden on every drawing pass.
    static void show_next(bool show);
    // Next pressed (the button or Enter) this tick.
    static bool next_pressed();

    // Pointers go on layer 1 only.
    static bool pointer_layer(uint8_t layer_flags) { return (layer_flags & 1) != 0; }
    // Points at the control when the screen shows it; whether it did.
    static bool point(const ScreenRect* rect);
    static bool mouse_in(const ScreenRect* rect);
    // The item type of the item a left double click of this input picks in the 3D view, 0
    // when the input is no double click or it picks no item.
    static int32_t double_clicked_item_type();

    // Fills the placeholders of the current box's text with these values only ("%1s", "%2d",
    // ...; a placeholder of a value not given shows nothing), within the box's room.
    static void format_box_text(const struct TextArg* args, int32_t count);

    // The selected restaurant of the city view, null when none.
    static class Firm* selected_firm();
    // The city view shows an entered restaurant (mode 1 to 9).
    static bool restaurant_entered();
};
