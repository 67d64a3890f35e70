#pragma once
// Stairs between storeys (class 17). People use them through their use spots in order; the
// restaurant finds each storey's stairs through this cast.
#include "item/Item.h"

class ItemStair : public Item {
public:
    // The saved record: the item's own, then this kind's chunks.
    int32_t write(File* file) override;
    int32_t read(File* file) override;
    // The staircase model: its run and the height of its landing, and the height of a storey
    // that its flights climb. Its footprint is 128 x 144 world units.
    static constexpr float RUN = 80, LANDING_HEIGHT = 64, STOREY_HEIGHT = 160;
    static constexpr float FOOTPRINT_CENTRE_X = 64, FOOTPRINT_CENTRE_Y = 72;

    ItemStair* as_stair() override { return this; }
};
