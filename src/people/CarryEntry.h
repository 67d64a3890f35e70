#pragma once
// One food order in the list a server or kitchen porter carries: the order's creation stamp
// (so a reused order slot is told apart), its number in `food_order_array` and how far the
// carrier has got with it. The saved game keeps the record as it stands.
#include <cstddef>
#include <cstdint>

class FoodOrder;

#pragma pack(push, 1)
struct CarryEntry {
    // Listed, on the way to take it, in hand, being served (the porter: being put into a lift).
    enum : int32_t { LISTED = 1, FETCHING = 2, TAKEN = 3, SERVING = 4 };

    float order_stamp = 0;
    int16_t order_id = 0; // 0: void
    int32_t state = 0;

    // The food order while its slot still holds the order listed; otherwise null, and the
    // entry is voided.
    FoodOrder* get_order();
};
#pragma pack(pop)
static_assert(sizeof(CarryEntry) == 10, "the carry entry record");
static_assert(offsetof(CarryEntry, order_id) == 4 && offsetof(CarryEntry, state) == 6, "carry entry layout");
