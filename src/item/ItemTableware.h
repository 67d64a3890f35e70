#pragma once
// A piece of tableware on a table (class 21). It knows the dining chair whose place setting
// holds it; the rest of its behaviour comes with its kind's rules.
#include "item/Item.h"

class ItemTableware : public Item {
public:
    // The saved record: the item's own, then this kind's chunks.
    int32_t write(File* file) override;
    int32_t read(File* file) override;
    int32_t chair = 0; // the dining chair whose place setting holds it, 0 none

    ItemTableware* as_tableware() override { return this; }
};
