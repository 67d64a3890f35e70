#pragma once
// A part of a food lift (class 9), one on each storey. Its own behaviour comes with its kind's
// rules; here it is created by the item array's factory, found through its cast and knows its
// lift.
#include "item/Item.h"

class ItemFoodLift : public Item {
public:
    int16_t food_lift = 0; // its lift in `food_lift_array`

    ItemFoodLift* as_food_lift() override { return this; }
};
