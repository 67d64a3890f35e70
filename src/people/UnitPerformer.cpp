// The performer's tasks: to its spot on the stage (changing storeys first when the stage
// stands on another), then its member's custom animation again and again; a performer that
// cannot reach its spot strolls a little and lets the stage go.
#include "people/UnitPerformer.h"

#include "interior/Floor.h"
#include "interior/FloorArray.h"
#include "item/ItemArray.h"
#include "item/ItemStage.h"
#include "item/PerfGRes.h"
#include "item/PerformGroup.h"
#include "item/PerformGroupArray.h"
#include "people/StaffFloorChange.h"

namespace {
// Moves a performer through its stage task as a small step machine. perform_process starts the
// work of the current step, by an order, an animation or a pushed floor-change task, and
// perform_event picks the next step from the result. The normal path is start, go to the stage,
// then perform without end; a failure on the way leads to a stroll, the release of the stage and
// the end of the task. use_item_3 holds the stage whose user slot the performer has taken.
UnitPerformer& performer(Unit& u) {
    return *u.as_performer();
}

// The entries stand in the order of the task numbers, 25 then 26, and each lists begin, process,
// event and end.
constexpr UnitTaskHandlers PERFORMER_TASKS[2] = {
    {[](Unit& u) { performer(u).perform_begin(); }, [](Unit& u) { performer(u).perform_process(); },
     [](Unit& u, int16_t ok) { performer(u).perform_event(ok); }, [](Unit& u) { performer(u).perform_end(); }},
    PERFORMER_GO_FLOOR_TASK,
};
constexpr UnitTaskTable PERFORMER_TASK_TABLE{UnitPerformer::TASK_PERFORM, 2, PERFORMER_TASKS,
                                             UnitPerformer::TASK_PERFORM};
} // namespace

const UnitTaskTable* UnitPerformer::task_table() const {
    return &PERFORMER_TASK_TABLE;
}

PerformGroup* UnitPerformer::get_group() const {
    return perform_group_array.get(perform_group);
}

const PerformGroupUnit* UnitPerformer::get_person() const {
    return perform_group_res.get_unit(person);
}

void UnitPerformer::release_stage() {
    // The stage may have left the item array by now, so its slot is given back only if the item is
    // still found; the number is cleared either way.
    if (item_array.get(use_item_3)) set_item_user(use_item_3, false, 0);
    use_item_3 = 0;
}

void UnitPerformer::perform_begin() {
    task.task_step = task.task_prev_step = STEP_START;
}

void UnitPerformer::perform_process() {
    switch (task.task_step) {
    case STEP_START:
        return task_event(1);
    case STEP_GO_STAGE: {
        const PerformGroup* group = get_group();
        ItemStage* stage = group ? group->get_stage() : nullptr;
        const PerformGroupUnit* member = get_person();
        if (!stage || !member) return task_event(0);
        int32_t x = 0, y = 0, z = 0, dir8 = 0;
        stage->get_member_place(*member, x, y, z, dir8);
        // Runs again after the stairs, so the slot is taken only when the stage is a new one, and
        // the old stage's slot is given back first.
        if (use_item_3 != stage->recno) {
            release_stage();
            use_item_3 = stage->recno;
            set_item_user(stage->recno, true, -1);
        }
        if (stage->floor == floor_recno) {
            task.task_state = WALKING;
            order_facing.set_dir8(dir8);
            if (!set_order(UnitOrder(UnitOrder::MOVE, 0, x, y, 1))) task_event(0);
            return;
        }
        // Storey 0 means that the stage's floor could not be matched to a storey, which counts as
        // a failed walk.
        const int32_t storey = staff_floor_change::storey_of(get_firm(), stage->floor);
        if (!storey) return task_event(0);
        // Set before the task is pushed, so that perform_event can tell the return from the stairs
        // from the end of the walk to the spot.
        task.task_state = VIA_STAIRS;
        push_task(0);
        set_task(TASK_GO_FLOOR, int16_t(storey));
        return;
    }
    case STEP_PERFORM: {
        const PerformGroupUnit* member = get_person();
        // A failure reported here does not leave the step, since perform_event keeps STEP_PERFORM
        // whatever the result.
        if (!member || !start_custom_animation(member->anim_group)) task_event(0);
        return;
    }
    case STEP_STROLL: {
        const Floor* f = get_floor();
        int32_t x = 0, y = 0;
        if (!f || !f->find_random_free_location(x, y, -1) || !set_order(UnitOrder(UnitOrder::MOVE, 0, x, y, 0)))
            task_event(0);
        return;
    }
    case STEP_RELEASE:
        release_stage();
        return task_event(1);
    default:
        return;
    }
}

void UnitPerformer::perform_event(int32_t ok) {
    int32_t& step = task.task_step;
    switch (step) {
    case STEP_START:
        if (ok) step = STEP_GO_STAGE;
        return;
    // After the stairs the step stays as it is, and the next pass finds the stage on its own floor
    // and orders the walk. Only a completed walk leads to STEP_PERFORM.
    case STEP_GO_STAGE:
        // Back from the stairs: the walk to the spot is planned again from here.
        if (!ok)
            step = STEP_STROLL;
        else if (task.task_state != VIA_STAIRS)
            step = STEP_PERFORM;
        return;
    case STEP_PERFORM:
        return; // the group plays again, or is tried again
    // The result does not matter: even a stroll that could not start goes on to the release.
    case STEP_STROLL:
        step = STEP_RELEASE;
        return;
    case STEP_RELEASE:
        if (ok) finish_task(1);
        return;
    default:
        return;
    }
}

void UnitPerformer::perform_end() {
    // Also covers a task that ends before STEP_RELEASE, as a performance does, since that step is
    // never left from within.
    release_stage();
}
