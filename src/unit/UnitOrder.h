#pragma once
// An order given to a unit: the order's number in the order table, its target and
// position, and the order's extra value.
#include <cstdint>

struct UnitOrder {
    static constexpr int32_t STOP = 0;
    static constexpr int32_t SIT_IDLE = 1;
    static constexpr int32_t MOVE = 3;
    static constexpr int32_t STAND_TALK = 61;
    static constexpr int32_t SIT_TALK3 = 62;

    int32_t order_id = 0;
    int32_t target = 0;
    int32_t x = 0, y = 0;
    int32_t extra = 0;
};

// The order id of an order name (any case); -1 for a name no order carries.
int32_t unit_order_id_by_name(const char* name);
