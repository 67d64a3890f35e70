// The cooking-method orders: each step is chosen by the action that has just finished.
#include "unit/UnitCookOrders.h"

#include "food/FoodOrder.h"
#include "game/GameTime.h"
#include "interior/Floor.h"
#include "item/Item.h"
#include "item/ItemArray.h"
#include "item/ItemRes.h"
#include "people/UnitChef.h"
#include "unit/ApplianceSteps.h"
#include "unit/Unit.h"
#include "unit/OrderSteps.h"
#include "unit/UnitAction.h"

namespace cook_orders {
namespace {
// Positive values go to the calls that put an item in a hand, negative ones to the calls that
// release it.
constexpr int8_t FADE_IN = 9, AT_ONCE = 10, SLOWLY = 8;
constexpr int32_t FADE_OUT = -9, GONE_AT_ONCE = -10;

using order_steps::act;
using order_steps::anim;
using order_steps::done;
using order_steps::stamp;
// The orders that turn only when not facing the appliance already; the others always turn.
bool faces_first(int32_t id) {
    return id == 26 || id == 27 || id == 28 || id == 31 || id == 38 || id == 39;
}
// The first action of an order after its turn.
int32_t first_action(int32_t id) {
    // Each number opens the run of actions that process() tests for the same order, for example
    // 127 to 129 for order 25, so the two must change together. Order 40 takes the default, 177.
    switch (id) {
    case 25:
        return 127;
    case 26:
        return 130;
    case 27:
        return 134;
    case 28:
        return 138;
    case 29:
        return 141;
    case 30:
        return 144;
    case 31:
        return 147;
    case 32:
        return 150;
    case 33:
        return 153;
    case 34:
        return 156;
    case 35:
        return 159;
    case 36:
        return 162;
    case 37:
        return 164;
    case 38:
        return appliance_steps::OVEN_PUT_IN;
    case 39:
        return appliance_steps::OVEN_TAKE_OUT;
    default:
        return 177;
    }
}

// The chef's current food order, null for another unit or without one.
const FoodOrder* chef_order(Unit& u, UnitChef*& chef) {
    // The chef is handed back even when there is no order, so callers use it only after checking
    // the returned order.
    chef = u.as_chef();
    return chef ? chef->get_station(false) : nullptr;
}

// Puts a container on the floor near the unit. The serving item for the chef's order comes first;
// without a chef, an order or such an item, a random one of the fallback type is taken. With no
// item or no floor, carried_item_1 stays unchanged.
void place_container(Unit& u, int16_t fallback_type) {
    int32_t r = 0;
    UnitChef* chef = nullptr;
    if (const FoodOrder* o = chef_order(u, chef))
        r = o->is_beverage() ? chef->get_beverage_serving_item(o->id) : chef->get_dish_serving_item(o->id, 2);
    if (!r) r = item_res.pick_random_item(fallback_type, nullptr, nullptr);
    Floor* floor = u.get_floor();
    if (!r || !floor) return;
    const int32_t d = u.dir.get_dir8();
    int32_t x = 0, y = 0;
    container_cell(d, u.cell_x(), u.cell_y(), x, y);
    // Remembered so that process() can release the container after the order's last action.
    u.carried_item_1 = floor->add_item(r, d, x, y, 0, 0);
}

void cold_dish(Unit& u, int8_t fade) {
    UnitChef* chef = nullptr;
    if (const FoodOrder* o = chef_order(u, chef)) u.hold_item(o->is_beverage() ? 102 : 104, 'l', fade);
    // Catches both a unit without a food order and a hold that left the hand empty. A left hand
    // that already holds something gets no fallback.
    if (u.count_left_hand_items() == 0) u.hold_item(104, 'l', fade);
}

void heated_dish(Unit& u) {
    UnitChef* chef = nullptr;
    if (const FoodOrder* o = chef_order(u, chef)) u.hold_item(o->is_beverage() ? 103 : 105, 'r', FADE_IN);
    if (u.count_right_hand_items() == 0) u.hold_item(105, 'r', FADE_IN);
}

// Sets up order 40, which has a single action, so everything it shows must be in place before that
// action starts. The two items go on the unit's own cell, and each is skipped on its own when no
// item of its type is found.
void superheat(Unit& u) {
    anim(u, 21);
    Floor* floor = u.get_floor();
    if (!floor) return;
    const int32_t d = u.dir.get_dir8();
    if (const int32_t r = item_res.pick_random_item(93, nullptr, nullptr)) {
        u.carried_item_1 = floor->add_item(r, d, u.cell_x(), u.cell_y(), 0, 0);
        // The new item is looked up first, so an animation is added only for one that item_array
        // can find.
        if (item_array.get(u.carried_item_1)) u.add_item_anim(u.carried_item_1, 22);
    }
    if (const int32_t r = item_res.pick_random_item(94, nullptr, nullptr)) {
        u.carried_item_2 = floor->add_item(r, d, u.cell_x(), u.cell_y(), 0, 0);
        if (item_array.get(u.carried_item_2)) u.add_item_anim(u.carried_item_2, 23);
    }
}

// The start step: the order's first action with what the table does on the turn's end.
void start(Unit& u) {
    const int32_t id = u.order.order_id;
    switch (id) {
    case 25:
        // Item 80 is in hand before action 127 begins and is released once 128 has finished.
        u.hold_item(80, 'r', FADE_IN);
        break;
    case 29:
        place_container(u, 2);
        break;
    case 30:
        place_container(u, 65);
        break;
    case 32:
        anim(u, 24);
        break;
    case 33:
        anim(u, 25);
        break;
    case 34:
        anim(u, 20);
        break;
    case 35:
        anim(u, 21);
        break;
    case 40:
        superheat(u);
        break;
    default:
        break;
    }
    act(u, first_action(id));
}

// Unlike the making orders, most cooking methods turn even when already facing the appliance.
bool skips_needless_turn(const Unit& u) {
    return faces_first(u.order.order_id);
}
} // namespace

// The offsets are not one distance turned four ways, so each direction has its own. From cell (10,
// 20), direction 0 gives (10, 18), 2 gives (13, 20), 4 gives (11, 23) and 6 gives (8, 21). Another
// direction gives (0, 0), whatever x and y are.
void container_cell(int32_t d, int32_t x, int32_t y, int32_t& out_x, int32_t& out_y) {
    switch (d) {
    case 0:
        out_x = x, out_y = y - 2;
        return;
    case 2:
        out_x = x + 3, out_y = y;
        return;
    case 4:
        out_x = x + 1, out_y = y + 3;
        return;
    case 6:
        out_x = x - 2, out_y = y + 1;
        return;
    default:
        out_x = 0, out_y = 0;
        return;
    }
}

void begin(Unit& u, ItemRef&) {
    // The turn rule and the start callback must match those in process(), so that the first step
    // is the same whichever call reaches it.
    appliance_steps::turn_or_start(u, skips_needless_turn(u), start);
}

// Moves the order on by one step. For order 25, finished action 127 leads to 128, 128 releases the
// hand and leads to 129, and 129 ends the order with the answer of done().
int32_t process(Unit& u) {
    const int32_t id = u.order.order_id;
    const int32_t a = u.action.action_id;
    if (appliance_steps::open(u, skips_needless_turn(u), start)) return 0;
    // Answers 0 after starting an action, so the comma expressions below do their hand and item
    // work first and then return 0.
    const auto next = [&](int32_t n) {
        act(u, n);
        return 0;
    };
    switch (id) {
    case 25:
        if (a == 127) return stamp(u), next(128);
        if (a == 128) return u.release_hand('r', FADE_OUT, false), next(129);
        if (a == 129) return done(u);
        break;
    case 26:
        if (a == 130) return u.hold_item(75, 'r', FADE_IN), u.hold_item(96, 'l', FADE_IN), next(131);
        if (a == 131) return stamp(u), next(132);
        // This order filled both hands, so a release of the right hand alone would leave item 96
        // in the left.
        if (a == 132) return u.release_all_held_items(FADE_OUT, false), next(133);
        if (a == 133) return done(u);
        break;
    case 27:
        if (a == 134) return u.hold_item(189, 'r', FADE_IN), next(135);
        if (a == 135) return stamp(u), next(136);
        if (a == 136) return u.release_all_held_items(FADE_OUT, false), next(137);
        if (a == 137) return done(u);
        break;
    case 28:
        if (a == 138) return next(139);
        if (a == 139) return next(140);
        if (a == 140) return done(u);
        break;
    case 29:
    case 30: {
        // Both orders run the same three steps from their own base: 141 to 143 for order 29, 144
        // to 146 for order 30.
        const int32_t base = id == 29 ? 141 : 144;
        if (a == base) return u.hold_item(id == 29 ? 101 : 112, 'r', FADE_IN), next(base + 1);
        if (a == base + 1) return u.release_all_held_items(FADE_OUT, false), next(base + 2);
        if (a == base + 2) return u.release_item(&u.carried_item_1, true), done(u);
        break;
    }
    case 31:
        if (a == 147) return u.hold_item(110, 'r', FADE_IN), next(148);
        if (a == 148) return u.release_hand('r', FADE_OUT, false), next(149);
        if (a == 149) return done(u);
        break;
    case 32:
        if (a == 150) return cold_dish(u, SLOWLY), next(151);
        if (a == 151) return u.release_all_held_items(GONE_AT_ONCE, false), next(152);
        // Clears the item animations before the order ends, as start() began one for this order;
        // orders 33 to 35 do the same.
        if (a == 152) return u.clear_item_anims(), done(u);
        break;
    case 33:
        if (a == 153) return cold_dish(u, AT_ONCE), next(154);
        if (a == 154) return u.release_all_held_items(FADE_OUT, false), next(155);
        if (a == 155) return u.clear_item_anims(), done(u);
        break;
    case 34:
    case 35: {
        const int32_t base = id == 34 ? 156 : 159;
        if (a == base) return heated_dish(u), next(base + 1);
        if (a == base + 1) return u.release_hand('r', id == 34 ? GONE_AT_ONCE : FADE_OUT, false), next(base + 2);
        if (a == base + 2) return u.clear_item_anims(), done(u);
        break;
    }
    case 36:
        // Animation 19 waits until action 162 is over, and this order ends without clearing item
        // animations; order 37 clears them after its first action.
        if (a == 162) return anim(u, 19), next(163);
        if (a == 163) return done(u);
        break;
    case 37:
        if (a == 164) return u.clear_item_anims(), next(165);
        if (a == 165) return done(u);
        break;
    case 38:
    case 39:
        return appliance_steps::oven(u, id == 38, id == 38 ? 108 : 109, a);
    case 40:
        if (a == 177) {
            // Both items placed by superheat() are released here, since no later action of this
            // order could do it.
            u.release_item(&u.carried_item_1, true);
            u.release_item(&u.carried_item_2, true);
            u.clear_item_anims();
            return done(u);
        }
        break;
    default:
        break;
    }
    // An action the order does not list.
    return id <= 28 ? 0 : 1;
}
} // namespace cook_orders
