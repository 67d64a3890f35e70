#pragma once
// The step checks of the twelve tutorials: for the running tutorial, which input reaches the
// game, what the panel points at, and when the step advances.
#include <cstdint>

class TutorialSteps {
public:
    // Non-zero swallows the current input.
    static int32_t gate();
    static void draw_before(uint8_t layer_flags);
    static void draw_after(uint8_t layer_flags);
    static void process();
    // Fills the placeholders of the new box's text right after a step advanced (tutorials 7
    // and 11 have any).
    static void format_box_text();
};
