#pragma once
// The restaurants' food menus, global `food_menu_array`. Only its monthly step stands here.
#include "core/CallLog.h"

#include <cstdint>

class FoodMenu;

class FoodMenuArray : public StandIn {
public:
    FoodMenuArray() : StandIn("FoodMenuArray") {}
    // Menu n; null outside the array (none are kept yet).
    FoodMenu* get_menu(int32_t) const { return nullptr; }
    void next_month() { call_log.add("FoodMenuArray::next_month()"); }
};

extern FoodMenuArray food_menu_array;
