#pragma once
// A dish being served (class 8). Its own behaviour comes with its kind's rules; here it is
// created by the item array's factory and found through its cast.
#include "item/ItemTableware.h"

class ItemDish : public ItemTableware {
public:
    // The saved record: the item's own, then this kind's chunks.
    int32_t write(File* file) override;
    int32_t read(File* file) override;
    ItemDish* as_dish() override { return this; }
};
