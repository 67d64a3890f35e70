#pragma once
// Stairs between storeys (class 17). People use them through their use spots in order; the
// restaurant finds each storey's stairs through this cast.
#include "item/Item.h"

class ItemStair : public Item {
public:
    ItemStair* as_stair() override { return this; }
};
