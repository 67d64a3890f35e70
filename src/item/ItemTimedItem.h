#pragma once
// An item that changes at times of the day (class 22): the minutes it changes at, its colour
// and when it last changed.
#include "item/Item.h"

class ItemTimedItem : public Item {
public:
    // The saved record: the item's own, then this kind's chunks.
    int32_t write(File* file) override;
    int32_t read(File* file) override;
    int32_t timer = 0;
    uint8_t timer_flag = 0;
    uint8_t colour[4] = {};
    float times[4] = {360, 660, 900, 1200}; // minutes of the day
    uint8_t phase = 0;
    float changed_at = -1;

    ItemTimedItem* as_timed_item() override { return this; }
};
