#pragma once
// The leaf of a sliding door (class 6, types 59 and 60). Its own behaviour comes with its kind's rules; here
// it is created by the item array's factory and found through its cast.
#include "item/Item.h"

class ItemDoorLeaf : public Item {
public:
    ItemDoorLeaf* as_door_leaf() override { return this; }
};
