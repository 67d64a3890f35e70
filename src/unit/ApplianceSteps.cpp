/*
 * Moves appliance orders forward one finished action at a time. An order comes in through open,
 * which handles the walk and the turn and then calls the order's start callback. The oven steps
 * form a chain: each case does its work and sets the following action, whose number selects the
 * next case on a later call.
 */
#include "unit/ApplianceSteps.h"

#include "unit/OrderSteps.h"
#include "unit/Unit.h"
#include "unit/UnitAction.h"

namespace appliance_steps {
namespace {
constexpr int8_t OVEN_FADE_IN = 9;
constexpr int32_t OVEN_FADE_OUT = -9, OVEN_GONE = -10;
} // namespace

void turn_or_start(Unit& u, bool skip_needless_turn, void (*start)(Unit&)) {
    // Starting here leaves out the TURN action, so open does not reach its own call of start;
    // either way start runs once per opening.
    if (skip_needless_turn && u.dir.get() == u.order_facing.get()) return start(u);
    u.set_action(UnitAction(UnitAction::TURN, int16_t(u.order_facing.get()), 0, 0), 0);
}

int32_t open(Unit& u, bool skip_needless_turn, void (*start)(Unit&)) {
    const int32_t a = u.action.action_id;
    if (a == UnitAction::WALK) {
        turn_or_start(u, skip_needless_turn, start);
        return 1;
    }
    if (a == UnitAction::TURN) {
        start(u);
        return 1;
    }
    return 0;
}

int32_t oven(Unit& u, bool put_in, int32_t dish, int32_t a) {
    using order_steps::act;
    using order_steps::anim;
    using order_steps::done;
    // Sets the action whose end brings the order back with a equal to n, and returns 0 to keep the
    // order going.
    const auto next = [&](int32_t n) {
        act(u, n);
        return 0;
    };
    const auto mitts = [&] {
        u.hold_item(86, 'r', OVEN_FADE_IN);
        u.hold_item(85, 'l', OVEN_FADE_IN);
    };
    // Putting in runs 166 to 171 and ends with done. The comma expressions work from left to
    // right, so the item calls come before the next action is set.
    if (put_in) {
        switch (a) {
        case 166:
            return mitts(), next(167);
        case 167:
            return u.hold_item(dish, 'l', OVEN_FADE_IN), next(168);
        case 168:
            return anim(u, 17), next(169);
        case 169:
            return u.release_held_kind(dish, 'l', OVEN_GONE, false), next(170);
        case 170:
            return u.clear_item_anims(), next(171);
        case 171:
            return u.release_all_held_items(OVEN_FADE_OUT, false), done(u);
        default:
            return 1;
        }
    }
    switch (a) {
    case 172:
        return mitts(), next(173);
    case 173:
        return anim(u, 18), next(174);
    case 174:
        return u.hold_item(dish, 'l', OVEN_FADE_IN), next(175);
    case 175:
        // One step does here what putting in spreads over 169 and 170.
        return u.release_held_kind(dish, 'l', OVEN_GONE, false), u.clear_item_anims(), next(176);
    case 176:
        return u.release_all_held_items(OVEN_FADE_OUT, false), done(u);
    default:
        return 1;
    }
}
} // namespace appliance_steps
