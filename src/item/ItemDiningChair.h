#pragma once
// A chair at a dining table (class 3 but type 8). Who sits across from or beside whom around
// its table decides where shared pieces of a place setting may stand and how a party is seated.
#include "item/ItemSeat.h"

#include <cstdint>
#include <vector>

class ItemDiningTable;

class ItemDiningChair : public ItemSeat {
public:
    int32_t table = 0; // the table's item number when no item set links them, 0 none
    int16_t seat_state[3] = {};
    // The place setting in front of the guest, one item number per piece.
    int32_t plate = 0;        // type 131
    int32_t tray = 0;         // type 134
    int32_t cutlery = 0;      // type 132
    int32_t bowl = 0;         // type 136
    int32_t glass = 0;        // type 133
    int32_t dish = 0;         // type 65
    int32_t main_piece = 0;   // types 1 and 3
    int32_t side_piece = 0;   // type 2
    int16_t pending_dish = 0; // a dish waiting for its cover to be taken away
    int16_t reserved = 0;
    std::vector<int32_t> other_tableware;

    ItemDiningChair* as_dining_chair() override { return this; }
    void reset() override;

    int32_t get_table_recno() const { return table; }
    ItemDiningTable* get_table() const;

    // Where the other chair sits relative to this one, by both chairs' facings and cells.
    bool is_across(const ItemDiningChair& other) const;
    bool is_corner_neighbour_ccw(const ItemDiningChair& other) const;
    bool is_corner_neighbour_cw(const ItemDiningChair& other) const;
    bool is_neighbour(const ItemDiningChair& other) const {
        return is_across(other) || is_corner_neighbour_ccw(other) || is_corner_neighbour_cw(other);
    }
};
