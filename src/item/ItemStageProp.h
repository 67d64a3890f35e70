#pragma once
// A prop on a stage (class 12). Its own behaviour comes with its kind's rules; here it is
// created by the item array's factory and found through its cast.
#include "item/Item.h"

class ItemStageProp : public Item {
public:
    ItemStageProp* as_stage_prop() override { return this; }
};
