/*
 * Brings a unit to the storey held in `task_state` through two steps whose numbers the caller
 * supplies. `process` acts on the current step and gives the orders, while `event` takes their
 * outcome and moves the step on or finishes the task. The first step gets the unit on its feet;
 * the second orders one use of stairs at a time and repeats until the unit's floor is the wanted
 * one. `begin` has to run first, since the other two ignore any step but these.
 */
#include "people/StaffFloorChange.h"

#include "firm/Firm.h"
#include "interior/Floor.h"
#include "item/Item.h"
#include "item/ItemRef.h"
#include "unit/Unit.h"
#include "unit/UnitOrder.h"

namespace staff_floor_change {
namespace {
constexpr int32_t STAIRS_CLASS = 17;
} // namespace

int32_t storey_of(const Firm* firm, int32_t floor_recno) {
    if (!firm || !floor_recno) return 0;
    for (int32_t n = 1; n <= firm->floors.count; ++n)
        if (const Floor* f = firm->get_floor(n); f && f->recno == floor_recno) return n;
    return 0;
}

void begin(Unit& u, int32_t first) {
    u.task.task_step = u.task.task_prev_step = first;
}

void process(Unit& u, int32_t first, int32_t second) {
    if (u.task.task_step == first) {
        if (!u.is_seated())
            u.task_event(1);
        else if (u.order_stand_up() == 0)
            u.task_event(0);
        return;
    }
    if (u.task.task_step != second) return;
    const Firm* firm = u.get_firm();
    const int32_t wanted = u.task.task_state;
    if (!firm || wanted <= 0 || wanted > firm->floors.count) {
        u.task_event(0);
        return;
    }
    const int32_t here = storey_of(firm, u.floor_recno);
    if (wanted == here) {
        u.task_event(1);
        return;
    }
    ItemRef stairs;
    if (!u.find_free_item_on_floor(STAIRS_CLASS, 0, u.floor_recno, stairs, true)) {
        u.task_event(0);
        return;
    }
    const int32_t order = here > wanted ? UnitOrder::USE_STAIR_DOWN : UnitOrder::USE_STAIR_UP;
    if (!u.set_order(UnitOrder(order, stairs.recno, stairs.x1, stairs.y1, 0))) u.task_event(0);
}

void event(Unit& u, int16_t ok, int32_t first, int32_t second) {
    UnitTaskRecord& t = u.task;
    if (t.task_step == first) {
        if (ok)
            t.task_step = second;
        else
            u.finish_task(0);
    } else if (t.task_step == second) {
        // From a `task_flag` of 0, three failures in a row raise it to 3 and the fourth ends the
        // task. A trip that ends on another storey resets it and keeps the step.
        if (ok) {
            if (t.task_state == storey_of(u.get_firm(), u.floor_recno))
                u.finish_task(1);
            else
                t.task_flag = 0;
        } else if (t.task_flag < RETRIES) {
            ++t.task_flag;
        } else {
            u.finish_task(0);
        }
    }
}
} // namespace staff_floor_change
