#pragma once
// What the step checks of every tutorial share: the current box and step, advancing, the next
// button, the restaurant shown, and pointing at a screen's controls and letting input through
// them.
#include "ui/HelpKeyRects.h"

#include <cstdint>
#include <initializer_list>

class Firm;
struct TextArg;
struct TutorialBox;

class TutorialStepKit {
public:
    // The current box, null while no tutorial runs (every hook then does nothing).
    static TutorialBox* box();
    static int32_t step();
    static void advance();
    // A process hook: while a tutorial runs, advances once `done` says the current step is.
    template <bool (*done)(int32_t step)> static void process() {
        if (box() && done(step())) advance();
    }

    // The areas every step lets through (the gate asks them first).
    static bool always_usable();
    // The gate's answer for what the step itself lets through: 0 lets the input reach the game,
    // 1 swallows it.
    static int32_t let_through(bool allowed) { return allowed ? 0 : 1; }
    // The gate of a tutorial whose steps let nothing through besides the always-usable areas.
    static int32_t gate_always_usable_only() { return let_through(always_usable()); }

    // The next button, shown or hidden on every drawing pass.
    static void show_next(bool show);
    // A first draw hook of the tutorials that show the next button by one condition: shown
    // while it holds, hidden otherwise (nothing while no tutorial runs).
    static void show_next_when(bool shown) {
        if (box()) show_next(shown);
    }
    // A first draw hook's part: the next button stays hidden on the steps that an action
    // finishes.
    static void hide_next_on(std::initializer_list<int32_t> steps);
    // Next pressed (the button or Enter) this tick.
    static bool next_pressed();

    // A second draw hook points only while a tutorial runs, and on layer 1 only.
    static bool pointing(uint8_t layer_flags) { return box() && (layer_flags & 1) != 0; }

    // The rectangle of nothing shown.
    static constexpr ScreenRect NO_RECT = {0, 0, -1, -1};
    static bool is_empty(const ScreenRect& r) { return r.x2 < r.x1 || r.y2 < r.y1; }
    // From the first key's rectangle to the second's (both shown; NO_RECT otherwise).
    static ScreenRect span(const HelpKeyRects& rects, const char* from, const char* to);

    // Points at the control when the screen shows it; whether it did.
    static bool point(const ScreenRect* rect);
    // Points at the rectangle unless it is empty.
    static void point_at(const ScreenRect& r) {
        if (!is_empty(r)) point(&r);
    }
    // Points at the control of that key unless the screen shows none or an empty one.
    static void point_at(const HelpKeyRects& rects, const char* key) {
        if (const ScreenRect* r = rects.find(key)) point_at(*r);
    }

    static bool mouse_in(const ScreenRect& rect);
    static bool mouse_in(const ScreenRect* rect) { return rect && mouse_in(*rect); }
    // The mouse is over the control of that key (a control not shown has no place).
    static bool over(const HelpKeyRects& rects, const char* key) { return mouse_in(rects.find(key)); }
    // The mouse is over any of the controls of these keys.
    static bool over_any(const HelpKeyRects& rects, std::initializer_list<const char*> keys);
    // The mouse is over one of the bottom bar's four speed buttons.
    static bool over_speed_buttons();
    // The item type of the item a left double click of this input picks in the 3D view, 0
    // when the input is no double click or it picks no item.
    static int32_t double_clicked_item_type();
    // A left double click of this input picks an item of one of these types.
    static bool double_click_picks(std::initializer_list<int32_t> types);

    // Fills the placeholders of the current box's text with these values only ("%1s", "%2d",
    // ...; a placeholder of a value not given shows nothing), within the box's room.
    static void format_box_text(const TextArg* args, int32_t count);

    // The selected restaurant of the city view, null when none.
    static Firm* selected_firm();
    // The city view shows an entered restaurant (mode 1 to 9).
    static bool restaurant_entered();
};
