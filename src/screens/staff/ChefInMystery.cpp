// The staff screen's mysterious-item window: the rows of the player's mysterious items and the
// choice of one for the shown member. No item is listed, so none can be chosen.
#include "screens/staff/ChefIn.h"

void ChefIn::build_mystery_rows() {
    mystery_choice = 0;
}

void ChefIn::draw_mystery_window() {}

void ChefIn::draw_mystery_texts() {}

bool ChefIn::detect_mystery() {
    return false;
}

void ChefIn::update_mystery_usable() {}
