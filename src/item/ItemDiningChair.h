#pragma once
// A chair at a dining table (class 3 but type 8). Who sits across from or beside whom around
// its table decides where shared pieces of a place setting may stand and how a party is seated.
#include "item/ItemSeat.h"

#include <cstdint>
#include <vector>

class ItemDiningTable;
struct TablewareGroup;
struct TablewareItem;

class ItemDiningChair : public ItemSeat {
public:
    // The saved record: the item's own, then this kind's chunks.
    int32_t write(File* file) override;
    int32_t read(File* file) override;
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

    // The dining table of its placed set when it has one, else `table`.
    int32_t get_table_recno() const;
    ItemDiningTable* get_table() const;

    // Where the other chair sits relative to this one, by both chairs' facings and cells.
    bool is_across(const ItemDiningChair& other) const;
    bool is_corner_neighbour_ccw(const ItemDiningChair& other) const;
    bool is_corner_neighbour_cw(const ItemDiningChair& other) const;
    bool is_neighbour(const ItemDiningChair& other) const {
        return is_across(other) || is_corner_neighbour_ccw(other) || is_corner_neighbour_cw(other);
    }

    // ---- the place setting, laid from the tableware group of the restaurant's cuisine
    // The piece of that item type in front of the guest, null none.
    Item* get_tableware(int32_t type) const;
    // Where a piece of that type stands: the group entry's offsets turned with the chair.
    void get_tableware_place(int32_t type, int32_t& x, int32_t& y, int32_t& dir) const;
    // A piece of its own is always allowed; a shared one not beside a corner neighbour, nor
    // when the chair across already has one.
    bool can_put_tableware(int32_t type) const;
    // Puts that item in front of the guest, replacing what it replaces; a dish waits under a
    // cover, and a hot drink comes with the dishes eaten with one. Its item number, 0 none.
    int32_t put_tableware(int32_t item_id, int32_t a, int32_t b);
    // A piece of that type the restaurant's group names (its item, or one of the type that
    // suits the restaurant, at random); its item number, 0 none.
    int32_t create_tableware(int32_t type, int32_t a, int32_t b);
    // Takes the piece of that type away (a dish waiting under a cover is set down then); 1
    // when one was removed.
    int32_t remove_tableware(int32_t type, int32_t b);
    // Everything but the standing pieces away, the missing standing ones laid; the number
    // removed.
    int32_t reset_place_setting(int32_t b);
    // Every piece of the group away; the number removed.
    int32_t clear_place_setting(int32_t b);

    // ---- who is at the chair and what the guest drinks
    // `seat_state` holds the seated unit, the server who reserved the chair and the captain
    // attending it, as unit numbers (0 none).
    int16_t& seated_unit() { return seat_state[0]; }
    int16_t& reserving_server() { return seat_state[1]; }
    int16_t& attending_captain() { return seat_state[2]; }
    // The drink word: 0 nothing to drink yet, the served beverage's number, -1 once water
    // was poured.
    int16_t beverage = 0;
    // The item record of the drink in the guest's hand between lifting and putting it back,
    // 0 none.
    int16_t held_drink = 0;

private:
    int32_t* tableware_slot(int32_t type);
    const TablewareItem* tableware_entry(int32_t type) const;
    class Floor* own_floor() const;
};
