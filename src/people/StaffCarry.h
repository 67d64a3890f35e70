#pragma once
// What servers and kitchen porters share in carrying food: the list of carried orders (each
// entry marks its order with the carrier's number in the order's `server` or `porter` field),
// the dish shown on the tray in the right hand, and the carrying pose.
#include "food/FoodOrder.h"
#include "people/CarryEntry.h"

#include <cstdint>

class File;
class Unit;
class UnitStaff;

namespace staff_carry {
// The carrier's mark on an order: `&FoodOrder::server` or `&FoodOrder::porter`.
using Mark = int16_t FoodOrder::*;

// The list of one carrier: the fields it keeps (and saves) itself.
struct List {
    CarryEntry*& entries;
    int16_t& count;
    int16_t& capacity;
    Mark mark;
    int32_t carrier;

    // Resized to n entries (freed at 0), keeping what fits.
    void set_capacity(int32_t n);
    void add(int32_t order_id, float stamp);
    // Entry `position` (1-based) removed: its order lets go of the carrier.
    void remove(int32_t position);
    // Entry `position` while its order is alive (and, with `check`, still stands).
    CarryEntry* get(int32_t position, bool check);
    CarryEntry* find(int32_t state, bool check);
    // Every entry, or those whose orders are gone or no longer stand.
    void purge(bool only_invalid);

    // The entries that follow a carrier's saved block (none without a list).
    bool write_entries(File* file) const;
    // The entries after a block that gave the list slot (1 a list, 0 none), the count and the
    // capacity. A damaged block (a count above the capacity, either negative, another list
    // slot) or entries cut short fail with a message naming the file and the carrier, and
    // leave the list empty; nothing past the block is read then.
    bool read_entries(File* file, int32_t present, int16_t saved_count, int16_t saved_capacity,
                      const char* carrier_name);
};

// trunc(F x skill ^ P + T) of a (P, F, T) triple; below 0 (or not a number) is 0, an
// unbounded result is the largest an int16 count keeps.
int32_t capacity_for_skill(const float* terms, float skill);

// The order's tableware on the tray in the right hand; null puts down what the hand holds.
void hold_dish(Unit& u, const FoodOrder* order);
// The carrying pose while the right hand holds food or kitchen things: false (nothing done)
// when it holds none, so the caller takes the staff's ordinary pose.
bool carrying_pose(UnitStaff& u);
} // namespace staff_carry
