// The step checks of tutorial 7.
#include "game/TutorialStepSet.h"

namespace {

int32_t gate() {
    return 0;
}
void draw_before(uint8_t) {}
void draw_after(uint8_t) {}
void process() {}

} // namespace

const TutorialStepSet tutorial_step_set_7 = {gate, draw_before, draw_after, process, nullptr};
