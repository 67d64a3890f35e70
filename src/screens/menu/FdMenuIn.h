#pragma once
// The food-menu book, global `food_menu_interface`. Only its per-tick update stands here.
#include "core/CallLog.h"

class FdMenuIn {
public:
    void update() { call_log.add("FdMenuIn::update()"); }
};

extern FdMenuIn food_menu_interface;
