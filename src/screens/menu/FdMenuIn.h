#pragma once
// The food-menu book, global `food_menu_interface`. Only its per-tick update stands here.
#include "core/CallLog.h"

#include <cstdint>

class FdMenuIn {
public:
    void update() { call_log.add("FdMenuIn::update()"); }
    // Set while the book is open in the state that takes the Escape key itself.
    uint8_t takes_escape = 0;
};

extern FdMenuIn food_menu_interface;
