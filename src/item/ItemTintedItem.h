#pragma once
// An item drawn in a colour of its own (class 14, type 87). Its own behaviour comes with its kind's rules;
// here it is created by the item array's factory and found through its cast.
#include "item/Item.h"

class ItemTintedItem : public Item {
public:
    ItemTintedItem* as_tinted_item() override { return this; }
};
