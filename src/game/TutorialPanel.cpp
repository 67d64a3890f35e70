#include "game/TutorialPanel.h"

void TutorialPanel::point_at(int32_t, int32_t, int32_t, int32_t) {}

void TutorialPanel::draw_direction_arrows() {}

void TutorialPanel::show_next_button(bool) {}

int32_t TutorialPanel::detect_next() {
    return 0;
}
