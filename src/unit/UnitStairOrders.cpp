// The four stair orders: up or down a staircase to the next storey, or up to and down from a
// raised level of the same storey. Each turns to the staircase, then plays its seven phases;
// the stair step moves the unit during each.
#include "unit/Unit.h"

#include "item/ItemRef.h"
#include "item/ItemStair.h"

namespace {
struct StairPhases {
    int32_t order_id, first, last;
};
constexpr StairPhases PHASES[] = {
    {UnitOrder::USE_STAIR_UP, 42, 48},
    {UnitOrder::USE_STAIR_UP_SPECIAL, 56, 62},
    {UnitOrder::USE_STAIR_DOWN, 49, 55},
    {UnitOrder::USE_STAIR_DOWN_SPECIAL, 63, 69},
};

const StairPhases* phases_of(int32_t order_id) {
    for (const StairPhases& p : PHASES)
        if (p.order_id == order_id) return &p;
    return nullptr;
}

void stair_act(Unit& u, int32_t id) {
    u.set_action(UnitAction(id, 0, 0, 0), 0);
}

// The first phase; the way down from the raised level starts up there.
void first_phase(Unit& u, const StairPhases& p) {
    if (p.order_id == UnitOrder::USE_STAIR_DOWN_SPECIAL) u.z = ItemStair::STOREY_HEIGHT;
    stair_act(u, p.first);
}
} // namespace

void Unit::begin_stair(ItemRef&) {
    const StairPhases* p = phases_of(order.order_id);
    if (!p) return;
    if (dir != order_facing)
        set_action(UnitAction(UnitAction::TURN, order_facing.get(), 0, 0), 0);
    else
        first_phase(*this, *p);
}

int32_t Unit::process_stair() {
    const StairPhases* p = phases_of(order.order_id);
    if (!p) return 1;
    const int32_t finished = action.action_id;
    if (finished == UnitAction::WALK) {
        ItemRef item;
        begin_stair(item);
        return 0;
    }
    if (finished == UnitAction::TURN) {
        first_phase(*this, *p);
        return 0;
    }
    if (finished < p->first || finished > p->last) return 0;
    if (finished == p->last) {
        set_action(UnitAction(), 0);
        return 1;
    }
    // The first phase leaves the storey's cell grid.
    if (finished == p->first) release_cells_if_held();
    stair_act(*this, finished + 1);
    return 0;
}
