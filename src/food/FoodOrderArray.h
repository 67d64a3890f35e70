#pragma once
// The food orders, global `food_order_array`. Only its reset and emptying stand here.
#include "core/CallLog.h"

class FoodOrderArray : public StandIn {
public:
    FoodOrderArray() : StandIn("FoodOrderArray") {}
};

extern FoodOrderArray food_order_array;
