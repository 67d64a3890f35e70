#pragma once
// A customer's food order. Only the fields a restaurant's tick reads stand here: its own
// record number, its restaurant, its state and the answer of its check.
#include <cstdint>

class FoodOrder {
public:
    enum : uint8_t { STATE_SERVED = 5, STATE_CANCELLED = 6 };

    int16_t recno = 0;
    int16_t firm_recno = 0;
    uint8_t state = 0;
    int32_t check_code = 0; // what `check` answers until orders are checked for real

    // 0 for a valid order.
    int32_t check() const { return check_code; }
};
