// The task machine: the current task, the stack of up to three held tasks, the role dispatch
// into each role's handler table, and the event scripts' hold on a unit.
#include "unit/UnitTask.h"

#include "interior/Floor.h"
#include "item/Item.h"
#include "item/ItemArray.h"
#include "item/ItemDiningChair.h"
#include "item/ItemDiningTable.h"
#include "item/ItemRes.h"
#include "mesh/Actor.h"
#include "people/UnitCustomer.h"
#include "scene/particle/ParticleEmitterInstance.h"
#include "scene/particle/ParticleEmitterManager.h"
#include "shell/Sys.h"
#include "unit/Unit.h"
#include "view/BaseView.h"

#include <strings.h>

namespace {
// Each name in its fixed-size field, in id order.
constexpr char TASK_NAMES[UNIT_TASK_COUNT][UNIT_TASK_NAME_SIZE] = {
    "UNIT_TASK_UNSET",
    "UNIT_CUSTOMER_TASK_HAVE_MEAL",
    "UNIT_CUSTOMER_TASK_GO_FLOOR",
    "UNIT_CUSTOMER_TASK_ENTER",
    "UNIT_CUSTOMER_TASK_LEAVE",
    "UNIT_CUSTOMER_TASK_SIT_TALK",
    "UNIT_CUSTOMER_TASK_GO_RESTROOM",
    "UNIT_CUSTOMER_TASK_CELEBRATE",
    "DEBUG_CUSTOMER_TASK_HAVE_MEAL",
    "UNIT_CHEF_TASK_COOK",
    "UNIT_CHEF_TASK_PREPARE_FOOD",
    "UNIT_CAPTAIN_TASK_TAKE_ORDER",
    "UNIT_CAPTAIN_TASK_GO_FLOOR",
    "UNIT_SERVER_TASK_SERVE",
    "UNIT_SERVER_TASK_GO_FLOOR",
    "UNIT_KITCHEN_PORTER_TASK_MAIN",
    "UNIT_KITCHEN_PORTER_TASK_WASH_DISH",
    "UNIT_KITCHEN_PORTER_TASK_DELIVER_FOOD",
    "UNIT_KITCHEN_PORTER_TASK_GO_FLOOR",
    "UNIT_RECEPT_TASK_GREETING",
    "UNIT_RECEPT_TASK_GO_FLOOR",
    "UNIT_PLAYER_TASK_WALK_AROUND",
    "UNIT_PLAYER_TASK_SIT_AWHILE",
    "UNIT_PLAYER_TASK_COOK_CONT",
    "UNIT_PLAYER_TASK_PREPARE_FOOD",
    "UNIT_PERFORM_TASK_PERFORM",
    "UNIT_PERFORM_TASK_GO_FLOOR",
};

// The small items standing on tables: class 5, placed on another item ('O').
constexpr int16_t TABLE_ITEM_CLASS = 5;
constexpr char ON_ITEM_LETTER = 'O';

// Edges belong to both rectangles, so items that merely touch on a coordinate overlap: 2..4 and
// 4..6 meet at 4.
bool rects_overlap(const Item& a, const Item& b) {
    return a.x1 <= b.x2 && b.x1 <= a.x2 && a.y1 <= b.y2 && b.y1 <= a.y2;
}

void set_actor_visible(Actor* actor, bool shown) {
    if (actor) actor->visible = shown ? 1 : 0;
}
} // namespace

int32_t unit_task_id_by_name(const char* name) {
    if (!name) return -1;
    // Id 0 is a name like the others, so a caller has to test for -1, not for zero, to learn that
    // nothing matched.
    for (int32_t id = 0; id < UNIT_TASK_COUNT; ++id)
        if (strcasecmp(TASK_NAMES[id], name) == 0) return id;
    return -1;
}

const char* unit_task_name(int32_t id) {
    return id >= 0 && id < UNIT_TASK_COUNT ? TASK_NAMES[id] : nullptr;
}

// ---- the role dispatch ----

void Unit::ensure_default_task() {
    const UnitTaskTable* t = task_table();
    // A unit that has a task keeps it, and a role whose default is 0 is left alone. set_task() has
    // already run the new task's begin handler when this returns.
    if (t && task.task_id == 0 && t->default_task) set_task(t->default_task, 0);
}

void Unit::task_begin() {
    const UnitTaskTable* t = task_table();
    if (const UnitTaskHandlers* h = t ? t->row(task.task_id) : nullptr; h && h->begin) h->begin(*this);
}

void Unit::task_end() {
    const UnitTaskTable* t = task_table();
    if (!t) return;
    // Taken before the handler runs, because a handler that calls finish_task() may pop the stack
    // and so replace the task being ended.
    const int8_t depth = task_stack_depth;
    if (const UnitTaskHandlers* h = t->row(task.task_id); h && h->end) h->end(*this);
    // An end handler that finished its task itself has resumed the task below (the stack is
    // one shorter): that one stays.
    if (task_stack_depth == depth) task.task_id = 0;
}

void Unit::task_process() {
    const UnitTaskTable* t = task_table();
    if (!t) return;
    if (task.task_id == 0) {
        // The held task comes back without an event, and its process handler gets its first turn
        // on the next call.
        if (task_stack_depth > 0) pop_task();
        return;
    }
    if (!task_may_process()) return;
    if (const UnitTaskHandlers* h = t->row(task.task_id); h && h->process) h->process(*this);
}

void Unit::task_event(int32_t ok) {
    const UnitTaskTable* t = task_table();
    if (!t || task.task_id == 0) return;
    // Saved ahead of the handler, which may move task_step on and can still see the step the event
    // found.
    task.task_prev_step = task.task_step;
    if (const UnitTaskHandlers* h = t->row(task.task_id); h && h->event) h->event(*this, int16_t(ok));
}

// ---- the machine ----

int32_t Unit::set_task(int32_t task_id, int16_t state) {
    // The old task and those held under it get their end handlers here, while their records still
    // exist. The new record is filled in before task_begin(), which finds the handler by task_id.
    cancel_task(false);
    task = UnitTaskRecord{};
    task.task_id = task_id;
    task.task_state = state;
    task.task_start_time = int32_t(sys.game_time_ms);
    task_begin();
    return 1;
}

void Unit::push_task(uint8_t arg) {
    // With a full stack nothing happens and the current task stays. Otherwise the caller is left
    // with a blank task, the old one waiting on top of the stack.
    if (task_stack_depth >= TASK_STACK_DEPTH) return;
    task_stack[task_stack_depth++] = task;
    task = UnitTaskRecord{};
    task_push_arg = arg;
}

void Unit::pop_task() {
    if (task_stack_depth <= 0) return;
    task = task_stack[--task_stack_depth];
}

void Unit::finish_task(int8_t event) {
    // The whole record is kept, since the pop below overwrites it.
    last_task = task;
    // During an interruption the top of the stack is the task interrupt_with_order() put away, and
    // resume_after_interrupt() pops it. Popping it here as well would take one level too many, so
    // just the id is cleared.
    if (is_interrupted() || task_stack_depth == 0) {
        task.task_id = 0;
        return;
    }
    pop_task();
    task_event(event);
}

void Unit::end_task() {
    if (task.task_id) task_end();
    while (task_stack_depth > 0) {
        // A held task has to become the current one before it can end, because task_end() looks at
        // task. The last one pushed ends first.
        pop_task();
        if (task.task_id) task_end();
    }
    task = UnitTaskRecord{};
}

int32_t Unit::cancel_task(bool force) {
    head_target[0] = head_target[1] = head_target[2] = 0;
    int32_t r = 2;
    if (task.task_id) {
        end_task();
        r = set_order(rest_order());
    }
    // r is also 2 when there was no task to cancel, and then neither branch runs. After another
    // result, force puts the rest order and a matching pose in place directly; without it the
    // order is left as set_order() made it.
    if (r != 2) {
        if (force) {
            end_door_pass();
            order = rest_order();
            set_action(UnitAction(is_seated() ? UnitAction::SEATED : UnitAction::IDLE, 0, 0, 0), 0);
            r = 2;
        } else {
            skip_task_event = 1;
        }
    }
    return r;
}

// ---- the event scripts' hold ----

int8_t Unit::can_interrupt() {
    // interrupt_with_order() needs a free place on the stack for the current task, and saved_order
    // holds one order, so interruptions can't nest.
    if (task_stack_depth >= TASK_STACK_DEPTH || is_interrupted()) return 0;
    return int8_t(stop_action(rest_order().order_id, true));
}

int32_t Unit::interrupt_with_order(const UnitOrder& new_order) {
    if (task_stack_depth >= TASK_STACK_DEPTH) return 0;
    saved_order = order;
    const int32_t r = set_order(new_order);
    // On refusal the old order is put back. The task is pushed after this test, so there is no
    // stack to undo.
    if (r == 0) {
        order = saved_order;
        return 0;
    }
    push_task(0);
    flags |= FLAG_INTERRUPTED;
    show_table_items(false);
    return r;
}

int32_t Unit::resume_after_interrupt() {
    flags &= uint8_t(~FLAG_INTERRUPTED);
    if (task.task_id) task_end();
    pop_task();
    const int32_t r = set_order(saved_order);
    if (r == 1 && !pending_order.is_real()) skip_task_event = 1;
    show_table_items(true);
    return r;
}

void Unit::show_table_items(bool shown) {
    UnitCustomer* guest = as_customer();
    // Affects customers without a visitor link; the table is found through the chair the guest is
    // using.
    if (!guest || guest->get_visitor_link()) return;
    Item* seat = item_array.get(use_item);
    ItemDiningChair* chair = seat ? seat->as_dining_chair() : nullptr;
    const ItemDiningTable* table = chair ? chair->get_table() : nullptr;
    const Floor* f = get_floor();
    if (!table || !f) return;
    for (int32_t n = 1; n <= f->placed_items.count; ++n) {
        Item* it = f->get_placed_item(n);
        if (!it || it->item_class != TABLE_ITEM_CLASS || !rects_overlap(*it, *table)) continue;
        // The type is checked against 1..type_count before it is looked up, so an item with an
        // unset type is passed over.
        if (it->item_type < 1 || it->item_type > item_res.type_count ||
            item_res.get_item_type(it->item_type)->type_letter != ON_ITEM_LETTER)
            continue;
        set_actor_visible(BaseView::get_actor(it->actor_id), shown);
        // An item's particle effect has an actor of its own, which would stay in view if the
        // item's actor alone were hidden.
        if (ParticleEmitterInstance* e = it->emitter_id ? particle_emitter_manager.get(it->emitter_id) : nullptr)
            set_actor_visible(e->emitter.actor, shown);
    }
}
