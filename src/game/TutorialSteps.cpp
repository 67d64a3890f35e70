/*
 * Passes each hook on to the step set of the running tutorial, which is looked up anew from the
 * tutorial number on every call, so nothing has to be told when the tutorial changes. With no set
 * to run, the gate lets input through and the other hooks do nothing.
 */
#include "game/TutorialSteps.h"

#include "game/Tutorial.h"
#include "game/TutorialStepSet.h"

namespace {

const TutorialStepSet* running_set() {
    static const TutorialStepSet* const sets[12] = {
        &tutorial_step_set_1, &tutorial_step_set_2,  &tutorial_step_set_3,  &tutorial_step_set_4,
        &tutorial_step_set_5, &tutorial_step_set_6,  &tutorial_step_set_7,  &tutorial_step_set_8,
        &tutorial_step_set_9, &tutorial_step_set_10, &tutorial_step_set_11, &tutorial_step_set_12};
    const int32_t n = tutorial_state.tutorial_number;
    // Tutorials count from 1: number 12 takes sets[11], while 0 or 13 gives null.
    return n >= 1 && n <= 12 ? sets[n - 1] : nullptr;
}

} // namespace

int32_t TutorialSteps::gate() {
    const TutorialStepSet* set = running_set();
    return set ? set->gate() : 0;
}

void TutorialSteps::draw_before(uint8_t layer_flags) {
    if (const TutorialStepSet* set = running_set()) set->draw_before(layer_flags);
}

void TutorialSteps::draw_after(uint8_t layer_flags) {
    if (const TutorialStepSet* set = running_set()) set->draw_after(layer_flags);
}

void TutorialSteps::process() {
    if (const TutorialStepSet* set = running_set()) set->process();
}

void TutorialSteps::format_box_text() {
    const TutorialStepSet* set = running_set();
    if (set && set->format_box_text) set->format_box_text();
}
