#pragma once
// One check of a tutorial's step on the screens' real state: the tutorial put at that step (with
// room for its boxes), its step checks run once, and the step it is at afterwards.
#include "game/Tutorial.h"
#include "game/TutorialSteps.h"

#include <cstdint>

inline int32_t tutorial_step_after_check(int32_t tutorial, int32_t step) {
    if (tutorial_state.boxes.size() < 40) {
        tutorial_state.boxes.assign(40, TutorialBox{});
        tutorial_state.box_count = 40;
    }
    tutorial_state.tutorial_number = tutorial;
    tutorial_state.step = int8_t(step);
    TutorialSteps::process();
    return tutorial_state.get_cur_step();
}
