// The server's working life: look for ready dishes and carry them in batches from a kitchen
// counter or a food lift to the customers' chairs; in quiet moments clear empty places and
// pour water; step aside when there is nothing to do for a while.
#include "people/UnitServer.h"

#include "core/Misc.h"
#include "firm/Firm.h"
#include "food/FoodLift.h"
#include "food/FoodLiftArray.h"
#include "food/FoodOrderArray.h"
#include "food/OpinionArray.h"
#include "game/GameTime.h"
#include "interior/Floor.h"
#include "interior/Room.h"
#include "interior/RoomArray.h"
#include "item/ItemArray.h"
#include "item/ItemDiningChair.h"
#include "item/ItemFoodLift.h"
#include "people/StaffFloorChange.h"
#include "people/UnitCustomer.h"
#include "tables/TuningValue.h"
#include "unit/UnitArray.h"

#include <algorithm>
#include <vector>

namespace {
// The two chair checks below refuse a chair with this bit set, even one this server has reserved.
constexpr uint8_t CHAIR_OUT_OF_USE = 0x02;
constexpr int32_t PUT_DOWN_AT_ONCE = 10;
// Each number names one kind of errand given through `order_item_at`. Taking from a counter and
// taking from a lift are separate orders, though both belong to STEP_TAKE.
constexpr int32_t ORDER_TAKE_FOOD = 41, ORDER_SERVE_FOOD = 42, ORDER_COLLECT_EMPTY_DISH = 43,
                  ORDER_POUR_WATER = 44, ORDER_TAKE_FROM_LIFT = 56;

UnitServer& server(Unit& u) {
    // The cast has no runtime check. It relies on these handlers being installed only in
    // UnitServer's own task table.
    return static_cast<UnitServer&>(u);
}
void on_serve_begin(Unit& u) {
    server(u).serve_begin();
}
void on_serve_process(Unit& u) {
    server(u).serve_process();
}
void on_serve_event(Unit& u, int16_t ok) {
    server(u).serve_event(ok);
}
void on_serve_end(Unit& u) {
    server(u).serve_end();
}

// Null stands both for an item that is gone and for one that is not a dining chair, so callers
// test a single pointer.
ItemDiningChair* chair_at(int32_t item_recno) {
    Item* item = item_array.get(item_recno);
    return item ? item->as_dining_chair() : nullptr;
}

// An order that names a lift no longer in the array counts as not waiting in a lift; its kitchen
// room then decides where it is picked up.
bool waits_in_lift(const FoodOrder& o) {
    return o.food_lift && food_lift_array.get(o.food_lift);
}

// Gives 0 when the item is gone, which the travel steps read as having no destination.
int32_t floor_of_item(int32_t item_recno) {
    const Item* item = item_array.get(item_recno);
    return item ? item->floor : 0;
}

// True when the unit accepts the order. Callers that get false must raise the failing event
// themselves, or the step would wait for an order that was not given.
bool order_item_at(Unit& u, int32_t order_id, const Item& at) {
    return u.set_order(UnitOrder(order_id, at.recno, at.x1, at.y1, 0)) != 0;
}
} // namespace

// Each row holds begin, process, event and end, then the two role hooks, which the serve task
// leaves empty. The rows must stay in the order of the task numbers: 13 first, then 14.
const UnitTaskHandlers UnitServer::TASKS[2] = {
    {&on_serve_begin, &on_serve_process, &on_serve_event, &on_serve_end, nullptr, nullptr},
    SERVER_GO_FLOOR_TASK,
};
const UnitTaskTable UnitServer::TASK_TABLE{TASK_SERVE, 2, TASKS, TASK_SERVE};

float UnitServer::delivery_delay_minutes = -1;

float UnitServer::delivery_delay() {
    if (delivery_delay_minutes < 0) delivery_delay_minutes = tuning_real("USERVER", "DelivDel");
    return delivery_delay_minutes;
}

// ---- helpers ----

void UnitServer::go_to_storey(int32_t storey) {
    // The serve task is pushed before the new task is set, so that its step is kept during the
    // trip. A step that calls this raises no event of its own; the next move of the serve task
    // depends on how the trip ends.
    push_task(0);
    set_task(TASK_GO_FLOOR, int16_t(storey));
}

void UnitServer::release_chair() {
    // The reservation is cleared only while it still carries this server's number, so a claim made
    // since by another server survives. The item number is forgotten either way.
    if (ItemDiningChair* chair = chair_at(use_item_3); chair && chair->reserving_server() == recno)
        chair->reserving_server() = 0;
    use_item_3 = 0;
}

void UnitServer::release_counter() {
    // `use_item_3` holds a counter while food is fetched and a chair while clearing or pouring.
    // The user slot is given back only if this server is found in one.
    if (Item* item = item_array.get(use_item_3); item && item->find_user_slot(recno) >= 0)
        set_item_user(use_item_3, false, 0);
    use_item_3 = 0;
}

void UnitServer::drop_all() {
    purge_carried_orders(false);
    release_hand('r', -PUT_DOWN_AT_ONCE, false);
}

void UnitServer::judge(int32_t customer) {
    // The staff member judged is passed through the shared opinion array, not as an argument, so
    // it has to be set before the opinion is added.
    opinion_array.judged_staff = this;
    opinion_array.add_customer_opinion(customer, SERVICE_OPINION);
}

void UnitServer::mark_served(const FoodOrder& served) {
    Unit* u = unit_array.get_unit(served.customer);
    UnitCustomer* guest = u ? u->as_customer() : nullptr;
    // A customer who has left gets no opinion and has no orders to mark.
    if (!guest) return;
    judge(guest->recno);
    // One delivery marks every order of the same kind for that guest. With two dishes and a
    // beverage ordered, serving either dish sets `served` on both dishes and leaves the beverage
    // alone.
    for (int32_t n = 1; n <= guest->order_count; ++n)
        if (FoodOrder* o = guest->get_item_food_order(n); o && o->is_beverage() == served.is_beverage())
            o->served = 1;
}

bool UnitServer::chair_ready_to_clear(ItemDiningChair*& chair) {
    // The chair is looked up again at each step, because it may be sold, occupied or reserved anew
    // while the server walks. The caller's pointer is filled in even when the answer is false, so
    // it is to be used only after true.
    chair = chair_at(use_item_3);
    return chair && !(chair->state_flags & CHAIR_OUT_OF_USE) && chair->reserving_server() == recno &&
           !unit_array.get_unit(chair->seated_unit()) && has_tableware_to_clear(*chair);
}

bool UnitServer::chair_ready_to_pour(ItemDiningChair*& chair) {
    chair = chair_at(use_item_3);
    if (!chair || (chair->state_flags & CHAIR_OUT_OF_USE) || chair->reserving_server() != recno) return false;
    const Unit* sitter = unit_array.get_unit(chair->seated_unit());
    // The reverse of the clearing rule: somebody must be at the chair and already sitting, not
    // merely on the way to it.
    return sitter && sitter->is_seated() && wants_water(*chair);
}

// ---- the task's handlers ----

void UnitServer::serve_begin() {
    task.task_step = task.task_prev_step = STEP_START;
}

void UnitServer::serve_end() {
    purge_carried_orders(false);
    // The reservation is cleared here without `release_chair`, because that would zero
    // `use_item_3` before `release_counter` can use it. The number may name either a chair or a
    // counter when the task ends.
    if (ItemDiningChair* chair = chair_at(use_item_3); chair && chair->reserving_server() == recno)
        chair->reserving_server() = 0;
    release_counter();
    release_hand('r', -PUT_DOWN_AT_ONCE, false);
}

void UnitServer::serve_process() {
    switch (task.task_step) {
    case STEP_START: {
        // The capacity is refitted to the present skill here, where no orders are carried, as
        // resizing the list requires.
        set_carry_capacity(capacity_for_skill(skill));
        Firm* firm = get_firm();
        // An assignment beyond the floors the restaurant has falls back to every storey: storey 4
        // in a house of three becomes 0.
        if (firm && assigned_storey > firm->floors.count) assigned_storey = 0;
        // Starts the idle clock that STEP_LOOK compares with IDLE_MINUTES.
        order_timer = game_time.minutes;
        if (assigned_storey && storey_of_floor(floor_recno) != assigned_storey)
            go_to_storey(assigned_storey);
        else
            task_event(1);
        break;
    }
    case STEP_LOOK: {
        std::vector<FoodOrder*> list;
        collect_servable_orders(list);
        bool carry = false;
        if (!list.empty()) {
            // A full batch leaves at once. A smaller one waits until its oldest dish has been
            // ready for the delivery delay: with room for 3, dishes ready at minutes 100 and 104
            // and a delay of 5, the server sets off at 105.
            if (int32_t(list.size()) >= carry_capacity) {
                carry = true;
            } else {
                float earliest = list.front()->ready_at;
                for (const FoodOrder* o : list)
                    earliest = std::min(earliest, float(o->ready_at));
                carry = game_time.get_elapsed_minutes(earliest) >= delivery_delay();
            }
        }
        if (carry) {
            for (const FoodOrder* o : list)
                add_carried_order(o->id, o->ordered_at);
            // The parameter must be set before the event is raised, since `serve_event` picks the
            // next step from it.
            task.task_state = PARAM_BATCH;
            task_event(1);
            break;
        }
        ItemDiningChair* to_clear = find_chair_to_clear();
        ItemDiningChair* to_pour = nullptr;
        ItemDiningChair* chosen = nullptr;
        bool clearing = false;
        // Work on this floor comes first, clearing before pouring. Another floor is considered
        // only when no dish is waiting, so a batch still inside its delay keeps the server from
        // going away. `to_pour` is filled in by the second test even if its floor differs, and the
        // last branch uses it.
        if (to_clear && to_clear->floor == floor_recno) {
            chosen = to_clear, clearing = true;
        } else if ((to_pour = find_chair_to_pour()) && to_pour->floor == floor_recno) {
            chosen = to_pour;
        } else if (list.empty()) {
            if (to_clear)
                chosen = to_clear, clearing = true;
            else
                chosen = to_pour;
        }
        // Only pouring needs room for a water glass at the place; a chair to clear passes without
        // that test.
        if (chosen && (clearing || chosen->can_put_tableware(SET_WATER))) {
            // The reservation is what the later steps check to see that the chair is still this
            // server's, and `use_item_3` is how they find it.
            chosen->reserving_server() = int16_t(recno);
            use_item_3 = chosen->recno;
            task.task_state = clearing ? PARAM_CLEAR : PARAM_POUR;
            task_event(1);
            break;
        }
        // Without this event the step simply runs again, looking for work until the idle time has
        // passed or the server is asked to step aside.
        if ((flags & FLAG_STEP_ASIDE) || game_time.get_elapsed_minutes(order_timer) > IDLE_MINUTES)
            task_event(0);
        break;
    }
    case STEP_TO_PICKUP:
    case STEP_TO_CUSTOMER: {
        // Where the batch is picked up (the food lift brings lifted dishes to the chair's
        // storey), or where the first dish is served.
        purge_carried_orders(true);
        // The first entry stands for the whole batch when the destination is chosen.
        CarryEntry* first = get_carried_order(1, false);
        const FoodOrder* o = first ? first->get_order() : nullptr;
        const Room* room = o ? room_array.get(o->kitchen_room) : nullptr;
        const int32_t floor = !o ? 0
                              : task.task_step == STEP_TO_CUSTOMER || waits_in_lift(*o)
                                  ? floor_of_item(o->chair)
                              : room ? room->floor_recno
                                     : 0;
        if (!floor) {
            // With no floor to go to, another try would not help. Filling the retry counter makes
            // the event's increment reach 4, past the limit of 3, so the batch is given up at
            // once.
            task.task_flag = RETRIES;
            task_event(0);
            break;
        }
        // The dish goes on the tray before the trip, so it is seen in the hand on the way.
        if (task.task_step == STEP_TO_CUSTOMER) hold_dish(o);
        go_to_storey(storey_of_floor(floor));
        break;
    }
    case STEP_TAKE:
        step_take_process();
        break;
    case STEP_SERVE:
        step_serve_process();
        break;
    case STEP_TO_CLEAR:
    case STEP_TO_POUR: {
        ItemDiningChair* chair = nullptr;
        if (task.task_step == STEP_TO_CLEAR ? chair_ready_to_clear(chair) : chair_ready_to_pour(chair)) {
            go_to_storey(storey_of_floor(chair->floor));
        } else {
            if (task.task_step == STEP_TO_CLEAR) task.task_flag = RETRIES;
            task_event(0);
        }
        break;
    }
    case STEP_CLEAR:
    case STEP_POUR: {
        ItemDiningChair* chair = nullptr;
        const bool clearing = task.task_step == STEP_CLEAR;
        // The chair is checked again after the trip. When the order is accepted the step leaves
        // without an event and waits for the order's outcome; any failure falls through to the
        // failing event.
        if ((clearing ? chair_ready_to_clear(chair) : chair_ready_to_pour(chair)) &&
            chair->floor == floor_recno &&
            order_item_at(*this, clearing ? ORDER_COLLECT_EMPTY_DISH : ORDER_POUR_WATER, *chair))
            break;
        if (clearing) task.task_flag = RETRIES;
        task_event(0);
        break;
    }
    case STEP_ASIDE: {
        const Floor* floor = get_floor();
        int32_t x = 0, y = 0;
        // A server with no free spot to move to raises the event anyway, and STEP_ASIDE leads back
        // to the start whatever the result.
        if (!floor || !floor->find_random_free_location(x, y, 0) ||
            !set_order(UnitOrder(UnitOrder::MOVE, 0, x, y, 0)))
            task_event(0);
        break;
    }
    default:
        break;
    }
}

void UnitServer::step_take_process() {
    // Set first, so that each early failure below reaches the event as a failed fetch, unless a
    // more exact value replaces it.
    task.task_state = PARAM_TAKE_FAILED;
    purge_carried_orders(true);
    // With no entry left to fetch, the step succeeds if anything is carried and fails if the list
    // is empty.
    CarryEntry* e = find_carried_order(CarryEntry::LISTED, false);
    if (!e) {
        task.task_state = carry_count ? PARAM_ALL_IN_HAND : PARAM_NOTHING_CARRIED;
        task_event(carry_count ? 1 : 0);
        return;
    }
    // Marked before the checks that can fail, because the event finds the entry to take or to drop
    // by this state.
    e->state = CarryEntry::FETCHING;
    const FoodOrder* o = e->get_order();
    if (!o) {
        task_event(0);
        return;
    }
    if (waits_in_lift(*o)) {
        const FoodLift* lift = food_lift_array.get(o->food_lift);
        const int32_t seat_floor = floor_of_item(o->chair);
        const ItemFoodLift* part = nullptr;
        // Searches the lift's items from last to first for the one on the customer's floor. The
        // server must already stand on that floor.
        for (int32_t n = int32_t(lift->items.size()); n >= 1 && !part; --n)
            if (const ItemFoodLift* p = lift->get_item(n); p && p->floor == seat_floor) part = p;
        if (!part || part->floor != floor_recno) {
            task_event(0);
            return;
        }
        task.task_state = PARAM_AT_LIFT;
        if (!order_item_at(*this, ORDER_TAKE_FROM_LIFT, *part)) task_event(0);
        return;
    }
    const Room* room = room_array.get(o->kitchen_room);
    if (!room) {
        task_event(0);
        return;
    }
    std::vector<Item*> counters;
    for (int32_t n = 1; n <= room->item_count(); ++n) {
        Item* it = room->get_item(n);
        if (!it) continue;
        // A serving counter must have no user at all, while a kitchen counter needs only its slot
        // 1 to exist and be free.
        if ((it->item_type == TYPE_BAR && !it->is_occupied(-1)) ||
            (it->item_type == TYPE_COUNTER && int32_t(it->user_slots.size()) > COUNTER_SLOT &&
             !it->is_occupied(COUNTER_SLOT)))
            counters.push_back(it);
    }
    if (counters.empty()) {
        task_event(0);
        return;
    }
    // The range includes both ends, so three counters give 1 to 3, and subtracting 1 makes it an
    // index from 0 to 2.
    Item* counter = counters[size_t(misc.random_range(1, int32_t(counters.size())) - 1)];
    use_item_3 = counter->recno;
    // The place is taken before the order is given, which stops another server from choosing it
    // during the walk. PARAM_AT_COUNTER then tells the event that there is a counter to release,
    // also on failure.
    set_item_user(counter->recno, true, counter->item_type == TYPE_COUNTER ? COUNTER_SLOT : -1);
    task.task_state = PARAM_AT_COUNTER;
    if (!order_item_at(*this, ORDER_TAKE_FOOD, *counter)) task_event(0);
}

void UnitServer::step_serve_process() {
    purge_carried_orders(true);
    CarryEntry* first = get_carried_order(1, false);
    FoodOrder* o = first ? first->get_order() : nullptr;
    if (!o) {
        // An empty list is a success with its own parameter, which sends the server back to the
        // start.
        task.task_state = PARAM_NOTHING_TO_SERVE;
        task_event(1);
        return;
    }
    hold_dish(o);
    // The event finds the order just served, or the one to retry, by this state.
    first->state = CarryEntry::SERVING;
    task.task_state = PARAM_SERVING;
    const Item* chair = item_array.get(o->chair);
    if (!chair || chair->floor != floor_recno || !order_item_at(*this, ORDER_SERVE_FOOD, *chair))
        task_event(0);
}

void UnitServer::serve_event(int16_t ok) {
    UnitTaskRecord& t = task;
    // Any success clears the retry count, so only failures in a row add up.
    if (ok) t.task_flag = 0;
    switch (t.task_step) {
    case STEP_START:
        t.task_step = ok ? STEP_LOOK : STEP_ASIDE;
        break;
    case STEP_LOOK:
        if (!ok)
            t.task_step = STEP_ASIDE;
        else if (t.task_state == PARAM_BATCH)
            t.task_step = STEP_TO_PICKUP;
        else if (t.task_state == PARAM_CLEAR)
            t.task_step = STEP_TO_CLEAR;
        else if (t.task_state == PARAM_POUR)
            t.task_step = STEP_TO_POUR;
        break;
    case STEP_TO_PICKUP:
        if (ok) {
            t.task_step = STEP_TAKE;
        } else if (++t.task_flag >= RETRIES) {
            purge_carried_orders(false);
            t.task_flag = 0;
            t.task_step = STEP_ASIDE;
        }
        break;
    case STEP_TAKE:
        if (ok) {
            if (t.task_state == PARAM_ALL_IN_HAND) {
                // Sorting comes before the first entry is read, as that entry decides which dish
                // is held and where the trip goes.
                sort_carried_orders();
                CarryEntry* first = get_carried_order(1, false);
                hold_dish(first ? first->get_order() : nullptr);
                t.task_step = STEP_TO_CUSTOMER;
                break;
            }
            if (t.task_state == PARAM_AT_COUNTER) release_counter();
            purge_carried_orders(true);
            if (CarryEntry* taken = find_carried_order(CarryEntry::FETCHING, false)) {
                FoodOrder* o = taken->get_order();
                taken->state = CarryEntry::TAKEN;
                const bool lifted = o && waits_in_lift(*o);
                const int32_t lift = o ? o->food_lift : 0;
                if (o) o->state = FoodOrder::STATE_CARRIED;
                // One visit takes more than the fetched order. From a lift, the listed orders of
                // that same lift come along: with A and B in lift 2 and C in lift 5, fetching A
                // also takes B. C stays listed, and since the step does not change, STEP_TAKE runs
                // again for it. From a counter, the rest of the list is taken together.
                for (int32_t n = 1; n <= carry_count; ++n) {
                    CarryEntry* e = get_carried_order(n, false);
                    FoodOrder* other = e && e->state == CarryEntry::LISTED ? e->get_order() : nullptr;
                    if (!other || (lifted && other->food_lift != lift)) continue;
                    e->state = CarryEntry::TAKEN;
                    other->state = FoodOrder::STATE_CARRIED;
                }
            }
        } else if (t.task_state == PARAM_NOTHING_CARRIED) {
            drop_all();
            t.task_step = STEP_ASIDE;
        } else {
            if (t.task_state == PARAM_AT_COUNTER) release_counter();
            purge_carried_orders(true);
            // Only the order being fetched is dropped; the others stay and the step runs again for
            // them. The loop stops after the removal because the positions behind it shift.
            for (int32_t n = 1; n <= carry_count; ++n)
                if (carry_list[n - 1].state == CarryEntry::FETCHING) {
                    remove_carried_order(n);
                    break;
                }
            if (carry_count == 0) {
                release_hand('r', -PUT_DOWN_AT_ONCE, false);
                t.task_step = STEP_ASIDE;
            }
        }
        break;
    case STEP_TO_CUSTOMER:
        if (ok) {
            t.task_step = STEP_SERVE;
        } else if (++t.task_flag >= RETRIES) {
            drop_all();
            t.task_flag = 0;
            t.task_step = STEP_ASIDE;
        }
        break;
    case STEP_SERVE: {
        if (ok && t.task_state != PARAM_SERVING) {
            release_hand('r', -PUT_DOWN_AT_ONCE, false);
            t.task_step = STEP_START;
            break;
        }
        // The order may have been cancelled during the walk. The purge then removes its entry,
        // `at` stays 0 and nothing is marked as served.
        purge_carried_orders(true);
        int32_t at = 0;
        for (int32_t n = 1; n <= carry_count && !at; ++n)
            if (carry_list[n - 1].state == CarryEntry::SERVING) at = n;
        if (ok) {
            if (at) {
                if (FoodOrder* o = carry_list[at - 1].get_order()) {
                    o->state = FoodOrder::STATE_AT_TABLE;
                    // Copied before the removal, so that `mark_served` does not depend on what
                    // happens to the order once the server lets go of it.
                    const FoodOrder served = *o;
                    remove_carried_order(at);
                    mark_served(served);
                } else {
                    remove_carried_order(at);
                }
            }
            release_hand('r', -PUT_DOWN_AT_ONCE, false);
        } else if (at) {
            // After a first or second failure the entry goes back to taken and is tried again. The
            // third removes this order alone, and the server carries on with any others.
            if (++t.task_flag < RETRIES) {
                carry_list[at - 1].state = CarryEntry::TAKEN;
            } else {
                t.task_flag = 0;
                remove_carried_order(at);
                if (carry_count == 0) {
                    release_hand('r', -PUT_DOWN_AT_ONCE, false);
                    t.task_step = STEP_ASIDE;
                }
            }
        }
        break;
    }
    case STEP_TO_CLEAR:
    case STEP_TO_POUR:
        if (ok) {
            t.task_step = t.task_step == STEP_TO_CLEAR ? STEP_CLEAR : STEP_POUR;
        } else {
            release_chair();
            t.task_step = STEP_ASIDE;
        }
        break;
    case STEP_CLEAR:
    case STEP_POUR:
        if (ok) {
            // The guest's opinion is added before `release_chair`, which clears the item number
            // needed to find the chair.
            if (t.task_step == STEP_POUR)
                if (ItemDiningChair* chair = chair_at(use_item_3);
                    chair && unit_array.get_unit(chair->seated_unit()))
                    judge(chair->seated_unit());
            release_chair();
            t.task_step = STEP_START;
        } else {
            release_chair();
            t.task_step = STEP_ASIDE;
        }
        break;
    case STEP_ASIDE:
        // Success and failure lead to the same place, so a server that could not step aside still
        // looks for work again.
        t.task_step = STEP_START;
        break;
    default:
        // A step number that is none of the above ends the task instead of leaving it stuck.
        finish_task(ok ? 1 : 0);
        break;
    }
}
