// The staff screen's side panel frame, the chef status view (the dish being cooked, the
// chef's skill for it, its star ratings and cooking time) and the restaurant's cooking queue.
#include "screens/staff/ChefIn.h"

void ChefIn::draw_panel_frame(int16_t) {}

void ChefIn::draw_status() {}

void ChefIn::draw_status_texts() {}

void ChefIn::update_queue_range() {}

bool ChefIn::detect_status() {
    return false;
}
