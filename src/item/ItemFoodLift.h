#pragma once
// A part of a food lift (class 9). Its own behaviour comes with its kind's rules; here it is
// created by the item array's factory and found through its cast.
#include "item/Item.h"

class ItemFoodLift : public Item {
public:
    ItemFoodLift* as_food_lift() override { return this; }
};
