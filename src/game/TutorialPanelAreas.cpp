// The areas every tutorial step lets through, and the pointers into the interior catalogue.
#include "game/TutorialPanel.h"

int32_t TutorialPanel::pass_through() {
    return 0;
}

void TutorialPanel::point_at_catalogue_tab(int32_t, int32_t) {}

void TutorialPanel::point_at_catalogue_item(int32_t, int32_t, const char*, const char*) {}

bool TutorialPanel::is_item_on_floor(int32_t) {
    return false;
}
