#pragma once
// A stage for performers (class 16). Its own behaviour comes with its kind's rules; here it is
// created by the item array's factory and found through its cast.
#include "item/Item.h"

class ItemStage : public Item {
public:
    ItemStage* as_stage() override { return this; }
};
