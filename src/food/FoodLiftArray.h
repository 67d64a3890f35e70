#pragma once
// Every food lift of the game, global `food_lift_array`. Only the lookup and the removing of a
// lift stand here.
#include "core/CallLog.h"

#include <cstdint>

class FoodLift;

class FoodLiftArray : public StandIn {
public:
    FoodLiftArray() : StandIn("FoodLiftArray") {}
    // Lift n; null (none are kept yet).
    FoodLift* get(int32_t) const { return nullptr; }
    // Removes lift n with what it carries.
    void remove(int32_t n) { call_log.add("FoodLiftArray::remove(%d)", n); }
};

extern FoodLiftArray food_lift_array;
