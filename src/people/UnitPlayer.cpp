// The avatar's and the scripted characters' tasks that their scripts give them: walking about
// the floor, and sitting a while on a free seat.
#include "people/UnitPlayer.h"

#include "interior/Floor.h"
#include "item/Item.h"
#include "item/ItemArray.h"
#include "item/ItemRef.h"

namespace {
// Runs two of the scripted tasks as step machines: one walk to a random free spot, and a sit on a
// free seat for a given time. The process methods issue the order of the current step or report at
// once through task_event, and the event methods choose the next step. Failures lead to the
// closing step, so both tasks finish with 1 even when nothing could be done. While sitting,
// use_item holds the seat and the seat holds a user slot for this unit; the two must be set and
// cleared together.
constexpr int16_t SEAT_CLASS = 3;

UnitPlayer& avatar(Unit& u) {
    return *u.as_player();
}

// The entries stand in the order of the task numbers 21 to 24, so a new task must keep its place
// in that order.
constexpr UnitTaskHandlers PLAYER_TASKS[4] = {
    {[](Unit& u) { avatar(u).walk_around_begin(); }, [](Unit& u) { avatar(u).walk_around_process(); },
     [](Unit& u, int16_t ok) { avatar(u).walk_around_event(ok); }, [](Unit& u) { avatar(u).walk_around_end(); }},
    {[](Unit& u) { avatar(u).sit_awhile_begin(); }, [](Unit& u) { avatar(u).sit_awhile_process(); },
     [](Unit& u, int16_t ok) { avatar(u).sit_awhile_event(ok); }, [](Unit& u) { avatar(u).sit_awhile_end(); }},
    {[](Unit& u) { avatar(u).cook_cont_begin(); }, [](Unit& u) { avatar(u).cook_cont_process(); },
     [](Unit& u, int16_t ok) { avatar(u).cook_cont_event(ok); }, [](Unit& u) { avatar(u).cook_cont_end(); }},
    {[](Unit& u) { avatar(u).prepare_food_begin(); }, [](Unit& u) { avatar(u).prepare_food_process(); },
     [](Unit& u, int16_t ok) { avatar(u).prepare_food_event(ok); }, [](Unit& u) { avatar(u).prepare_food_end(); }},
};
constexpr UnitTaskTable PLAYER_TASK_TABLE{UnitPlayer::TASK_WALK_AROUND, 4, PLAYER_TASKS, 0};
} // namespace

const UnitTaskTable* UnitPlayer::task_table() const {
    return &PLAYER_TASK_TABLE;
}

// ---- walking about ----

void UnitPlayer::walk_around_begin() {
    task.task_step = task.task_prev_step = STEP_WALK_START;
}

void UnitPlayer::walk_around_process() {
    switch (task.task_step) {
    // The start and closing steps have nothing to wait for and just pass control to
    // walk_around_event.
    case STEP_WALK_START:
    case STEP_WALK_DONE:
        return task_event(1);
    case STEP_WALK: {
        const Floor* f = get_floor();
        int32_t x = 0, y = 0;
        if (!f || !f->find_random_free_location(x, y, -1) || !set_order(UnitOrder(UnitOrder::MOVE, 0, x, y, 0)))
            task_event(0);
        return;
    }
    default:
        return;
    }
}

void UnitPlayer::walk_around_event(int32_t ok) {
    int32_t& step = task.task_step;
    switch (step) {
    case STEP_WALK_START:
        step = ok ? STEP_WALK : STEP_WALK_DONE;
        return;
    case STEP_WALK:
        // One walk is the whole task, and a walk that failed ends it the same way.
        step = STEP_WALK_DONE;
        return;
    default:
        return finish_task(1);
    }
}

void UnitPlayer::walk_around_end() {
    // A result of 2 finishes the task right here; after any other result it is not finished by
    // this call.
    if (set_order(UnitOrder(UnitOrder::STOP, 0, 0, 0, 0)) == 2) finish_task(1);
}

// ---- sitting a while ----

void UnitPlayer::sit_awhile_begin() {
    task.task_step = task.task_prev_step = STEP_SIT_START;
}

void UnitPlayer::sit_awhile_process() {
    switch (task.task_step) {
    case STEP_SIT_START:
        return task_event(1);
    case STEP_SIT_DOWN: {
        // A unit that already uses an item looks for no second seat and goes straight on to the
        // sitting step.
        if (use_item) return task_event(1);
        ItemRef seat;
        if (!find_free_item_on_floor(SEAT_CLASS, 0, floor_recno, seat, true) || !seat.item) return task_event(0);
        // The slot is taken before the order to sit, so a refused order must be undone below.
        seat.item->take_user_slot(recno, -1);
        if (!order_sit(seat, 0)) {
            // Freed only if the slot is still held, as the refused order may have given it up
            // already.
            if (seat.item->find_user_slot(recno) >= 0) seat.item->free_user_slot(recno);
            use_item = 0;
            task_event(0);
        }
        return;
    }
    case STEP_SIT:
        // For this task task_state is the length of the sit, passed on as the order's parameter.
        if (!set_order(UnitOrder(UnitOrder::SIT_AWHILE, 0, 0, 0, task.task_state))) task_event(0);
        return;
    case STEP_STAND_UP:
        if (!order_stand_up()) task_event(0);
        return;
    case STEP_SIT_DONE:
        release_seat_slot();
        return task_event(1);
    default:
        return;
    }
}

void UnitPlayer::release_seat_slot() {
    // The slot is looked up first, so a seat that is gone or no longer lists this unit is left
    // alone, while the number is forgotten in each case.
    if (Item* seat = item_array.get(use_item); seat && seat->find_user_slot(recno) >= 0) seat->free_user_slot(recno);
    use_item = 0;
}

void UnitPlayer::sit_awhile_event(int32_t ok) {
    int32_t& step = task.task_step;
    if (step >= STEP_SIT_START && step < STEP_SIT_DONE) {
        // Relies on the sitting steps being consecutive numbers: success goes 88, 89, 90, 91, 92,
        // and a failure at any of them jumps to 92, where the seat is released.
        step = ok ? step + 1 : int32_t(STEP_SIT_DONE);
        return;
    }
    finish_task(1);
}

void UnitPlayer::sit_awhile_end() {
    // A seated unit gets the SEATED order instead of STOP and keeps its seat and slot; only a unit
    // that is not seated gives them up below.
    if (is_seated()) {
        if (set_order(UnitOrder(UnitOrder::SEATED, 0, 0, 0, 0)) == 2) finish_task(1);
        return;
    }
    if (set_order(UnitOrder(UnitOrder::STOP, 0, 0, 0, 0)) == 2) finish_task(1);
    release_seat_slot();
}
