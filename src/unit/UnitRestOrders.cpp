// The rest orders (standing, seated, sitting a while), the plain move to a cell and the
// scripts' temporary pose.
#include "unit/Unit.h"

#include "game/GameTime.h"
#include "item/ModelRes.h"
#include "shell/Sys.h"

namespace {
int32_t rest_order_now_ms() {
    return int32_t(sys.game_time_ms);
}
} // namespace

void Unit::begin_stop(ItemRef&) {
    idle_since = rest_order_now_ms();
    set_action(UnitAction(), 0);
}

int32_t Unit::process_stop() {
    const int32_t now = rest_order_now_ms();
    const int32_t finished = action.action_id;
    if (idle_since == 0 || idle_since > now) idle_since = now;
    // A story character standing idle long enough plays its break once (a break the action
    // table does not know is none).
    const UniqueModel* unique = uses_unique_model() ? model_res.get_unique(appearance.unique_model) : nullptr;
    if (unique && unique->idle_action >= 0 && unique->action_2 >= 0 && finished == UnitAction::IDLE &&
        unique->action_2_time != 0 &&
        uint32_t(now - idle_since) >= uint32_t(unique->action_2_time)) {
        set_action(UnitAction(unique->action_2, 0, 0, 0), 0);
        return 0;
    }
    if (finished != UnitAction::IDLE) idle_since = now;
    set_action(UnitAction(), 0);
    return 0;
}

void Unit::begin_seated(ItemRef&) {
    set_action(UnitAction(UnitAction::SEATED, 0, 0, 0), 0);
}

int32_t Unit::process_seated() {
    return 1;
}

void Unit::begin_sit_awhile(ItemRef&) {
    order_timer = game_time.minutes;
    set_action(UnitAction(UnitAction::SETTLE, 0, 0, 0), 0);
}

int32_t Unit::process_sit_awhile() {
    if (action.action_id != UnitAction::SETTLE) return 0;
    set_action(UnitAction(UnitAction::SEATED, 0, 0, 0), 0);
    return 1;
}

void Unit::begin_move(ItemRef&) {
    process_move_order();
}

// At the cell: a turn to the facing asked for, else standing, which completes the move.
int32_t Unit::process_move_order() {
    if (order.param != 0 && dir != order_facing) {
        set_action(UnitAction(UnitAction::TURN, order_facing.get(), 0, 0), 0);
        return 0;
    }
    set_action(UnitAction(), 0);
    return 1;
}

namespace {
constexpr int32_t TEMP_OPEN = 506, TEMP_HOLD = 507, TEMP_CLOSE = 508;
} // namespace

void Unit::begin_temp(ItemRef&) {
    set_action(UnitAction(TEMP_OPEN, 0, 0, 0), 0);
}

// The hold (507) reports no end of its own: the unit stays in it until something sets its
// action directly.
int32_t Unit::process_temp() {
    switch (action.action_id) {
    case TEMP_OPEN:
        order_timer = game_time.minutes;
        set_action(UnitAction(TEMP_HOLD, 0, 0, 0), 0);
        return 0;
    case TEMP_HOLD:
        set_action(UnitAction(TEMP_CLOSE, 0, 0, 0), 0);
        return 0;
    case TEMP_CLOSE:
        set_action(UnitAction(), 0);
        return 1;
    default:
        return 0;
    }
}
