// The customer's task table, and its three small tasks that move it in, between storeys by
// the stairs, and out through the entrance area, where the restaurant takes its satisfaction.
#include "people/UnitCustomer.h"

#include "core/Misc.h"
#include "firm/Firm.h"
#include "interior/Floor.h"
#include "item/Item.h"
#include "item/ItemStair.h"

namespace {
constexpr int16_t ENTRANCE_PIECE_TYPE = 72;
// Counts the repeats after a first failure, so the fourth failure in a row on the same flight
// gives up.
constexpr int32_t STAIR_RETRIES = 3;
constexpr int32_t EXIT_DRAWS = 100;

// Valid for customers only, since the cast is used without a test. The handlers reach it through
// the table that UnitCustomer::task_table() returns.
UnitCustomer& guest(Unit& u) {
    return *u.as_customer();
}

// Rows 1-8 in task-id order; task 8 does nothing at all.
constexpr UnitTaskHandlers CUSTOMER_TASKS[8] = {
    {[](Unit& u) { guest(u).meal_begin(); }, [](Unit& u) { guest(u).meal_process(); },
     [](Unit& u, int16_t ok) { guest(u).meal_event(ok); }, [](Unit& u) { guest(u).meal_end(); }},
    {[](Unit& u) { guest(u).go_floor_begin(); }, [](Unit& u) { guest(u).go_floor_process(); },
     [](Unit& u, int16_t ok) { guest(u).go_floor_event(ok); }, nullptr},
    {[](Unit& u) { guest(u).enter_begin(); }, [](Unit& u) { guest(u).enter_process(); },
     [](Unit& u, int16_t ok) { guest(u).enter_event(ok); }, nullptr},
    {[](Unit& u) { guest(u).leave_begin(); }, [](Unit& u) { guest(u).leave_process(); },
     [](Unit& u, int16_t ok) { guest(u).leave_event(ok); }, nullptr},
    {[](Unit& u) { guest(u).sit_talk_begin(); }, [](Unit& u) { guest(u).sit_talk_process(); },
     [](Unit& u, int16_t ok) { guest(u).sit_talk_event(ok); }, [](Unit& u) { guest(u).sit_talk_end(); }},
    {[](Unit& u) { guest(u).restroom_begin(); }, [](Unit& u) { guest(u).restroom_process(); },
     [](Unit& u, int16_t ok) { guest(u).restroom_event(ok); }, [](Unit& u) { guest(u).restroom_end(); }},
    {[](Unit& u) { guest(u).celebrate_begin(); }, [](Unit& u) { guest(u).celebrate_process(); },
     [](Unit& u, int16_t ok) { guest(u).celebrate_event(ok); }, nullptr},
    {},
};
constexpr UnitTaskTable CUSTOMER_TASK_TABLE{1, 8, CUSTOMER_TASKS, 0};
} // namespace

const UnitTaskTable* UnitCustomer::task_table() const {
    return &CUSTOMER_TASK_TABLE;
}

// ---- changing floors (param: the target storey) ----

void UnitCustomer::go_floor_begin() {
    task.task_step = task.task_prev_step = STEP_FLOOR_STAND_UP;
}

// Gets the customer off its chair, then sends it along the stairs one flight at a time. After each
// flight go_floor_event() leaves the step as it is, so this runs again and compares the storeys
// anew: from 1 to 3 it gives two orders up.
void UnitCustomer::go_floor_process() {
    if (task.task_step == STEP_FLOOR_STAND_UP) {
        // A customer already on its feet counts as having stood up, and no order is given.
        if (!is_seated()) return task_event(1);
        if (!order_stand_up()) finish_task(0);
        return;
    }
    if (task.task_step != STEP_FLOOR_STAIRS) return;
    const Firm* f = get_firm();
    const Floor* own = get_floor();
    const int32_t target = task.task_state;
    // An impossible target ends the task at once. Reported through task_event() it would only be
    // retried, as go_floor_event() repeats failed stair steps.
    if (!f || !own || target < 1 || target > f->floors.count) return finish_task(0);
    if (own->storey == target) return task_event(1);
    const Item* stairs = f->get_floor_stairs(f->get_storey_position(own->storey));
    // Missing stairs and a refused order do go through the event, and so get the retries.
    if (!stairs) return task_event(0);
    const int32_t id = target > own->storey ? UnitOrder::USE_STAIR_UP : UnitOrder::USE_STAIR_DOWN;
    if (!set_order(UnitOrder(id, stairs->recno, stairs->x1, stairs->y1, 0))) task_event(0);
}

void UnitCustomer::go_floor_event(int32_t ok) {
    const Floor* own = get_floor();
    if (task.task_step == STEP_FLOOR_STAND_UP) {
        if (!ok) return finish_task(0);
        task.task_step = STEP_FLOOR_STAIRS;
        return;
    }
    if (ok) {
        // One flight done: on the target storey the task is over, else the next flight.
        if (own && own->storey == task.task_state) return finish_task(1);
        // The retries count per flight: a flight that succeeds gives the next one the full number
        // again.
        task.task_flag = 0;
        return;
    }
    if (task.task_flag < STAIR_RETRIES) {
        // The step stays the same, so the next run of go_floor_process() tries the same flight
        // again.
        ++task.task_flag;
        return;
    }
    finish_task(0);
}

// ---- entering ----

bool UnitCustomer::walk_in_cell(int32_t direction, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t& cell_x,
                                int32_t& cell_y) {
    // Each range is its low bound plus a draw over its width: the high bound is never taken.
    const auto draw = [](int32_t low, int32_t high) { return low + misc.random(high - low); };
    // Picks a cell beside the entrance piece on the side its direction points to. With direction 0
    // and y2 = 10 the row is drawn from 11 to 13; with direction 4 and y1 = 10 it is drawn from 6
    // to 8. Other directions give false and leave the cell untouched.
    switch (direction) {
    case 0:
        cell_x = draw(x1, x2), cell_y = draw(y2 + 1, y2 + 4);
        return true;
    case 2:
        cell_x = draw(x1 - 4, x2 - 1), cell_y = draw(y1, y2);
        return true;
    case 4:
        cell_x = draw(x1, x2), cell_y = draw(y1 - 4, y1 - 1);
        return true;
    case 6:
        cell_x = draw(x1 + 1, x2 + 4), cell_y = draw(y1, y2);
        return true;
    default:
        return false;
    }
}

void UnitCustomer::enter_begin() {
    task.task_step = task.task_prev_step = STEP_ENTER_WALK;
}

void UnitCustomer::enter_process() {
    const Floor* own = get_floor();
    if (task.task_step == STEP_ENTER_WALK) {
        const Item* piece = nullptr;
        // The scan runs from the last placed item down and stops at the first match, so the
        // entrance piece with the highest number is used.
        for (int32_t n = own ? own->placed_items.count : 0; n >= 1 && !piece; --n)
            if (const Item* it = own->get_placed_item(n); it && it->item_type == ENTRANCE_PIECE_TYPE) piece = it;
        int32_t cx = 0, cy = 0;
        // The order of the tests matters: the piece has to exist before its direction is read, and
        // the cell has to be drawn before the move is ordered. A failure of any of the three ends
        // the entering.
        if (!piece || !walk_in_cell(piece->direction, piece->x1, piece->y1, piece->x2, piece->y2, cx, cy) ||
            !set_order(UnitOrder(UnitOrder::MOVE, 0, cx, cy, 0)))
            task_event(0);
        return;
    }
    if (task.task_step != STEP_ENTER_FLOOR) return;
    const Firm* f = get_firm();
    if (!f || !own) return task_event(0);
    // Dining may start above the entrance storey. A customer that is not yet there is put on the
    // lowest dining floor directly, at the same cell and without using the stairs.
    if (own->storey == f->get_lowest_storey()) return task_event(1);
    const Floor* lowest = f->get_storey_floor(f->get_lowest_storey());
    task_event(lowest && move_to_floor(lowest->recno, cell_x(), cell_y()));
}

void UnitCustomer::enter_event(int32_t ok) {
    if (ok && task.task_step == STEP_ENTER_WALK) {
        task.task_step = STEP_ENTER_FLOOR;
        return;
    }
    finish_task(ok ? 1 : 0);
}

// ---- leaving ----

void UnitCustomer::leave_begin() {
    task.task_step = task.task_prev_step = STEP_LEAVE_DOWN;
}

void UnitCustomer::leave_process() {
    // The way out is on storey 1, so this step goes there first; the sub-task also makes a seated
    // customer stand up.
    if (task.task_step == STEP_LEAVE_DOWN) return start_sub_task(TASK_GO_FLOOR, 1);
    if (task.task_step != STEP_LEAVE_WALK) return;
    const Firm* f = get_firm();
    const Floor* own = get_floor();
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    if (f && own && f->get_entrance_area(x1, y1, x2, y2))
        for (int32_t i = 0; i < EXIT_DRAWS; ++i) {
            const int32_t cx = misc.random_range(x1, x2 - 1), cy = misc.random_range(y1, y2 - 1);
            // Blocked cells cost one of the draws, and the first open one becomes the target of
            // the walk. If the order for it is refused, the loop stops instead of drawing on, and
            // the step fails.
            if (!own->is_rect_open(cx, cy, cx, cy, false)) continue;
            if (set_order(UnitOrder(UnitOrder::MOVE, 0, cx, cy, 0))) return;
            break;
        }
    task_event(0);
}

void UnitCustomer::leave_event(int32_t ok) {
    const int32_t step = task.task_step;
    if (ok && step == STEP_LEAVE_DOWN) {
        const Floor* own = get_floor();
        // Arrival is checked again here. A customer still seated or on another storey stays in
        // this step, and leave_process() starts the floor change once more.
        if (own && own->storey == 1 && !is_seated()) task.task_step = STEP_LEAVE_WALK;
        return;
    }
    // Reached when the walk ends, well or badly, and when the way down fails. The task finishes
    // right after, so the visit is reported once.
    if (step == STEP_LEAVE_DOWN || step == STEP_LEAVE_WALK) report_visit();
    finish_task(ok ? 1 : 0);
}

// A customer that cannot walk out still goes, and still counts in the restaurant's rating.
// It keeps no chair: a party member on its way out may have been given one by the others'
// table search, and the chair would stay taken by a guest long gone.
void UnitCustomer::report_visit() {
    if (Firm* f = get_firm()) {
        // get_satisfaction() weighs the restaurant's service rating, so the rating is recalculated
        // before the customer's score is taken.
        f->calc_service_rating();
        f->add_satisfaction(get_satisfaction());
    }
    release_seat();
    // The unit is only marked here and still exists afterwards, which leave_event() needs to
    // finish the task.
    flags |= FLAG_DELETE;
}
