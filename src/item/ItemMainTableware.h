#pragma once
// The main piece of a place setting (class 1). Its own behaviour comes with its kind's rules; here it is
// created by the item array's factory and found through its cast.
#include "item/ItemTableware.h"

class ItemMainTableware : public ItemTableware {
public:
    ItemMainTableware* as_main_tableware() override { return this; }
};
