// The order table: every order's script name and its three flags, and the dispatch of its
// begin and process handlers.
#include "unit/Unit.h"
#include "unit/UnitOrder.h"
#include "unit/UnitCookOrders.h"
#include "unit/UnitMakeOrders.h"

#include <array>
#include <cstdio>
#include <strings.h>

namespace {
// One order's row, found by using the order id as the index.
struct OrderRow {
    const char* name; // null: not given by name
    uint8_t a, b, c;  // go to the place, in place, item at the place
};

// The table in runs: a row stands for `count` orders in a row, so the unnamed orders of one
// kind are listed once. Orders the scripts cannot give by name (the rest orders, the cooking
// moves and drinks the chefs' and customers' tasks give, the helpers of other orders) carry no
// name.
struct OrderRun {
    const char* name;
    uint8_t a, b, c;
    // Rows that leave the count out stand for a single order.
    uint8_t count = 1;
};
// A row's place decides its id: the id is the sum of the counts before it. Inserting or moving a
// row shifts the orders after it, so the order here must follow the ids in UnitOrder. The seated
// rest order, for example, is id 1 because one order stands before it.
constexpr OrderRun ORDER_RUNS[] = {
    {"ORDER_STOP", 0, 0, 0},
    {nullptr, 0, 1, 0}, // the seated rest order
    {nullptr, 0, 1, 0}, // sitting a while
    {"ORDER_MOVE", 1, 0, 0},
    {"ORDER_SIT_FRONT", 1, 0, 1},
    {"ORDER_SIT_BACK", 1, 0, 1},
    {"ORDER_SIT_BOOTH", 1, 0, 1},
    {"ORDER_STAND_UP_FRONT", 0, 1, 1},
    {"ORDER_STAND_UP_BACK", 0, 1, 1},
    {"ORDER_STAND_UP_BOOTH", 0, 1, 1},
    {"ORDER_USE_STAIR_UP", 1, 0, 1},
    {"ORDER_USE_STAIR_UP_SPECIAL", 1, 0, 1},
    {"ORDER_USE_STAIR_DOWN", 1, 0, 1},
    {"ORDER_USE_STAIR_DOWN_SPECIAL", 1, 0, 1},
    {"ORDER_SIT_EAT_KNIFEFORK", 0, 1, 0},
    {"ORDER_SIT_EAT_FORK", 0, 1, 0},
    {"ORDER_SIT_EAT_SOUP", 0, 1, 0},
    {nullptr, 0, 1, 0}, // seated drinking
    {"ORDER_SIT_TALK1", 0, 1, 0},
    {"ORDER_SIT_TALK2", 0, 1, 0},
    {nullptr, 0, 1, 0, 5}, // 20-24: seated pastimes
    {"ORDER_COOK_CHOP", 1, 0, 1},
    {"ORDER_COOK_FRY", 1, 0, 1},
    {"ORDER_COOK_BOIL", 1, 0, 1},
    {nullptr, 1, 0, 1, 13}, // 28-40: the other cooking moves
    {"ORDER_TAKE_FOOD", 1, 0, 1},
    {"ORDER_SERVE_FOOD", 1, 0, 1},
    {"ORDER_COLLECT_EMPTY_DISH", 1, 0, 1},
    {"ORDER_POUR_WATER", 1, 0, 1},
    {"ORDER_PASS_DOOR", 1, 0, 1},
    {"ORDER_USE_TOILET", 1, 0, 1},
    {"ORDER_USE_SINK", 1, 0, 1},
    {"ORDER_WASH_DISH", 1, 0, 1},
    {nullptr, 1, 0, 1},
    {"ORDER_TAKE_ORDER", 0, 0, 1},
    {"ORDER_PLACE_ORDER", 0, 1, 0},
    {"ORDER_TAKE_BILL", 0, 0, 1},
    {"ORDER_PAY_BILL", 0, 1, 0},
    {"ORDER_GREETING", 0, 0, 1},
    {"ORDER_GREETED", 0, 0, 1},
    {nullptr, 1, 0, 1, 2},
    {nullptr, 1, 0, 0, 3}, // 58-60: gestures at a place
    {"ORDER_STAND_TALK", 0, 0, 0},
    {"ORDER_SIT_TALK3", 0, 1, 0},
    {"ORDER_INTRO_FLIP", 0, 0, 0},
    {"ORDER_INTRO_SCENE2", 0, 0, 0},
    {"ORDER_INTRO_COOK", 0, 0, 0},
    {"ORDER_INTRO_CLOSEUP", 0, 0, 0},
    {"ORDER_INTRO_CHOP", 0, 0, 0},
    {"ORDER_INTRO_TURN", 0, 0, 0},
    {"ORDER_INTRO_WALK", 1, 0, 0},
    {"ORDER_INTRO_SIT", 0, 0, 0},
    {"ORDER_WAIT_ORDER_TOO_LONG", 0, 1, 0},
    {"ORDER_SC14_SNEAK", 0, 0, 0},
    {"ORDER_SC14_DISCOVERED_CORVIN", 0, 0, 0},
    {"ORDER_SC14_DISCOVERED_NORAH", 0, 1, 0},
    {"ORDER_SC14_RUNAWAY_CORVIN", 0, 0, 0},
    {"ORDER_SC14_RUNAWAY_NORAH", 0, 0, 0},
    {"ORDER_SC14_REST_CORVIN", 0, 0, 0},
    {"ORDER_SC14_REST_NORAH", 0, 0, 0},
    {"ORDER_SC14_KISS_CORVIN", 0, 0, 0},
    {"ORDER_SC14_KISS_NORAH", 0, 0, 0},
    {"ORDER_ENDING_01_CORVIN_TALK", 0, 0, 0},
    {"ORDER_ENDING_02_CORVIN_TALK", 0, 0, 0},
    {"ORDER_STORY_83", 0, 0, 0},
    {"ORDER_ENDING_04_CORVIN_TALK", 0, 0, 0},
    {"ORDER_ENDING_05_OVEN_OUT", 0, 0, 0},
    {"ORDER_ENDING_06_SMELL_TALK", 0, 0, 0},
    {"ORDER_STORY_87", 0, 0, 0},
    {"ORDER_ENDING_08_CORVIN_TALK", 0, 0, 0},
    {"ORDER_STORY_89", 0, 0, 0},
    {"ORDER_ENDING_10_CORVIN_TALK", 0, 0, 0},
    {"ORDER_ENDING_CORVIN_PUT_DOWN_DUCK", 1, 0, 0},
    {"ORDER_STORY_92", 1, 0, 0},
    {"ORDER_ENDING_NORAH_SIT_TALK", 0, 1, 0},
    {"ORDER_STORY_94", 0, 1, 0},
    {"ORDER_STORY_95", 0, 1, 0},
    {"ORDER_STORY_96", 0, 1, 0},
    {"ORDER_STORY_97", 0, 0, 0},
    {"ORDER_STORY_98", 0, 0, 0},
    {"ORDER_COOK_MAKE_ICE_CREAM", 1, 0, 1},
    {"ORDER_COOK_BLEND_NEW", 1, 0, 1},
    {"ORDER_COOK_MAKE_TEA", 1, 0, 1},
    {"ORDER_COOK_MAKE_ICED_TEA", 1, 0, 1},
    {"ORDER_COOK_MAKE_COFFEE", 1, 0, 1},
    {"ORDER_COOK_MAKE_SANDWICH", 1, 0, 1},
    {"ORDER_COOK_DECORATE_COFFEE", 1, 0, 1},
    {"ORDER_COOK_MOLD_CAKE", 1, 0, 1},
    {"ORDER_COOK_KNEAD", 1, 0, 1},
    {"ORDER_COOK_MIX_CAKE", 1, 0, 1},
    {"ORDER_COOK_MIX_DOUGH", 1, 0, 1},
    {"ORDER_COOK_FREEZE_PUDDING", 1, 0, 1},
    {nullptr, 1, 0, 1, 4}, // 111-114: the making moves' helpers
    {nullptr, 0, 1, 0, 7}, // 115-121: seated drinks of a served drink
    {"ORDER_CUSTOM", 0, 0, 0},
    {"ORDER_TEMP", 0, 0, 0},
};

// Writes each run out count times. The run of five that starts at id 20 fills 20 to 24 with the
// same row, so ORDER_COOK_CHOP lands on 25. This runs at compile time, where a write past the end
// of the array does not compile.
constexpr std::array<OrderRow, UnitOrder::COUNT> expand_order_runs() {
    std::array<OrderRow, UnitOrder::COUNT> table{};
    size_t id = 0;
    for (const OrderRun& run : ORDER_RUNS)
        for (uint8_t k = 0; k < run.count; ++k)
            table[id++] = {run.name, run.a, run.b, run.c};
    return table;
}
// Adds up the counts separately, because too few rows would go unseen in the expansion: the tail
// would just keep null names and zero flags.
constexpr size_t order_run_total() {
    size_t n = 0;
    for (const OrderRun& run : ORDER_RUNS)
        n += run.count;
    return n;
}
// This checks the total alone. Two rows that have changed places still pass, and their orders
// would take each other's flags.
static_assert(order_run_total() == UnitOrder::COUNT, "the runs cover every order once");
constexpr std::array<OrderRow, UnitOrder::COUNT> ORDER_TABLE = expand_order_runs();

// The bounds test for the flag, name and dispatch functions below; a null row is how they
// recognise an id outside 0 to COUNT - 1.
const OrderRow* row_of(int32_t id) {
    return id >= 0 && id < UnitOrder::COUNT ? &ORDER_TABLE[id] : nullptr;
}

// Each order's begin and process handler. An order whose handlers are not written yet runs
// through the pair that completes it at once, so that tasks and scripts see it end well.
struct OrderHandlers {
    // begin starts the first action when no walk is needed. process runs after each finished
    // action and returns 1 once the order is complete.
    void (Unit::*begin)(ItemRef&);
    int32_t (Unit::*process)();
};

constexpr OrderHandlers PENDING_HANDLERS{&Unit::begin_order_unwritten, &Unit::process_order_unwritten};

// Gives both handlers of an order together, so its begin and process always come from the same
// choice. Cooking and making orders are sent elsewhere before this is asked, so a case added here
// for one of them would not be reached.
OrderHandlers handlers_of(int32_t id) {
    switch (id) {
    case UnitOrder::STOP:
        return {&Unit::begin_stop, &Unit::process_stop};
    case UnitOrder::SEATED:
        return {&Unit::begin_seated, &Unit::process_seated};
    case UnitOrder::SIT_AWHILE:
        return {&Unit::begin_sit_awhile, &Unit::process_sit_awhile};
    case UnitOrder::MOVE:
        return {&Unit::begin_move, &Unit::process_move_order};
    case UnitOrder::SIT_FRONT:
        // The three ways of sitting share one begin and differ in how they go on.
        return {&Unit::begin_sit, &Unit::process_sit_front};
    case UnitOrder::SIT_BACK:
        return {&Unit::begin_sit, &Unit::process_sit_back};
    case UnitOrder::SIT_BOOTH:
        return {&Unit::begin_sit, &Unit::process_sit_booth};
    case UnitOrder::STAND_UP_FRONT:
        return {&Unit::begin_stand_up_front, &Unit::process_stand_up_front};
    case UnitOrder::STAND_UP_BACK:
        return {&Unit::begin_stand_up_back, &Unit::process_stand_up_back};
    case UnitOrder::STAND_UP_BOOTH:
        return {&Unit::begin_stand_up_booth, &Unit::process_stand_up_booth};
    case UnitOrder::USE_STAIR_UP:
    case UnitOrder::USE_STAIR_UP_SPECIAL:
    case UnitOrder::USE_STAIR_DOWN:
    case UnitOrder::USE_STAIR_DOWN_SPECIAL:
        return {&Unit::begin_stair, &Unit::process_stair};
    case UnitOrder::SIT_EAT_KNIFEFORK:
        return {&Unit::begin_eat_knife_fork, &Unit::process_eat_knife_fork};
    case UnitOrder::SIT_EAT_FORK:
        return {&Unit::begin_eat_fork, &Unit::process_eat_fork};
    case UnitOrder::SIT_EAT_SOUP:
        return {&Unit::begin_eat_soup, &Unit::process_eat_soup};
    case UnitOrder::SIT_DRINK:
        return {&Unit::begin_sit_drink, &Unit::process_sit_drink};
    case UnitOrder::SIT_TALK1:
    case UnitOrder::SIT_TALK2:
        return {&Unit::begin_sit_talk, &Unit::process_sit_talk};
    case UnitOrder::PASS_DOOR:
        return {&Unit::begin_pass_door, &Unit::process_pass_door};
    case UnitOrder::USE_TOILET:
        return {&Unit::begin_use_toilet, &Unit::process_use_toilet};
    case UnitOrder::USE_SINK:
        return {&Unit::begin_use_sink, &Unit::process_use_sink};
    case UnitOrder::TAKE_ORDER:
        return {&Unit::begin_take_order, &Unit::process_take_order};
    case UnitOrder::PLACE_ORDER:
        return {&Unit::begin_place_order, &Unit::process_place_order};
    case UnitOrder::TAKE_BILL:
        return {&Unit::begin_take_bill, &Unit::process_take_bill};
    case UnitOrder::PAY_BILL:
        return {&Unit::begin_pay_bill, &Unit::process_pay_bill};
    case UnitOrder::GREETING:
        return {&Unit::begin_greeting, &Unit::process_greeting};
    case UnitOrder::GREETED:
        return {&Unit::begin_greeted, &Unit::process_greeted};
    // Food on its way to the chair and dishes back.
    case UnitOrder::TAKE_FOOD:
        return {&Unit::begin_take_food, &Unit::process_take_food};
    case UnitOrder::SERVE_FOOD:
        return {&Unit::begin_serve_food, &Unit::process_serve_food};
    case UnitOrder::COLLECT_EMPTY_DISH:
        return {&Unit::begin_collect_dish, &Unit::process_collect_dish};
    case UnitOrder::POUR_WATER:
        return {&Unit::begin_pour_water, &Unit::process_pour_water};
    case UnitOrder::WASH_DISH:
        return {&Unit::begin_wash_dish, &Unit::process_wash_dish};
    case UnitOrder::LOAD_DISHWASHER:
        return {&Unit::begin_load_dishwasher, &Unit::process_load_dishwasher};
    case UnitOrder::TAKE_FROM_LIFT:
        return {&Unit::begin_take_from_lift, &Unit::process_take_from_lift};
    case UnitOrder::PUT_INTO_LIFT:
        return {&Unit::begin_put_into_lift, &Unit::process_put_into_lift};
    case UnitOrder::WAIT_ORDER_TOO_LONG:
        return {&Unit::begin_wait_too_long, &Unit::process_wait_too_long};
    case UnitOrder::TEMP:
        return {&Unit::begin_temp, &Unit::process_temp};
    // Seated pastimes and gestures, the avatar's gestures, the talks and custom animations.
    case UnitOrder::NOTEBOOK:
        return {&Unit::begin_notebook, &Unit::process_notebook};
    case UnitOrder::ORGANISER:
        return {&Unit::begin_organiser, &Unit::process_organiser};
    case UnitOrder::PHONE:
        return {&Unit::begin_phone, &Unit::process_phone};
    case UnitOrder::HOST_GESTURE:
        return {&Unit::begin_host_gesture, &Unit::process_host_gesture};
    case UnitOrder::GUEST_GESTURE:
        return {&Unit::begin_guest_gesture, &Unit::process_guest_gesture};
    case UnitOrder::WAVE:
        // The three gestures share a begin that only turns the unit; the process handler picks the
        // pose once the turn is done.
        return {&Unit::begin_gesture, &Unit::process_wave};
    case UnitOrder::WIN:
        return {&Unit::begin_gesture, &Unit::process_win};
    case UnitOrder::LOSE:
        return {&Unit::begin_gesture, &Unit::process_lose};
    case UnitOrder::STAND_TALK:
        return {&Unit::begin_stand_talk, &Unit::process_stand_talk};
    case UnitOrder::SIT_TALK3:
        return {&Unit::begin_sit_talk3, &Unit::process_sit_talk3};
    case UnitOrder::CUSTOM:
        return {&Unit::begin_custom_animation, &Unit::continue_custom_animation};
    default:
        // Ids without a case of their own come here: first the run of drink styles, whose bounds
        // rely on those ids being consecutive, then the story orders, and last the pair that
        // completes at once.
        if (id >= UnitOrder::SIT_DRINK_HOT_1 && id <= UnitOrder::SIT_DRINK_STR)
            return {&Unit::begin_drink_style, &Unit::process_drink_style};
        if (Unit::is_story_order(id)) return {&Unit::begin_story_order, &Unit::process_story_order};
        return PENDING_HANDLERS;
    }
}
} // namespace

// An id outside the table needs no walk, is not in place and uses no item, so the three flag tests
// can be asked about any number.
bool UnitOrder::needs_walk(int32_t id) {
    const OrderRow* r = row_of(id);
    return r && r->a;
}
// In-place orders leave prepare_order at its first test, with no use spot, door or walk.
// ORDER_STAND_UP_FRONT is one that still has its item looked up there.
bool UnitOrder::is_in_place(int32_t id) {
    const OrderRow* r = row_of(id);
    return r && r->b;
}
// An item does not imply a walk. ORDER_TAKE_ORDER has the flags 0, 0, 1, so prepare_order looks
// for its use spot and a door on the way, but starts no walk to the spot.
bool UnitOrder::uses_item(int32_t id) {
    const OrderRow* r = row_of(id);
    return r && r->c;
}

int32_t unit_order_id_by_name(const char* name) {
    // A null name gives -1 like an unknown one.
    if (!name) return -1;
    // The index is the id, so the match is returned as it stands. Unnamed rows must be skipped
    // before the comparison, since strcasecmp cannot take a null pointer.
    for (int32_t id = 0; id < UnitOrder::COUNT; ++id)
        if (ORDER_TABLE[id].name && strcasecmp(ORDER_TABLE[id].name, name) == 0) return id;
    return -1;
}

// Null has two meanings here: the id is outside the table, or the order has no script name, as
// with 20 to 24. Callers must test the result before printing it.
const char* unit_order_name(int32_t id) {
    const OrderRow* r = row_of(id);
    return r ? r->name : nullptr;
}

// Called by set_order once prepare_order finds nothing to do first. The cooking and making
// families are tested before the handler table, and process must test them in the same order, or
// an order could begin in one family and go on in another.
void Unit::call_order_begin(int32_t id, ItemRef& item) {
    if (!row_of(id)) return;
    // ---- the cooking-method orders
    if (cook_orders::is_cook_order(id)) return cook_orders::begin(*this, item);
    // ---- the making orders
    if (make_orders::is_make_order(id)) return make_orders::begin(*this, item);
    (this->*handlers_of(id).begin)(item);
}

// Called by process_order after an action has finished. The returned 1 ends the order as complete,
// while 0 leaves it running, unless the unit is already back at rest.
int32_t Unit::call_order_process(int32_t id) {
    // An unknown id counts as complete, so process_order ends it and the unit is not stuck with an
    // order nothing handles.
    if (!row_of(id)) return 1;
    // ---- the cooking-method orders
    if (cook_orders::is_cook_order(id)) return cook_orders::process(*this);
    // ---- the making orders
    if (make_orders::is_make_order(id)) return make_orders::process(*this);
    return (this->*handlers_of(id).process)();
}

void Unit::begin_order_unwritten(ItemRef&) {
    // This ends the order inside set_order, so the task can be told before set_order returns its
    // 2. The rest orders are left alone, because they have no end of their own. An order that had
    // to walk first does not come here and ends through process_order_unwritten.
    if (order.is_real()) end_order(1);
}

// A rest order lasts until the next order; any other ends with its action, the unit resting.
int32_t Unit::process_order_unwritten() {
    if (!order.is_real()) return 0;
    // A seated unit keeps its action, from which end_order then chooses the seated rest order. Any
    // other unit gets the default action, so it does not stay in the finished walk.
    if (action.action_id != UnitAction::SEATED) set_action(UnitAction(), 0);
    return 1;
}
