#pragma once
// The leaf of a sliding door (class 6, types 59 and 60). It counts the people passing through
// it and counts as occupied while anyone is.
#include "item/Item.h"

class ItemDoorLeaf : public Item {
public:
    // The saved record: the item's own, then this kind's chunks.
    int32_t write(File* file) override;
    int32_t read(File* file) override;
    int16_t passer_count = 0;

    ItemDoorLeaf* as_door_leaf() override { return this; }
    void add_passer() { ++passer_count; }
    void remove_passer() { --passer_count; }
    bool is_occupied(int32_t slot) override { return passer_count > 0 || Item::is_occupied(slot); }
    void reset() override {
        Item::reset();
        passer_count = 0;
    }
};
