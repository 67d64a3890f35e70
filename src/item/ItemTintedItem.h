#pragma once
// An item drawn in a colour of its own (class 14, type 87), which a script may change. Its
// actor's materials take the colour once; a new colour is laid on the next frame.
#include "item/Item.h"

class ItemTintedItem : public Item {
public:
    // The saved record: the item's own, then this kind's chunks.
    int32_t write(File* file) override;
    int32_t read(File* file) override;
    uint8_t colour[4] = {0, 255, 0, 255}; // blue, green, red, alpha

    ItemTintedItem* as_tinted_item() override { return this; }
    void set_colour(const uint8_t new_colour[4]);
    // Lays the colour on the actor's materials unless this actor has it already; false when
    // it had it.
    bool lay_colour(class Actor* actor);

private:
    const class Actor* coloured_actor = nullptr; // the actor the colour was laid on
};
