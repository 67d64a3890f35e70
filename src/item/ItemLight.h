#pragma once
// A lamp (class 10). Its own behaviour comes with its kind's rules; here it is
// created by the item array's factory and found through its cast.
#include "item/Item.h"

class ItemLight : public Item {
public:
    ItemLight* as_light() override { return this; }
    float intensity = 0; // 0..1, how brightly it lights its own model
};
