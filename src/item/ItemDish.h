#pragma once
// A dish being served (class 8). Its own behaviour comes with its kind's rules; here it is
// created by the item array's factory and found through its cast.
#include "item/ItemTableware.h"

class ItemDish : public ItemTableware {
public:
    ItemDish* as_dish() override { return this; }
};
