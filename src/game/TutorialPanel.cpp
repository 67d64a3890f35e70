#include "game/TutorialPanel.h"

void TutorialPanel::point_at(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    if (pointed_count < MAX_POINTED) pointed[pointed_count++] = {x1, y1, x2, y2};
}

void TutorialPanel::draw_direction_arrows() {}

void TutorialPanel::show_next_button(bool) {}

bool TutorialPanel::next_button_shown() const {
    return false;
}

int32_t TutorialPanel::detect_next() {
    return 0;
}
