// Seats, dining chairs and dining tables.
#include "core/Misc.h"
#include "item/ItemArray.h"
#include "item/ItemDiningChair.h"
#include "item/ItemDiningTable.h"
#include "item/ItemRes.h"
#include "item/PlacedItemSet.h"
#include "tables/ItemSetRes.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace {
constexpr int16_t SEAT_CLASS = 3;
constexpr int16_t TABLE_CLASS = 18;
} // namespace

void ItemSeat::reset() {
    Item::reset();
    // The slots are zeroed in place; their number stays as it is.
    std::fill(user_slots.begin(), user_slots.end(), int16_t(0));
    lean_back = lean_side = turn = 0;
}

void ItemDiningChair::reset() {
    // The seat's part goes first: it empties the user slots and straightens the pose before the
    // dining state is cleared.
    ItemSeat::reset();
    std::memset(seat_state, 0, sizeof seat_state);
    reset_place_setting(0);
    pending_dish = 0;
    reserved = 0;
    beverage = held_drink = 0;
}

int32_t ItemDiningChair::get_table_recno() const {
    // The placed set is asked first, and its first item of the table class wins. The `table`
    // field, which add_chair fills, serves only when the set is missing or holds no table.
    if (const PlacedItemSet* set = placed_item_set_array.get(item_set))
        for (int32_t k = 0; k < set->item_count && k < PlacedItemSet::MAX_ITEMS; ++k)
            if (const Item* item = item_array.get(set->items[k]); item && item->item_class == TABLE_CLASS)
                return item->recno;
    return table;
}

ItemDiningTable* ItemDiningChair::get_table() const {
    // The number may lead to no item or to one of another kind; the cast turns both into null.
    Item* item = item_array.get(get_table_recno());
    return item ? item->as_dining_table() : nullptr;
}

// dx, dy: this chair's cell less the other's.
bool ItemDiningChair::is_across(const ItemDiningChair& other) const {
    // Two chairs are across when their directions differ by 4 and they share a column or a row, at
    // whatever distance. Direction 0 at (5, 8) and direction 4 at (5, 6) give dx 0, dy 2: across.
    // The test answers the same from either chair.
    const int32_t dx = x1 - other.x1, dy = y1 - other.y1, od = other.direction;
    switch (direction) {
    case 0:
        return od == 4 && dx == 0 && dy > 0;
    case 2:
        return od == 6 && dx < 0 && dy == 0;
    case 4:
        return od == 0 && dx == 0 && dy < 0;
    case 6:
        return od == 2 && dx >= 1 && dy == 0;
    }
    return false;
}

bool ItemDiningChair::is_corner_neighbour_ccw(const ItemDiningChair& other) const {
    // Here the other chair's direction is this one's plus 6, modulo 8, and both offsets must be
    // non-zero. Direction 0 at (3, 5) and direction 6 at (4, 4) give dx -1, dy 1: true. It mirrors
    // the cw test: whenever A finds B here, B finds A there, so a change to one needs the matching
    // change in the other.
    const int32_t dx = x1 - other.x1, dy = y1 - other.y1, od = other.direction;
    switch (direction) {
    case 0:
        return od == 6 && dx < 0 && dy >= 1;
    case 2:
        return od == 0 && dx < 0 && dy < 0;
    case 4:
        return od == 2 && dx > 0 && dy < 0;
    case 6:
        return od == 4 && dx >= 1 && dy >= 1;
    }
    return false;
}

bool ItemDiningChair::is_corner_neighbour_cw(const ItemDiningChair& other) const {
    // The other chair's direction is this one's plus 2, modulo 8. As in the other tests, an odd
    // direction matches no case and answers false.
    const int32_t dx = x1 - other.x1, dy = y1 - other.y1, od = other.direction;
    switch (direction) {
    case 0:
        return od == 2 && dx > 0 && dy >= 1;
    case 2:
        return od == 4 && dx < 0 && dy >= 1;
    case 4:
        return od == 6 && dx < 0 && dy < 0;
    case 6:
        return od == 0 && dx >= 1 && dy < 0;
    }
    return false;
}

ItemDiningChair* ItemDiningTable::get_chair(int32_t n) const {
    // Seats are numbered from 1. A number out of range, an empty seat and an item that is no
    // dining chair all give null.
    Item* item = n >= 1 && n <= MAX_CHAIRS ? item_array.get(chairs[n - 1]) : nullptr;
    return item ? item->as_dining_chair() : nullptr;
}

int16_t ItemDiningTable::get_seat_count() const {
    // The count comes from the set's design, not from the chairs standing there, so it stays the
    // same when a chair is gone. A table without a placed set, or with a set number out of range,
    // has 0 seats.
    const PlacedItemSet* placed = placed_item_set_array.get(item_set);
    const ItemSet* set = placed && placed->set_id >= 1 && placed->set_id <= item_set_res.rec_count
                             ? item_set_res[placed->set_id]
                             : nullptr;
    int16_t count = 0;
    for (int32_t k = 0; set && k < set->item_count && k < ItemSet::MAX_ITEMS; ++k)
        if (const ItemInfo* info = item_res.find_record(set->items[k].item);
            info && info->item_class == SEAT_CLASS)
            ++count;
    return count;
}

int16_t ItemDiningTable::count_chairs() const {
    int16_t count = 0;
    // Only the first seats are looked at, as many as the design has: with 4 seats, a chair in slot
    // 5 is not counted. The minimum keeps a larger design within the array.
    for (int32_t n = 1; n <= std::min<int32_t>(get_seat_count(), MAX_CHAIRS); ++n)
        count += get_chair(n) != nullptr;
    return count;
}

void ItemDiningTable::on_set_placed() {
    const PlacedItemSet* set = placed_item_set_array.get(item_set);
    for (int32_t k = 0; set && k < set->item_count && k < PlacedItemSet::MAX_ITEMS; ++k)
        if (Item* item = item_array.get(set->items[k]); item && item->as_dining_chair())
            add_chair(item->recno);
    // This covers chairs that were attached before the call as well as those just added.
    for (int32_t n = 1; n <= MAX_CHAIRS; ++n)
        if (ItemDiningChair* chair = get_chair(n)) chair->reset_place_setting(0);
}

int32_t ItemDiningTable::add_chair(int32_t chair_recno) {
    // The search for the number comes first, so adding a chair twice returns its old seat instead
    // of taking a second one.
    for (int32_t n = 1; n <= MAX_CHAIRS; ++n)
        if (chairs[n - 1] == chair_recno) return n;
    // A slot is free when get_chair finds no chair, not just when it is 0, so the number of a
    // vanished chair is overwritten. With no slot free the answer is 0.
    for (int32_t n = 1; n <= MAX_CHAIRS; ++n)
        if (!get_chair(n)) {
            chairs[n - 1] = chair_recno;
            if (ItemDiningChair* chair = get_chair(n)) chair->table = recno;
            return n;
        }
    return 0;
}

void ItemDiningTable::release_chairs() {
    for (int32_t n = 1; n <= MAX_CHAIRS; ++n) {
        // The chair is reached through its slot, so its setting and its link back are cleared
        // before the slot is zeroed.
        if (ItemDiningChair* chair = get_chair(n)) {
            chair->clear_place_setting(0);
            chair->table = 0;
        }
        chairs[n - 1] = 0;
    }
}

void ItemDiningTable::order_seats() {
    auto chair_of = [](int32_t r) {
        Item* item = item_array.get(r);
        return item ? item->as_dining_chair() : nullptr;
    };
    // A seat whose chair is gone counts as empty: its number may be another item's by now.
    for (int32_t& r : chairs)
        if (!chair_of(r)) r = 0;
    // Highest number first, so the order the picking starts from does not depend on the former
    // seats.
    std::sort(chairs, chairs + MAX_CHAIRS, std::greater<int32_t>());
    int32_t remaining[MAX_CHAIRS], remaining_count = 0, picked[MAX_CHAIRS], picked_count = 0;
    for (int32_t n = 0; n < MAX_CHAIRS; ++n)
        if (chairs[n]) remaining[remaining_count++] = chairs[n];
    // Each round moves one chair from `remaining` to `picked`: the one with the most neighbours in
    // the pool. Seats thus grow outwards from the first chair, which is itself the one with the
    // most neighbours among them all.
    while (remaining_count > 0) {
        // Neighbours counted among the picked chairs, or among the others while none is picked.
        const int32_t* pool = picked_count ? picked : remaining;
        const int32_t pool_count = picked_count ? picked_count : remaining_count;
        // Starting at -1 lets a score of 0 win, so `best` holds at least one entry. Scores 1, 2, 2
        // leave indices 1 and 2 in it, since a higher score empties the list.
        int32_t best[MAX_CHAIRS], best_count = 0, best_score = -1;
        for (int32_t i = 0; i < remaining_count; ++i) {
            const ItemDiningChair* chair = chair_of(remaining[i]);
            int32_t score = 0;
            for (int32_t k = 0; chair && k < pool_count; ++k) {
                const ItemDiningChair* other = chair_of(pool[k]);
                if (other && other != chair && chair->is_neighbour(*other)) ++score;
            }
            if (score > best_score) best_score = score, best_count = 0;
            if (score == best_score) best[best_count++] = i;
        }
        // Chance decides only between equals; a single best chair is taken without a draw.
        const int32_t pick = best[best_count > 1 ? misc.random(best_count) : 0];
        picked[picked_count++] = remaining[pick];
        // The last chair fills the gap, so the list stays dense without shifting.
        remaining[pick] = remaining[--remaining_count];
    }
    // Chairs end up in the first slots with zeros behind. Seat numbers held from before the call
    // may now mean other chairs.
    for (int32_t n = 0; n < MAX_CHAIRS; ++n)
        chairs[n] = n < picked_count ? picked[n] : 0;
}
