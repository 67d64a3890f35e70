#pragma once
// A prop on a stage (class 12): the stage it stands on and its entry in the performing group's
// prop list.
#include "item/Item.h"

class ItemStageProp : public Item {
public:
    // The saved record: the item's own, then this kind's chunks.
    int32_t write(File* file) override;
    int32_t read(File* file) override;
    int32_t stage = 0; // the stage item
    int32_t prop = 0;  // entry in the group type's prop list

    ItemStageProp* as_stage_prop() override { return this; }
};
