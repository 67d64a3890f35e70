#pragma once
// Stairs between storeys (class 17). Its own behaviour comes with its kind's rules; here it is
// created by the item array's factory and found through its cast.
#include "item/Item.h"

class ItemStair : public Item {
public:
    ItemStair* as_stair() override { return this; }
};
