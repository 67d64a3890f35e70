#pragma once
// The small steps the appliance orders take between their actions: the next action, the end
// of the order, the stamp a timed action counts from, and an animation of the appliance the
// order works at (none when the appliance is gone).
#include "game/GameTime.h"
#include "item/ItemArray.h"
#include "unit/Unit.h"
#include "unit/UnitAction.h"

namespace order_steps {
inline void act(Unit& u, int32_t id) {
    u.set_action(UnitAction(id, 0, 0, 0), 0);
}
// The unit rests; the order is done (its process handler's 1).
inline int32_t done(Unit& u) {
    act(u, UnitAction::IDLE);
    return 1;
}
inline void stamp(Unit& u) {
    u.order_timer = game_time.minutes;
}
inline void anim(Unit& u, int32_t n) {
    if (item_array.get(u.order.target)) u.add_item_anim(u.order.target, n);
}
} // namespace order_steps
