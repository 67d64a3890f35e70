#pragma once
// The food lifts, global `food_lift_array`. Only its reset and emptying stand here.
#include "core/CallLog.h"

class FoodLiftArray : public StandIn {
public:
    FoodLiftArray() : StandIn("FoodLiftArray") {}
};

extern FoodLiftArray food_lift_array;
