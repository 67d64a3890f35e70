#pragma once
// An item that acts at times of the day (class 22). Its own behaviour comes with its kind's rules; here it is
// created by the item array's factory and found through its cast.
#include "item/Item.h"

class ItemTimedItem : public Item {
public:
    ItemTimedItem* as_timed_item() override { return this; }
};
