#pragma once
// A dining table (class 18, type 123) with the chairs of its set, at most four.
#include "item/Item.h"

#include <cstdint>

class ItemDiningChair;

class ItemDiningTable : public Item {
public:
    // The saved record: the item's own, then this kind's chunks.
    int32_t write(File* file) override;
    int32_t read(File* file) override;
    static constexpr int32_t MAX_CHAIRS = 4;

    int32_t chairs[MAX_CHAIRS] = {}; // item numbers, 0 none

    ItemDiningTable* as_dining_table() override { return this; }

    // Chair n (1..4), null when the seat is empty or its item gone.
    ItemDiningChair* get_chair(int32_t n) const;
    // The chairs (class 3 items) of its set's definition; 0 when it stands in no placed set.
    int16_t get_seat_count() const;
    // How many of the first seat-count seats hold a live chair.
    int16_t count_chairs() const;
    // After the floor placed its set: the set's chairs take their seats and are laid.
    void on_set_placed();
    // The seat (1..4) that holds the chair, else the first free one, which takes it; 0 when
    // every seat is taken.
    int32_t add_chair(int32_t recno);
    // Every chair forgets the table; the seats are emptied.
    void release_chairs();
    // Before a party sits: the chairs with the most neighbours among those already picked
    // come first, so a party sits close together.
    void order_seats();
};
