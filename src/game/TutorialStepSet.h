#pragma once
// The four hooks of one tutorial, and the sets of the twelve tutorials (one source file each).
#include <cstdint>

struct TutorialStepSet {
    int32_t (*gate)();
    void (*draw_before)(uint8_t layer_flags);
    void (*draw_after)(uint8_t layer_flags);
    void (*process)();
    void (*format_box_text)(); // null: the tutorial's texts have no placeholders
};

extern const TutorialStepSet tutorial_step_set_1, tutorial_step_set_2, tutorial_step_set_3,
    tutorial_step_set_4, tutorial_step_set_5, tutorial_step_set_6, tutorial_step_set_7, tutorial_step_set_8,
    tutorial_step_set_9, tutorial_step_set_10, tutorial_step_set_11, tutorial_step_set_12;
