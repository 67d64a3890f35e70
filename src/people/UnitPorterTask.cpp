// The kitchen porter's working life: the main task chooses a job each pass (deliver food up
// the lifts, wash dishes, or nothing), and runs it as a stacked task; the washing task takes a
// share of the dirty dishes to a free washing place, and the delivery task takes the listed
// dishes at a kitchen counter and puts them into a food lift.
#include "people/UnitPorter.h"

#include "core/Misc.h"
#include "firm/Firm.h"
#include "food/FoodLift.h"
#include "food/FoodLiftArray.h"
#include "game/GameTime.h"
#include "interior/Floor.h"
#include "interior/FloorArray.h"
#include "interior/Room.h"
#include "interior/RoomArray.h"
#include "item/ItemArray.h"
#include "item/ItemFoodLift.h"
#include "people/StaffFloorChange.h"
#include "unit/UnitOrder.h"

#include <algorithm>
#include <vector>

namespace {
constexpr int32_t PUT_DOWN_AT_ONCE = 10;
// The user slot a porter takes at a TYPE_COUNTER item. is_free_counter() tests the same slot that
// take_food() then claims.
constexpr int32_t COUNTER_SLOT = 1;
constexpr int16_t TYPE_BAR = 19, TYPE_COUNTER = 12;

// The cast is not checked at run time. It holds because these handlers are reached through the
// table that UnitPorter itself returns from task_table().
UnitPorter& porter(Unit& u) {
    return static_cast<UnitPorter&>(u);
}
// The task table holds plain functions taking a Unit, so this one and those below only pass the
// call on to the porter's method.
void on_main_begin(Unit& u) {
    porter(u).main_begin();
}
void on_main_process(Unit& u) {
    porter(u).main_process();
}
void on_main_event(Unit& u, int16_t ok) {
    porter(u).main_event(ok);
}
void on_wash_begin(Unit& u) {
    porter(u).wash_begin();
}
void on_wash_process(Unit& u) {
    porter(u).wash_process();
}
void on_wash_event(Unit& u, int16_t ok) {
    porter(u).wash_event(ok);
}
void on_wash_end(Unit& u) {
    porter(u).wash_end();
}
void on_deliver_begin(Unit& u) {
    porter(u).deliver_begin();
}
void on_deliver_process(Unit& u) {
    porter(u).deliver_process();
}
void on_deliver_event(Unit& u, int16_t ok) {
    porter(u).deliver_event(ok);
}
void on_deliver_end(Unit& u) {
    porter(u).deliver_end();
}

// Sends the porter to the item's x1, y1 corner. False means the order was refused; the caller must
// then raise task_event(0) itself, or the step would wait for an event that does not come.
bool order_at(Unit& u, int32_t order_id, const Item& at, int16_t param) {
    return u.set_order(UnitOrder(order_id, at.recno, at.x1, at.y1, param)) != 0;
}

bool is_free_counter(Item& it) {
    // A bar must be free as a whole (-1). A counter needs only slot 1 free, and so must have at
    // least two slots.
    return (it.item_type == TYPE_BAR && !it.is_occupied(-1)) ||
           (it.item_type == TYPE_COUNTER && int32_t(it.user_slots.size()) > COUNTER_SLOT &&
            !it.is_occupied(COUNTER_SLOT));
}

// Of the kept candidates, the remembered one when it is there, else one at random (and the
// memory is forgotten).
Item* pick(const std::vector<Item*>& kept, int32_t& remembered) {
    // With no candidates the remembered number is kept, so a place that is busy just now can be
    // preferred again later.
    if (kept.empty()) return nullptr;
    for (Item* it : kept)
        if (remembered && it->recno == remembered) return it;
    remembered = 0;
    // The draw counts from 1 and the vector from 0: with three candidates a draw of 3 gives index
    // 2.
    return kept[size_t(misc.random_range(1, int32_t(kept.size())) - 1)];
}
} // namespace

// The rows follow the task numbers from TASK_MAIN on: 15 main, 16 wash, 17 deliver, 18 change of
// storey. A new task must keep this order and raise the count of 4 here, in TASK_TABLE and in
// get_task_count(). Washing and delivery have an end handler to give back what they hold; the main
// task holds nothing itself.
const UnitTaskHandlers UnitPorter::TASKS[4] = {
    {&on_main_begin, &on_main_process, &on_main_event, nullptr, nullptr, nullptr},
    {&on_wash_begin, &on_wash_process, &on_wash_event, &on_wash_end, nullptr, nullptr},
    {&on_deliver_begin, &on_deliver_process, &on_deliver_event, &on_deliver_end, nullptr, nullptr},
    PORTER_GO_FLOOR_TASK,
};
const UnitTaskTable UnitPorter::TASK_TABLE{TASK_MAIN, 4, TASKS, TASK_MAIN};

// ---- helpers ----

void UnitPorter::go_to_storey(int32_t storey) {
    // The running task is kept beneath the walk and gets its event when the walk ends. Its step is
    // unchanged, and `task_state` tells its event handler that it was a change of storey.
    push_task(0);
    set_task(TASK_GO_FLOOR, int16_t(storey));
}

void UnitPorter::release_used_item() {
    // The item may have been removed meanwhile, so it is looked up before its user mark is
    // cleared. The number is forgotten in either case.
    if (item_array.get(use_item_3)) set_item_user(use_item_3, false, 0);
    use_item_3 = 0;
}

void UnitPorter::put_down_all() {
    release_hand('l', -PUT_DOWN_AT_ONCE, false);
    release_hand('r', -PUT_DOWN_AT_ONCE, false);
}

// Off to a free spot of its work room (or anywhere outside the rooms), out of the way.
void UnitPorter::step_aside() {
    const Floor* floor = get_floor();
    // The room's position on this floor, from 1. It stays 0, meaning outside the rooms, when the
    // work room is missing or on another storey.
    int32_t room = 0;
    if (const Room* work = room_array.get(get_work_room()); floor && work && work->floor_recno == floor_recno)
        for (int32_t n = 1; n <= floor->room_count() && !room; ++n)
            if (floor->get_room(n) == work) room = n;
    int32_t x = 0, y = 0;
    // With no free spot or a refused order the event is raised here. Both tasks go on to their
    // release step whatever the result, so a failed step aside does not hold them up.
    if (!floor || !floor->find_random_free_location(x, y, room) ||
        !set_order(UnitOrder(UnitOrder::MOVE, 0, x, y, 0)))
        task_event(0);
}

// ---- the main task ----

void UnitPorter::main_begin() {
    task.task_step = task.task_prev_step = STEP_CHOOSE;
}

// Choosing and finishing raise their event at once. The two jobs are pushed on top instead, and
// the main task hears of them only when they end.
void UnitPorter::main_process() {
    switch (task.task_step) {
    case STEP_CHOOSE:
    case STEP_DONE:
        task_event(1);
        break;
    case STEP_DELIVER:
        push_task(0);
        set_task(TASK_DELIVER, 0);
        break;
    case STEP_WASH:
        push_task(0);
        set_task(TASK_WASH, 0);
        break;
    default:
        break;
    }
}

void UnitPorter::main_event(int16_t ok) {
    switch (task.task_step) {
    case STEP_CHOOSE:
        if (ok)
            choose_job();
        else
            task.task_step = STEP_DONE;
        break;
    case STEP_DELIVER:
    case STEP_WASH:
        // The job's result is not looked at: a failed job ends the pass just as a finished one
        // does, and the next pass chooses anew.
        task.task_step = STEP_DONE;
        break;
    case STEP_DONE:
        finish_task(ok ? 1 : 0);
        break;
    default:
        break;
    }
}

void UnitPorter::choose_job() {
    // A pass broken off before its delivery started leaves its list behind: start afresh, so
    // no order is listed twice.
    purge_carried_orders(false);
    // The capacity follows the present skill. It has to be set after the old list is emptied and
    // before the collecting, which stops at `carry_capacity`.
    set_carry_capacity(capacity_for_skill(skill));
    std::vector<FoodOrder*> list;
    collect_deliverable_orders(list);
    bool deliver = false;
    if (!list.empty()) {
        // A full load goes at once. A smaller one waits until its longest-ready dish has stood for
        // the delay. With a capacity of 3, a delay of 5 and two dishes ready for 4 and 1 minutes,
        // the porter does not deliver yet; a minute later it does.
        if (int32_t(list.size()) >= carry_capacity) {
            deliver = true;
        } else {
            float earliest = list.front()->ready_at;
            for (const FoodOrder* o : list)
                earliest = std::min(earliest, float(o->ready_at));
            deliver = game_time.get_elapsed_minutes(earliest) >= delivery_delay();
        }
    }
    const Firm* firm = get_firm();
    // `tableware_count` is the restaurant's pile of dirty dishes; one is enough to make washing a
    // choice.
    bool wash = firm && firm->tableware_count > 0;
    // The setting only takes a job away. A porter set to deliver only, with no load due, ends the
    // pass without work even if dishes are dirty.
    if (job_mode == JOB_WASH_ONLY) deliver = false;
    if (job_mode == JOB_DELIVER_ONLY) wash = false;
    // When both jobs are due the draw decides, so neither one keeps the other from being done.
    if (deliver && wash)
        task.task_step = misc.random(2) ? STEP_DELIVER : STEP_WASH;
    else
        task.task_step = deliver ? STEP_DELIVER : wash ? STEP_WASH : STEP_DONE;
    // Orders are listed only once delivery is chosen. Listing marks them with this porter, and
    // collect_deliverable_orders() makes other porters pass over marked orders.
    if (task.task_step == STEP_DELIVER)
        for (const FoodOrder* o : list)
            add_carried_order(o->id, o->ordered_at);
}

// ---- the washing task ----

void UnitPorter::wash_begin() {
    task.task_step = STEP_WASH_START;
}

void UnitPorter::wash_process() {
    switch (task.task_step) {
    case STEP_WASH_START: {
        const Firm* firm = get_firm();
        // With a clean pile, or no restaurant, the event fails and the task goes to its end
        // without looking for a washing place.
        task_event(firm && firm->tableware_count > 0 ? 1 : 0);
        break;
    }
    case STEP_WASH_PLACE:
        choose_wash_place();
        break;
    case STEP_WASH_ASIDE:
        step_aside();
        break;
    case STEP_WASH_RELEASE:
        release_used_item();
        task_event(1);
        break;
    default:
        break;
    }
}

// Looks through the kitchens for free washing places, keeps those of the highest priority, and
// either claims one and starts the wash or first goes to its storey. The result is left in
// `task_state` before any event is raised, because wash_event() reads it there.
void UnitPorter::choose_wash_place() {
    Firm* firm = get_firm();
    std::vector<Item*> kept;
    int32_t best = -1;
    // Storeys are searched from the top down until one has given a place above priority 0. `best`
    // starts at -1 so that a place on another storey, priority 0, still counts as found.
    for (int32_t storey = firm ? firm->floors.count : 0; storey >= 1 && best <= 0; --storey) {
        const Floor* floor = firm->get_floor(storey);
        for (int32_t r = floor ? floor->room_count() : 0; r >= 1; --r) {
            const Room* room = floor->get_room(r);
            if (!room || room->kind != ROOM_KITCHEN) continue;
            for (int32_t n = room->item_count(); n >= 1; --n) {
                Item* it = room->get_item(n);
                // A place with any user is passed over, whether sink or dishwasher.
                if (!it || (it->item_type != TYPE_SINK && it->item_type != TYPE_DISHWASHER) || it->is_occupied(-1))
                    continue;
                // A dishwasher comes first only while no place is remembered; otherwise nearness
                // decides: same room 2, same storey 1, elsewhere 0. For a porter on storey 2 with
                // a remembered place, a free sink on storey 3 gets 0 and is kept, then one in
                // another kitchen of storey 2 gets 1 and replaces it. Storey 1 is then not
                // searched.
                const int32_t priority = !preferred_wash_item && it->item_type == TYPE_DISHWASHER ? 3
                                         : floor->recno == floor_recno && r == room_recno          ? 2
                                         : it->floor == floor_recno                                ? 1
                                                                                                   : 0;
                // A better place throws out all kept before it; equal ones gather for pick() to
                // choose from.
                if (priority > best) kept.clear(), best = priority;
                if (priority == best) kept.push_back(it);
            }
            // Priority 2 or 3 ends the search after this room, so the remaining rooms of the
            // storey are not looked at.
            if (best > 1) break;
        }
    }
    Item* place = pick(kept, preferred_wash_item);
    // Asked again although the start step did so: other porters may have emptied the pile since,
    // for instance during a walk to another storey.
    if (!firm || firm->tableware_count <= 0) {
        task.task_state = WASH_NOTHING_DIRTY;
        task_event(0);
        return;
    }
    if (!place) {
        task.task_state = WASH_NO_PLACE;
        task_event(0);
        return;
    }
    // Nothing is claimed yet. After the walk this step runs again and chooses afresh, as the place
    // may have been taken meanwhile.
    if (place->floor != floor_recno) {
        task.task_state = WASH_OTHER_STOREY;
        go_to_storey(staff_floor_change::storey_of(firm, place->floor));
        return;
    }
    // `use_item_3` is what release_used_item() later frees, so it must be set together with the
    // user mark. The place is also remembered for the next wash.
    use_item_3 = place->recno;
    preferred_wash_item = place->recno;
    set_item_user(place->recno, true, -1);
    const bool dishwasher = place->item_type == TYPE_DISHWASHER;
    const int32_t cycles = get_wash_cycles(dishwasher);
    // At most what lies on the pile, and not below 0: a share of 12 with 5 dirty dishes takes 5.
    const int32_t n = std::clamp<int32_t>(get_wash_count(dishwasher), 0, firm->tableware_count);
    washing_count = int16_t(n);
    // The dishes leave the pile at the start, so another porter cannot take the same ones. Until
    // the wash is done `washing_count` holds them, and a failed or broken-off wash puts them back
    // from there.
    firm->tableware_count = int16_t(firm->tableware_count - n);
    // Set before the order is given, because a refused order raises the event straight away and
    // wash_event() must then return the dishes.
    task.task_state = WASH_WASHING;
    // The cycles travel as the order's 16-bit parameter, so a figure above 32767 is cut to that.
    if (!order_at(*this, dishwasher ? ORDER_DISHWASHER : ORDER_WASH_BY_HAND, *place,
                  int16_t(std::clamp<int32_t>(cycles, INT16_MIN, INT16_MAX))))
        task_event(0);
}

void UnitPorter::wash_event(int16_t ok) {
    UnitTaskRecord& t = task;
    // With nothing to wash the porter leaves its spot only when FLAG_STEP_ASIDE is set; otherwise
    // it goes straight to the release step.
    const auto after_nothing = [&] {
        t.task_step = (flags & FLAG_STEP_ASIDE) ? STEP_WASH_ASIDE : STEP_WASH_RELEASE;
    };
    switch (t.task_step) {
    case STEP_WASH_START:
        if (ok)
            t.task_step = STEP_WASH_PLACE;
        else
            after_nothing();
        break;
    case STEP_WASH_PLACE:
        if (ok) {
            if (t.task_state == WASH_OTHER_STOREY) break; // arrived: choose again there
            // The washed dishes are gone from the pile for good. Without this zero wash_end()
            // would put them back as dirty.
            washing_count = 0;
            t.task_step = STEP_WASH_RELEASE;
            break;
        }
        switch (t.task_state) {
        case WASH_NO_PLACE:
        case WASH_OTHER_STOREY:
            // A place that could not be found or reached is forgotten, so the next search is not
            // tied to it and may prefer a dishwasher again.
            preferred_wash_item = 0;
            t.task_step = STEP_WASH_ASIDE;
            break;
        case WASH_WASHING:
            preferred_wash_item = 0;
            // The share goes back on the pile: 12 dishes less a share of 5 left 7, and now there
            // are 12 again. The count is then cleared so that wash_end() does not add the same 5 a
            // second time.
            if (Firm* firm = get_firm()) firm->tableware_count = int16_t(firm->tableware_count + washing_count);
            washing_count = 0;
            t.task_step = STEP_WASH_ASIDE;
            break;
        case WASH_NOTHING_DIRTY:
            after_nothing();
            break;
        default:
            break;
        }
        break;
    case STEP_WASH_ASIDE:
        // Whether or not the walk aside worked, the place must still be released.
        t.task_step = STEP_WASH_RELEASE;
        break;
    case STEP_WASH_RELEASE:
        if (ok) finish_task(1);
        break;
    default:
        break;
    }
}

// Clears up however the task ends. After a finished or failed wash `washing_count` is already 0
// and nothing is added; if the task is broken off in the middle of a wash, the dishes still held
// return to the pile.
void UnitPorter::wash_end() {
    release_used_item();
    put_down_all();
    if (Firm* firm = get_firm()) firm->tableware_count = int16_t(firm->tableware_count + washing_count);
    washing_count = 0;
}

// ---- the delivery task ----

void UnitPorter::deliver_begin() {
    task.task_step = STEP_DELIVER_START;
}

void UnitPorter::deliver_process() {
    switch (task.task_step) {
    case STEP_DELIVER_START:
        task_event(1);
        break;
    case STEP_TAKE_FOOD:
        take_food();
        break;
    case STEP_INTO_LIFT:
        put_into_lift();
        break;
    case STEP_DELIVER_ASIDE:
        step_aside();
        break;
    case STEP_DELIVER_RELEASE:
        // The same method is the task's end handler. Running it twice does no harm: after the
        // first time no item is claimed and the list is empty.
        deliver_end();
        task_event(1);
        break;
    default:
        break;
    }
}

void UnitPorter::take_food() {
    // Set first, so that leaving early with no dish to take is read as such by deliver_event().
    task.task_state = TAKE_NOTHING;
    // Orders may have gone since they were listed; their entries are dropped before one is chosen.
    purge_carried_orders(true);
    CarryEntry* e = find_carried_order(CarryEntry::LISTED, false);
    const FoodOrder* o = e ? e->get_order() : nullptr;
    if (!o) {
        task_event(0);
        return;
    }
    e->state = CarryEntry::FETCHING;
    const Room* kitchen = room_array.get(o->kitchen_room);
    if (kitchen && kitchen->floor_recno != floor_recno && kitchen->kind == ROOM_KITCHEN) {
        task.task_state = TAKE_OTHER_STOREY;
        go_to_storey(staff_floor_change::storey_of(get_firm(), kitchen->floor_recno));
        return;
    }
    // Counters in the room it stands in come before those of the floor's other kitchens.
    std::vector<Item*> here, elsewhere;
    // A counter is used only if a kitchen or serving room of this floor also has a part of a food
    // lift, since the dishes taken here have to go into one.
    bool lift_seen = false;
    const Floor* floor = get_floor();
    for (int32_t r = floor ? floor->room_count() : 0; r >= 1; --r) {
        const Room* room = floor->get_room(r);
        if (!room || (room->kind != ROOM_KITCHEN && room->kind != ROOM_SERVING)) continue;
        for (int32_t n = room->item_count(); n >= 1; --n) {
            Item* it = room->get_item(n);
            if (!it) continue;
            if (it->as_food_lift()) lift_seen = true;
            // `r` is the room's position on the floor, the same numbering as `room_recno`.
            if (is_free_counter(*it)) (r == room_recno ? here : elsewhere).push_back(it);
        }
    }
    // The remembered counter counts only within the chosen group: if it is in another room while a
    // counter here is free, pick() forgets it. When no lift was seen pick() is not called and the
    // memory stays.
    Item* counter = lift_seen ? pick(here.empty() ? elsewhere : here, last_counter_item) : nullptr;
    if (!counter) {
        task.task_state = TAKE_NO_COUNTER;
        task_event(0);
        return;
    }
    use_item_3 = counter->recno;
    // The slot claimed is the one is_free_counter() found free: slot 1 at a counter, the whole
    // item at a bar.
    set_item_user(counter->recno, true, counter->item_type == TYPE_COUNTER ? COUNTER_SLOT : -1);
    last_counter_item = counter->recno;
    // As in the washing task, the state comes before the order, so that a refusal is handled as a
    // failed walk to this counter.
    task.task_state = TAKE_AT_COUNTER;
    if (!order_at(*this, ORDER_TAKE_FOOD, *counter, 0)) task_event(0);
}

void UnitPorter::put_into_lift() {
    purge_carried_orders(true);
    CarryEntry* e = find_carried_order(CarryEntry::TAKEN, false);
    const FoodOrder* o = e ? e->get_order() : nullptr;
    if (!o) {
        task.task_state = LIFT_NONE;
        task_event(0);
        return;
    }
    // Marks the one dish handed in by this order; food_in_lift() looks for this state to know
    // which it was.
    e->state = CarryEntry::SERVING;
    const Floor* floor = get_floor();
    // A lift has parts on several storeys, and the porter can use only one on its own. A missing
    // lift counts as having no parts and gives null.
    const auto part_here = [&](const FoodLift* lift) -> Item* {
        for (int32_t n = lift ? int32_t(lift->items.size()) : 0; n >= 1; --n)
            if (ItemFoodLift* part = lift->get_item(n); part && part->floor == floor_recno) return part;
        return nullptr;
    };
    Item* target = nullptr;
    // An order that already has a lift goes into that one only, and the check for a full lift is
    // not made.
    if (o->food_lift) {
        target = part_here(food_lift_array.get(o->food_lift));
    } else if (const Firm* firm = get_firm(); firm && floor) {
        std::vector<Item*> kept;
        for (int32_t n = firm->food_lifts.count; n >= 1; --n) {
            const FoodLift* lift = firm->get_food_lift(n);
            // Lifts of another occupier's floor and lifts with `max_order` open orders are passed
            // over.
            if (!lift || lift->firm != floor->occupier_recno || lift->count_open_orders() >= FoodLift::max_order)
                continue;
            if (Item* part = part_here(lift)) kept.push_back(part);
        }
        target = pick(kept, last_lift_item);
    }
    if (!target) {
        task.task_state = LIFT_NONE;
        task_event(0);
        return;
    }
    // More than a preference: food_in_lift() finds the lift again through this number, so it must
    // be set before the order is given.
    last_lift_item = target->recno;
    task.task_state = LIFT_PUTTING;
    if (!order_at(*this, ORDER_INTO_LIFT, *target, 0)) task_event(0);
}

// Every dish of the list is taken in one go.
void UnitPorter::food_taken() {
    // The counter is given up as soon as the food is taken, so others can use it while the porter
    // walks to the lift.
    release_used_item();
    // The loop below uses get_order() without a null test, so entries that lost their order must
    // be gone before it.
    purge_carried_orders(true);
    if (CarryEntry* e = find_carried_order(CarryEntry::FETCHING, false))
        if (FoodOrder* o = e->get_order()) {
            // The entry and its order change together: TAKEN lets put_into_lift() find the dish,
            // STATE_CARRIED shows on the order that it has left the counter.
            e->state = CarryEntry::TAKEN;
            o->state = FoodOrder::STATE_CARRIED;
        }
    for (int32_t n = 1; n <= carry_count; ++n)
        if (CarryEntry* e = get_carried_order(n, false); e && e->state == CarryEntry::LISTED) {
            e->state = CarryEntry::TAKEN;
            e->get_order()->state = FoodOrder::STATE_CARRIED;
        }
}

// The dish handed in goes with the lift, and as many taken dishes as the lift still holds.
void UnitPorter::food_in_lift() {
    purge_carried_orders(true);
    const Item* part = item_array.get(last_lift_item);
    const ItemFoodLift* lift_part = part ? const_cast<Item*>(part)->as_food_lift() : nullptr;
    const FoodLift* lift = lift_part ? food_lift_array.get(lift_part->food_lift) : nullptr;
    // If the part or its lift is gone, no order is changed; the dishes stay on the list until the
    // release step empties it.
    if (!lift) return;
    for (int32_t n = 1; n <= carry_count; ++n)
        if (carry_list[n - 1].state == CarryEntry::SERVING) {
            if (FoodOrder* o = carry_list[n - 1].get_order()) {
                // The lift number on the order is what records the handover; the entry is then no
                // longer needed.
                o->food_lift = lift->id;
                remove_carried_order(n);
            }
            break;
        }
    // Worked out after the handed-in dish has its lift number. If `max_order` were 6 with 4 open
    // orders, two more taken dishes could go in.
    int32_t room = FoodLift::max_order - lift->count_open_orders();
    // Counting down keeps the positions still to be visited unaffected when an entry is removed.
    for (int32_t n = carry_count; n >= 1 && room > 0; --n) {
        if (carry_list[n - 1].state != CarryEntry::TAKEN) continue;
        // The order is fetched before the removal, because afterwards the entry can no longer lead
        // to it. An entry without an order is dropped and uses no room.
        FoodOrder* o = carry_list[n - 1].get_order();
        remove_carried_order(n);
        if (!o) continue;
        o->food_lift = lift->id;
        --room;
    }
}

void UnitPorter::deliver_event(int16_t ok) {
    UnitTaskRecord& t = task;
    // `task_flag` counts failures at the lift; any success clears it, so only failures in a row
    // add up.
    if (ok) t.task_flag = 0;
    switch (t.task_step) {
    case STEP_DELIVER_START:
        if (ok) t.task_step = STEP_TAKE_FOOD;
        break;
    case STEP_TAKE_FOOD:
        if (ok) {
            if (t.task_state == TAKE_OTHER_STOREY) break; // arrived: take it here
            food_taken();
            t.task_step = STEP_INTO_LIFT;
            break;
        }
        switch (t.task_state) {
        case TAKE_OTHER_STOREY:
        case TAKE_AT_COUNTER:
            // The counter could not be reached, so the next delivery is not tied to it.
            last_counter_item = 0;
            t.task_step = STEP_DELIVER_ASIDE;
            break;
        case TAKE_NO_COUNTER:
            t.task_step = STEP_DELIVER_ASIDE;
            break;
        default:
            // Nothing was left to take. The porter steps aside only if its flag asks for it.
            t.task_step = (flags & FLAG_STEP_ASIDE) ? STEP_DELIVER_ASIDE : STEP_DELIVER_RELEASE;
            break;
        }
        break;
    case STEP_INTO_LIFT:
        if (ok) {
            food_in_lift();
            t.task_step = STEP_DELIVER_RELEASE;
        } else if (t.task_state == LIFT_NONE) {
            t.task_step = STEP_DELIVER_ASIDE;
        } else if (++t.task_flag >= RETRIES) {
            last_lift_item = 0;
            t.task_flag = 0;
            t.task_step = STEP_DELIVER_ASIDE;
        }
        break;
    case STEP_DELIVER_ASIDE:
        // The release follows even when the walk aside failed, since the claimed item and the list
        // must be given up.
        t.task_step = STEP_DELIVER_RELEASE;
        break;
    case STEP_DELIVER_RELEASE:
        finish_task(ok ? 1 : 0);
        break;
    default:
        break;
    }
}

void UnitPorter::deliver_end() {
    release_used_item();
    // Dishes not handed over are given up with the list, and the next pass starts with an empty
    // one.
    purge_carried_orders(false);
    put_down_all();
}
