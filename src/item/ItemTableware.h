#pragma once
// A piece of tableware on a table (class 21). Its own behaviour comes with its kind's rules; here it is
// created by the item array's factory and found through its cast.
#include "item/Item.h"

class ItemTableware : public Item {
public:
    ItemTableware* as_tableware() override { return this; }
};
