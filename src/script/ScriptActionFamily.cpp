/*
 * Carries out the script built-ins that move and animate people, and tells a waiting script when
 * they are done. execute finds the unit named by argument 1, acts on it and, for many built-ins,
 * hands a result back through ScriptCallArgs. poll is asked later about the same call and reads
 * the unit's present state, so nothing is remembered here between the two.
 */
#include "script/ScriptActionFamily.h"

#include "interior/Floor.h"
#include "interior/Place.h"
#include "item/Item.h"
#include "item/ItemArray.h"
#include "script/ScriptCallArgs.h"
#include "script/ScriptFuncNode.h"
#include "tables/CustAnimRes.h"
#include "unit/Unit.h"
#include "unit/UnitOrder.h"
#include "unit/UnitTask.h"
#include "view/PlaceView.h"

#include <cstdio>
#include <strings.h>

namespace {
bool is(const char* name, const char* builtin) {
    return strcasecmp(name, builtin) == 0;
}

// The orders whose target is an item of the interior: their cell is the item's top-left cell.
bool targets_item(int32_t order_id) {
    static const int32_t IDS[] = {4,  5,  7,  8,  10, 11, 12, 13, 25, 26, 27, 28,
                                  41, 42, 43, 45, 46, 47, 48, 52, 54, 55, 99};
    for (int32_t id : IDS)
        if (id == order_id) return true;
    return false;
}

// A seated unit at rest counts as well; otherwise a wait on someone who stays sitting would not
// end.
bool done(const Unit* unit) {
    return unit->is_order_idle() || unit->is_seated_idle();
}

Floor* shown_floor() {
    Place* place = place_view.get_place();
    return place ? place->floor : nullptr;
}

// The acting unit of argument 1; a number that names no unit is a script error.
Unit* acting_unit(ScriptCallArgs& a, int32_t i = 1) {
    Unit* unit = a.unit(i);
    // If reading the argument has already failed, a second report would just repeat the trouble.
    if (!unit && !a.failed) {
        char what[80];
        std::snprintf(what, sizeof what, "names the unit %d, which does not exist", a.get_int(i));
        a.report(what);
        a.failed = true;
    }
    return unit;
}

void give_order(ScriptCallArgs& a, Unit* unit) {
    const char* name = a.count() >= 2 ? a.get_text(2) : "";
    const int32_t order_id = unit_order_id_by_name(name);
    if (order_id < 0) {
        char what[120];
        // The limit of 60 characters keeps the end of the sentence inside the buffer however long
        // the name is.
        std::snprintf(what, sizeof what, "names the order \"%.60s\", which no order carries", name);
        a.report(what);
        a.set_int(0);
        return;
    }
    UnitOrder order;
    order.order_id = order_id;
    order.target = a.int_or(3, 0);
    order.x = int16_t(a.int_or(4, 0));
    order.y = int16_t(a.int_or(5, 0));
    order.param = int16_t(a.int_or(6, 0));
    // For these orders the cell given in arguments 4 and 5 is overwritten by the item's own.
    if (targets_item(order_id)) {
        ItemRef ref;
        if (const Floor* floor = shown_floor()) floor->get_item_ref(order.target, ref);
        order.x = int16_t(ref.x1);
        order.y = int16_t(ref.y1);
    }
    a.set_int(unit->set_order(order));
}

// Walks the unit to the nearest free spot within 10 cells of the cell.
void walk_to(ScriptCallArgs& a, Unit* unit, int32_t x, int32_t y) {
    // Starts from the requested cell, so with no floor on show the unit is sent there as asked.
    int32_t free_x = x, free_y = y;
    if (const Floor* floor = shown_floor())
        floor->get_best_passable_floor_location(x, y, free_x, free_y, -1, 10, 1);
    UnitOrder order;
    order.order_id = UnitOrder::MOVE;
    order.x = int16_t(free_x);
    order.y = int16_t(free_y);
    a.set_int(unit->set_order(order));
}
} // namespace

void ScriptActionFamily::execute(ScriptFuncNode& call, uint8_t owner_kind, void* owner) {
    ScriptCallArgs a(call, owner_kind, owner);
    const char* name = call.name.text;
    // Accepted without any effect, and without asking for a valid unit.
    if (is(name, "set_action") || is(name, "unset_idle_action") || is(name, "unset_talk_action")) return;
    static const char* const KNOWN[] = {
        "give_order", "give_order_custom", "order_is_finished", "morph_start",  "morph_end",
        "set_task",   "stop_task",         "task_is_finished",  "pause",        "resume",
        "goto_unit",  "goto_item",         "turn_towards_unit", "look_at_unit", "look_at_reset"};
    bool known = false;
    for (const char* k : KNOWN)
        known = known || is(name, k);
    // Leaves before the unit is looked up, so a name outside the list raises no error about its
    // arguments. A new built-in therefore needs an entry in KNOWN as well as a branch below.
    if (!known) return;

    Unit* unit = acting_unit(a);
    if (!unit) {
        a.set_int(0);
        return;
    }
    if (is(name, "give_order")) {
        give_order(a, unit);
    } else if (is(name, "give_order_custom")) {
        const int32_t group = cust_anim_res.find_group(a.get_text(2));
        // If argument 2 could not be read, group means nothing and no animation is started.
        if (!a.failed) a.set_int(unit->start_custom_animation(group));
    } else if (is(name, "order_is_finished")) {
        a.set_int(done(unit) ? 1 : 0);
    } else if (is(name, "morph_start")) {
        unit->start_morphs(1);
    } else if (is(name, "morph_end")) {
        unit->stop_morphs();
    } else if (is(name, "set_task")) {
        const int32_t task = unit_task_id_by_name(a.count() >= 2 ? a.get_text(2) : "");
        if (task < 0) {
            // A task the units do not know would stay in the unit and spoil its saved game.
            if (!a.failed) a.report("names a task that does not exist");
            a.set_int(0);
            return;
        }
        a.set_int(unit->set_task(task, a.int_or(3, 0)));
    } else if (is(name, "stop_task")) {
        unit->end_task();
    } else if (is(name, "task_is_finished")) {
        a.set_int(unit->task.task_id == 0 ? 1 : 0);
    } else if (is(name, "pause")) {
        UnitOrder order;
        // Someone seated gets the sitting idle order, so that the pause suits the pose; resume
        // later lifts the interruption.
        order.order_id = unit->is_seated() ? UnitOrder::SIT_IDLE : UnitOrder::STOP;
        a.set_int(unit->interrupt_with_order(order));
    } else if (is(name, "resume")) {
        unit->resume_after_interrupt();
    } else if (is(name, "goto_unit")) {
        Unit* other = acting_unit(a, 2);
        // Positions are divided by 16 to get floor cells: an x of 168 gives cell 10. The target is
        // the other unit's cell at this moment, and the walk does not follow it if it moves on.
        if (other) walk_to(a, unit, int32_t(other->x / 16), int32_t(other->y / 16));
    } else if (is(name, "goto_item")) {
        const Item* item = item_array.get(a.get_int(2));
        if (item)
            walk_to(a, unit, item->x1, item->y1);
        else if (!a.failed)
            a.report("names an item that does not exist");
    } else if (is(name, "turn_towards_unit")) {
        if (Unit* other = acting_unit(a, 2)) unit->face_unit(other->recno);
    } else if (is(name, "look_at_unit")) {
        if (Unit* other = acting_unit(a, 2)) unit->turn_head_to_unit(other->recno);
    } else if (is(name, "look_at_reset")) {
        unit->head_angle[0] = unit->head_angle[1] = unit->head_angle[2] = 0;
    }
}

// True means the script need not wait any longer. Calls outside the two groups below finish at
// once.
bool ScriptActionFamily::poll(ScriptFuncNode& call, void* owner) {
    const char* name = call.name.text;
    const bool waits_idle = is(name, "give_order") || is(name, "give_order_custom") ||
                            is(name, "order_is_finished") || is(name, "goto_unit") || is(name, "goto_item");
    const bool waits_task = is(name, "set_task");
    if (!waits_idle && !waits_task) return true;
    if (call.child_count() < 1) return true;
    ScriptCallArgs a(call, call.owner_kind, owner);
    const Unit* unit = a.unit(1);
    // A unit that has gone away in the meantime ends the wait, or the script would hang on it.
    if (!unit) return true;
    // Orders and walks wait for the unit to come to rest; set_task waits until the unit has no
    // task, which is id 0.
    return waits_idle ? done(unit) : unit->task.task_id == 0;
}
