// The making orders: each step is chosen by the action that has just finished.
#include "unit/UnitMakeOrders.h"

#include "game/GameTime.h"
#include "interior/Floor.h"
#include "interior/FloorArray.h"
#include "item/Item.h"
#include "item/ItemArray.h"
#include "people/UnitChef.h"
#include "people/UnitPlayer.h"
#include "unit/ApplianceSteps.h"
#include "unit/Unit.h"
#include "unit/OrderSteps.h"
#include "unit/UnitAction.h"

#include <vector>

namespace make_orders {
namespace {
constexpr int8_t FADE_IN = 9, FADE_IN_AT_ONCE = 10;
constexpr int32_t FADE_OUT = -9, GONE = -10;

// The freezing phase of each unit (by its number): set once the pudding is in, so that the
// next pass takes it out. Each order's begin clears its unit's phase, so a freeze broken off
// halfway leaves nothing behind, and units freezing at once keep their own phases.
uint8_t& freeze_phase(const Unit& u) {
    static std::vector<uint8_t> phases;
    const size_t n = size_t(u.recno > 0 ? u.recno : 0);
    if (n >= phases.size()) phases.resize(n + 1, 0);
    return phases[n];
}

using order_steps::act;
using order_steps::anim;
using order_steps::done;
using order_steps::stamp;
void clear(Unit& u) {
    u.clear_item_anims();
}
void right(Unit& u, int32_t type) {
    u.hold_item(type, 'r', FADE_IN);
}
void left(Unit& u, int32_t type, int8_t fade = FADE_IN) {
    u.hold_item(type, 'l', fade);
}
void drop_right(Unit& u, int32_t fade) {
    u.release_hand('r', fade, false);
}
void drop_left(Unit& u, int32_t fade) {
    u.release_hand('l', fade, false);
}
void drop_all(Unit& u, int32_t fade) {
    u.release_all_held_items(fade, false);
}

// A chef's work item on the counter: taken away when it is of the type given.
void remove_work_item(Unit& u, int16_t type) {
    if (!u.as_chef()) return;
    Item* it = item_array.get(u.use_item_4);
    if (!it || it->item_type != type) return;
    if (Floor* f = floor_array.get_floor(it->floor))
        f->remove_item_by_id(it->recno, false, true);
    else
        item_array.del_item(it->recno);
    u.use_item_4 = 0;
}

// A new work item of the type beside the appliance, moved by (dx, dy) along the use spot's
// direction; the chef becomes one of its users.
void place_work_item(Unit& u, int16_t type, int32_t dx, int32_t dy, uint8_t flag) {
    UnitChef* chef = u.as_chef();
    Item* appliance = item_array.get(u.order.target);
    if (!chef || !appliance) return;
    ItemRef ref;
    appliance->get_ref(ref);
    u.use_item_4 = chef->place_work_item(ref, type, dx, dy, flag);
    if (item_array.get(u.use_item_4)) u.set_item_user(u.use_item_4, true, -1);
}

void replace_work_item(Unit& u, int16_t old_type, int16_t new_type, int32_t dx, uint8_t flag) {
    remove_work_item(u, old_type);
    place_work_item(u, new_type, dx, 0, flag);
}

// The first action of each order after its start step.
int32_t first_action(int32_t id) {
    static constexpr int16_t FIRST_ACTIONS[] = {415, 418, 424, 421, 434, 437, 440, 443,
                                                446, 451, 459, 463, 166, 172, 166, 172};
    return FIRST_ACTIONS[id - FIRST];
}

void start(Unit& u) {
    switch (u.order.order_id) {
    case 99:
        right(u, 144), clear(u), anim(u, 30);
        break;
    case 100:
        clear(u), anim(u, 33);
        break;
    case 101:
        left(u, 159);
        break;
    case 102:
        right(u, 158), clear(u), anim(u, 38);
        break;
    case 103:
        clear(u), anim(u, 36), right(u, 152);
        break;
    case 105:
        right(u, 163);
        break;
    case 108:
        right(u, 170);
        break;
    case FREEZE_PUDDING:
        right(u, 166), clear(u), anim(u, 39);
        break;
    default:
        break;
    }
    act(u, first_action(u.order.order_id));
}

// A making order already facing its appliance skips the turn.
constexpr bool MAKE_SKIPS_NEEDLESS_TURN = true;

// The timed actions, whose waiting the avatar counts as cooking time.
bool is_timed(int32_t a) {
    switch (a) {
    case 416:
    case 419:
    case 422:
    case 438:
    case 441:
    case 444:
    case 449:
    case 460:
    case 461:
    case 465:
        return true;
    default:
        return false;
    }
}

int32_t freeze(Unit& u, int32_t a) {
    switch (a) {
    case 463:
        if (freeze_phase(u))
            right(u, 166); // the pudding comes out
        else
            drop_right(u, FADE_OUT); // the pudding goes in
        clear(u), anim(u, 40), act(u, 464);
        return 0;
    case 464:
        clear(u);
        if (freeze_phase(u)) {
            freeze_phase(u) = 0;
            drop_right(u, FADE_OUT);
            return done(u);
        }
        act(u, 465);
        return 0;
    case 465:
        freeze_phase(u) = 1;
        clear(u), anim(u, 39), act(u, 463);
        return 0;
    default:
        return 0;
    }
}

// The oven: 111 and 113 put a dish in, 112 and 114 take it out.
int32_t oven(Unit& u, int32_t id, int32_t a) {
    const int32_t dish = id == 111 ? 186 : id == 112 ? 187 : id == 113 ? 188 : 148;
    return appliance_steps::oven(u, id == 111 || id == 113, dish, a);
}
} // namespace

void begin(Unit& u, ItemRef&) {
    freeze_phase(u) = 0;
    appliance_steps::turn_or_start(u, MAKE_SKIPS_NEEDLESS_TURN, start);
}

int32_t process(Unit& u) {
    const int32_t id = u.order.order_id;
    const int32_t a = u.action.action_id;
    if (appliance_steps::open(u, MAKE_SKIPS_NEEDLESS_TURN, start)) return 0;
    if (is_timed(a))
        if (UnitPlayer* p = u.as_player()) p->cooking_minutes += game_time.get_elapsed_minutes(u.order_timer);
    if (id >= 111) return oven(u, id, a);
    if (id == FREEZE_PUDDING) return freeze(u, a);
    const auto next = [&](int32_t n) {
        act(u, n);
        return 0;
    };
    switch (id) {
    case 99:
        if (a == 415) return drop_all(u, FADE_OUT), clear(u), anim(u, 31), stamp(u), next(416);
        if (a == 416) return left(u, 146), right(u, 145), clear(u), anim(u, 32), next(417);
        if (a == 417) return drop_all(u, FADE_OUT), clear(u), done(u);
        break;
    case 100:
        if (a == 418) return clear(u), anim(u, 34), stamp(u), next(419);
        if (a == 419) return right(u, 150), clear(u), anim(u, 35), next(420);
        if (a == 420) return drop_all(u, FADE_OUT), clear(u), done(u);
        break;
    case 101:
        if (a == 424) return right(u, 161), next(425);
        if (a == 425) return drop_left(u, GONE), left(u, 160), next(426);
        if (a == 426) return drop_left(u, GONE), next(427);
        if (a == 427) return drop_right(u, GONE), next(428);
        if (a == 428) return drop_all(u, GONE), clear(u), done(u);
        break;
    case 102:
        if (a == 421) return drop_right(u, GONE), clear(u), left(u, 156), stamp(u), next(422);
        if (a == 422) return drop_left(u, FADE_OUT), left(u, 157), next(423);
        if (a == 423) return drop_all(u, GONE), clear(u), done(u);
        break;
    case 103:
        if (a == 434) return stamp(u), next(435);
        if (a == 435) return drop_right(u, FADE_OUT), next(436);
        if (a == 436) return drop_all(u, FADE_OUT), clear(u), anim(u, 37), next(429);
        if (a == 429) return clear(u), left(u, 153), next(430);
        if (a == 430) return next(431);
        if (a == 431) return drop_left(u, FADE_OUT), left(u, 154), next(432);
        if (a == 432) return drop_left(u, FADE_OUT), next(433);
        if (a == 433) return drop_all(u, FADE_OUT), clear(u), done(u);
        break;
    case 104:
    case 106: {
        const int32_t base = id == 104 ? 437 : 443;
        if (a == base) return stamp(u), next(base + 1);
        if (a == base + 1) return next(base + 2);
        if (a == base + 2) return drop_all(u, FADE_OUT), clear(u), done(u);
        break;
    }
    case 105:
        if (a == 440) return drop_right(u, FADE_OUT), right(u, 164), stamp(u), next(441);
        if (a == 441) return drop_right(u, FADE_OUT), next(442);
        if (a == 442) return drop_all(u, FADE_OUT), clear(u), done(u);
        break;
    case 107:
        if (a == 446) return next(447);
        if (a == 447) return replace_work_item(u, 167, 168, 0, 0), right(u, 169), next(448);
        if (a == 448) return stamp(u), next(449);
        if (a == 449) return remove_work_item(u, 168), drop_right(u, FADE_OUT), next(450);
        if (a == 450) return drop_all(u, FADE_OUT), clear(u), done(u);
        break;
    case 108:
        if (a == 451) return next(452);
        if (a == 452) return drop_right(u, GONE), next(453);
        if (a == 453) return right(u, 173), next(454);
        if (a == 454) return next(455);
        if (a == 455) return drop_right(u, GONE), replace_work_item(u, 174, 171, -1, 1), next(456);
        if (a == 456) return left(u, 175, FADE_IN_AT_ONCE), replace_work_item(u, 171, 172, -1, 1), next(457);
        if (a == 457) return drop_left(u, GONE), remove_work_item(u, 172), next(458);
        if (a == 458) return drop_all(u, FADE_OUT), clear(u), done(u);
        break;
    case 109:
        if (a == 459) return stamp(u), next(460);
        if (a == 460) return replace_work_item(u, 176, 177, 0, 1), stamp(u), next(461);
        if (a == 461) return replace_work_item(u, 177, 178, 0, 1), next(462);
        if (a == 462) return remove_work_item(u, 178), drop_all(u, FADE_OUT), clear(u), done(u);
        break;
    default:
        break;
    }
    // A finished action the order does not list: the order machine ends it once idle.
    return 0;
}
} // namespace make_orders
