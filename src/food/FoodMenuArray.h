#pragma once
// The restaurants' food menus, global `food_menu_array`. Only its monthly step stands here.
#include "core/CallLog.h"

class FoodMenuArray : public StandIn {
public:
    FoodMenuArray() : StandIn("FoodMenuArray") {}
    void next_month() { call_log.add("FoodMenuArray::next_month()"); }
};

extern FoodMenuArray food_menu_array;
