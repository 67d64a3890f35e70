#pragma once
// What placement and use-spot code pass around of a placed item: the item, its record and kind,
// its facing and the cell rectangle it covers.
#include <cstdint>

class Item;
class Unit;

struct ItemRef {
    Item* item = nullptr;
    int32_t recno = 0; // the item's number in `item_array`, 0 none
    int16_t item_class = 0, item_type = 0, item_id = 0;
    uint8_t direction = 0;
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;

    void clear() { *this = ItemRef{}; }

    // Where a unit of w x h cells stands to use spot `spot` (0-3) of the item in the spot
    // pattern's variant (1 as given, 2 mirrored along x, 3 along y, 4 both), and the
    // direction (0-7) it faces; false when the item has no use spots or the variant is not
    // allowed for it.
    bool get_use_location_default(int32_t variant, int32_t w, int32_t h, int32_t& x, int32_t& y, int32_t& dir,
                                  int32_t spot) const;
    // Where a 2 x 2 unit stands to carry out that order at the item: seats, cookers, counters,
    // doors, food lifts and stairs choose their spot (and variant) by the order or, for doors,
    // by the unit's side; every other item takes the caller's spot and variant.
    bool get_use_location(int32_t variant, int32_t& x, int32_t& y, int32_t& dir, int32_t order,
                          const Unit* unit, int32_t spot) const;
};
