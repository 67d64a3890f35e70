/*
 * Turns an order name written in a script into the order's number. The table pairs each name with
 * its id, and the lookup walks it from the top, ignoring letter case, until a name matches. Orders
 * without a row cannot be reached by name, and an unknown name gives -1. The ids are the same
 * numbers that index the order table, so the two must be changed together.
 */
#include "unit/UnitOrder.h"

#include <strings.h>

namespace {
// The id is written out and not taken from the row's position, because the numbers have gaps: 16
// is followed by 18, and 19 by 25. Rows can therefore be moved without changing a result.
struct OrderName {
    const char* name;
    int32_t id;
};

// The orders that scripts may give by name; the others (and the story speakers' own, which
// the speakers' scripts give by number) have none.
const OrderName ORDER_NAMES[] = {
    {"ORDER_STOP", 0},
    {"ORDER_MOVE", 3},
    {"ORDER_SIT_FRONT", 4},
    {"ORDER_SIT_BACK", 5},
    {"ORDER_SIT_BOOTH", 6},
    {"ORDER_STAND_UP_FRONT", 7},
    {"ORDER_STAND_UP_BACK", 8},
    {"ORDER_STAND_UP_BOOTH", 9},
    {"ORDER_USE_STAIR_UP", 10},
    {"ORDER_USE_STAIR_UP_SPECIAL", 11},
    {"ORDER_USE_STAIR_DOWN", 12},
    {"ORDER_USE_STAIR_DOWN_SPECIAL", 13},
    {"ORDER_SIT_EAT_KNIFEFORK", 14},
    {"ORDER_SIT_EAT_FORK", 15},
    {"ORDER_SIT_EAT_SOUP", 16},
    {"ORDER_SIT_TALK1", 18},
    {"ORDER_SIT_TALK2", 19},
    {"ORDER_COOK_CHOP", 25},
    {"ORDER_COOK_FRY", 26},
    {"ORDER_COOK_BOIL", 27},
    {"ORDER_TAKE_FOOD", 41},
    {"ORDER_SERVE_FOOD", 42},
    {"ORDER_COLLECT_EMPTY_DISH", 43},
    {"ORDER_POUR_WATER", 44},
    {"ORDER_PASS_DOOR", 45},
    {"ORDER_USE_TOILET", 46},
    {"ORDER_USE_SINK", 47},
    {"ORDER_WASH_DISH", 48},
    {"ORDER_TAKE_ORDER", 50},
    {"ORDER_PLACE_ORDER", 51},
    {"ORDER_TAKE_BILL", 52},
    {"ORDER_PAY_BILL", 53},
    {"ORDER_GREETING", 54},
    {"ORDER_GREETED", 55},
    {"ORDER_STAND_TALK", 61},
    {"ORDER_SIT_TALK3", 62},
    {"ORDER_INTRO_FLIP", 63},
    {"ORDER_INTRO_SCENE2", 64},
    {"ORDER_INTRO_COOK", 65},
    {"ORDER_INTRO_CLOSEUP", 66},
    {"ORDER_INTRO_CHOP", 67},
    {"ORDER_INTRO_TURN", 68},
    {"ORDER_INTRO_WALK", 69},
    {"ORDER_INTRO_SIT", 70},
    {"ORDER_WAIT_ORDER_TOO_LONG", 71},
    {"ORDER_SC14_SNEAK", 72},
    {"ORDER_SC14_DISCOVERED_CORVIN", 73},
    {"ORDER_SC14_DISCOVERED_NORAH", 74},
    {"ORDER_SC14_RUNAWAY_CORVIN", 75},
    {"ORDER_SC14_RUNAWAY_NORAH", 76},
    {"ORDER_SC14_REST_CORVIN", 77},
    {"ORDER_SC14_REST_NORAH", 78},
    {"ORDER_SC14_KISS_CORVIN", 79},
    {"ORDER_SC14_KISS_NORAH", 80},
    {"ORDER_ENDING_01_CORVIN_TALK", 81},
    {"ORDER_ENDING_02_CORVIN_TALK", 82},
    {"ORDER_ENDING_04_CORVIN_TALK", 84},
    {"ORDER_ENDING_05_OVEN_OUT", 85},
    {"ORDER_ENDING_06_SMELL_TALK", 86},
    {"ORDER_ENDING_08_CORVIN_TALK", 88},
    {"ORDER_ENDING_10_CORVIN_TALK", 90},
    {"ORDER_ENDING_CORVIN_PUT_DOWN_DUCK", 91},
    {"ORDER_ENDING_NORAH_SIT_TALK", 93},
    {"ORDER_COOK_MAKE_ICE_CREAM", 99},
    {"ORDER_COOK_BLEND_NEW", 100},
    {"ORDER_COOK_MAKE_TEA", 101},
    {"ORDER_COOK_MAKE_ICED_TEA", 102},
    {"ORDER_COOK_MAKE_COFFEE", 103},
    {"ORDER_COOK_MAKE_SANDWICH", 104},
    {"ORDER_COOK_DECORATE_COFFEE", 105},
    {"ORDER_COOK_MOLD_CAKE", 106},
    {"ORDER_COOK_KNEAD", 107},
    {"ORDER_COOK_MIX_CAKE", 108},
    {"ORDER_COOK_MIX_DOUGH", 109},
    {"ORDER_COOK_FREEZE_PUDDING", 110},
    {"ORDER_CUSTOM", 122},
    {"ORDER_TEMP", 123},
};
} // namespace

// The name must point to a string, since strcasecmp reads it at once. "order_move" and
// "ORDER_MOVE" both give 3.
int32_t unit_order_id_by_name(const char* name) {
    for (const auto& o : ORDER_NAMES)
        if (strcasecmp(o.name, name) == 0) return o.id;
    // 0 could not stand for failure, because it is the id of ORDER_STOP.
    return -1;
}
