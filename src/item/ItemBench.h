#pragma once
// A bench (class 15). Its own behaviour comes with its kind's rules; here it is
// created by the item array's factory and found through its cast.
#include "item/Item.h"

class ItemBench : public Item {
public:
    ItemBench* as_bench() override { return this; }
};
