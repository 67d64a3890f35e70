#pragma once
// An order given to a unit: the order's number in the order table, the item or unit it is
// about, a duration or loop count, and the cell of its place. The order table gives each
// order its three flags: go to the place first (A), carried out in place (B) and about the
// item standing at the place (C).
#include <cstdint>

#pragma pack(push, 1)
struct UnitOrder {
    static constexpr int32_t STOP = 0;
    static constexpr int32_t SEATED = 1;
    static constexpr int32_t SIT_IDLE = SEATED;
    static constexpr int32_t SIT_AWHILE = 2;
    static constexpr int32_t MOVE = 3;
    static constexpr int32_t SIT_FRONT = 4, SIT_BACK = 5, SIT_BOOTH = 6;
    static constexpr int32_t STAND_UP_FRONT = 7, STAND_UP_BACK = 8, STAND_UP_BOOTH = 9;
    static constexpr int32_t USE_STAIR_UP = 10, USE_STAIR_UP_SPECIAL = 11, USE_STAIR_DOWN = 12,
                             USE_STAIR_DOWN_SPECIAL = 13;
    static constexpr int32_t SIT_EAT_KNIFEFORK = 14, SIT_EAT_FORK = 15, SIT_EAT_SOUP = 16, SIT_DRINK = 17,
                             SIT_TALK1 = 18, SIT_TALK2 = 19;
    static constexpr int32_t TAKE_FOOD = 41, SERVE_FOOD = 42, COLLECT_EMPTY_DISH = 43, POUR_WATER = 44;
    static constexpr int32_t PASS_DOOR = 45, USE_TOILET = 46, USE_SINK = 47;
    static constexpr int32_t WASH_DISH = 48, LOAD_DISHWASHER = 49, TAKE_FROM_LIFT = 56, PUT_INTO_LIFT = 57;
    static constexpr int32_t TAKE_ORDER = 50, PLACE_ORDER = 51, TAKE_BILL = 52, PAY_BILL = 53, GREETING = 54,
                             GREETED = 55;
    static constexpr int32_t WAIT_ORDER_TOO_LONG = 71;
    // The seated drinks of a served drink, one order a style (115 and 116 both hot).
    static constexpr int32_t SIT_DRINK_HOT_1 = 115, SIT_DRINK_STR = 121;
    static constexpr int32_t STAND_TALK = 61;
    static constexpr int32_t SIT_TALK3 = 62;
    static constexpr int32_t NOTEBOOK = 20, ORGANISER = 21, PHONE = 22, HOST_GESTURE = 23, GUEST_GESTURE = 24;
    static constexpr int32_t WAVE = 58, WIN = 59, LOSE = 60;
    static constexpr int32_t CUSTOM = 122;
    static constexpr int32_t TEMP = 123;
    static constexpr int32_t COUNT = 124;

    int32_t order_id = 0;
    int32_t target = 0;
    int16_t param = 0;
    int16_t x = 0, y = 0;

    UnitOrder() = default;
    UnitOrder(int32_t id, int32_t target_recno, int32_t cell_x, int32_t cell_y, int32_t value) {
        init(id, target_recno, cell_x, cell_y, value);
    }
    void init(int32_t id, int32_t target_recno, int32_t cell_x, int32_t cell_y, int32_t value) {
        order_id = id, target = target_recno, x = int16_t(cell_x), y = int16_t(cell_y),
        param = int16_t(value);
    }
    void clear() { *this = UnitOrder{}; }

    // The flags of the order table for an order id (false outside it).
    static bool needs_walk(int32_t id);
    static bool is_in_place(int32_t id);
    static bool uses_item(int32_t id);
    bool needs_walk() const { return needs_walk(order_id); }
    bool is_in_place() const { return is_in_place(order_id); }
    bool uses_item() const { return uses_item(order_id); }
    // A real order, not one of the two rest orders.
    bool is_real() const { return order_id != STOP && order_id != SEATED; }
};
#pragma pack(pop)
static_assert(sizeof(UnitOrder) == 14, "the order record");

// The order id of an order name (any case); -1 for a name no order carries.
int32_t unit_order_id_by_name(const char* name);
// The script name of an order id, null for an order without one (and outside the table).
const char* unit_order_name(int32_t id);
