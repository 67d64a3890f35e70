// The customer's meal: one step machine from the menu check at the door to heading for the
// exit. Staff meet the customer only through its step and task param (the receptionist at
// step 5, the captain at steps 8 and 12, servers through the food orders it places), so every
// wait here is bounded by a patience phase, the opening hours or the staff.
#include "people/UnitCustomer.h"

#include "core/Misc.h"
#include "firm/Firm.h"
#include "food/FoodOrder.h"
#include "food/OpinionArray.h"
#include "food/Recipe.h"
#include "food/RecipeArray.h"
#include "food/RecipeRes.h"
#include "game/GameTime.h"
#include "game/MessageRes.h"
#include "interior/Floor.h"
#include "interior/FloorArray.h"
#include "item/Item.h"
#include "item/ItemArray.h"
#include "item/ItemDiningChair.h"
#include "item/ItemDiningTable.h"
#include "item/ItemRef.h"
#include "people/UnitServer.h"
#include "tables/BeverageRes.h"
#include "tables/UnitConstants.h"
#include "traffic/Visitor.h"

#include <cstring>
#include <initializer_list>
#include <vector>

namespace {
// Items of this class count as reception desks in the search at STEP_FIND_DESK.
constexpr int16_t DESK_CLASS = 15;
constexpr int32_t ARROW_TYPE = 87, FORK_PROP_TYPE = 88, WAIT_PROP_TYPE = 90;
constexpr int32_t CUSTOMER_SLOT = 0;
constexpr float AFTERNOON_GRACE = 30;
// Moods are added to an eating time above its low twelve bits, so the time itself must stay below
// 0x1000. They are values rather than flags: 0x3000 is also 0x1000 | 0x2000, so at most one mood
// may be added to a time.
constexpr int32_t ATE_MUCH_MOOD = 0x1000, LIKES_MOOD = 0x2000, SATISFIED_MOOD = 0x3000, DISLIKES_MOOD = 0x4000;

void opinion(UnitCustomer& c, std::initializer_list<int32_t> ids) {
    for (int32_t id : ids)
        opinion_array.add_customer_opinion(c.recno, id);
}

// A customer without a firm is treated like one whose firm is closed, which also means f is not
// null wherever this test has passed.
bool firm_admits(const UnitCustomer& c) {
    const Firm* f = c.get_firm();
    return f && f->is_accepting_customers();
}

void post_message(UnitCustomer& c, int32_t type) {
    if (Firm* f = c.get_firm()) message_res.add_firm_message(type, f->recno, f->get_name());
}

// The single customer's flag for each party bit that it keeps itself.
uint8_t own_bit(uint16_t party_bit) {
    // A single customer keeps just these four bits. The others map to 0, so setting or clearing
    // them changes nothing for it, and get_party_flags does not report them.
    switch (party_bit) {
    case UnitCustomer::PARTY_ORDER_WAIT_1:
        return UnitCustomer::MEAL_ORDER_WAIT_1;
    case UnitCustomer::PARTY_ORDER_WAIT_2:
        return UnitCustomer::MEAL_ORDER_WAIT_2;
    case UnitCustomer::PARTY_BILL_WAIT_1:
        return UnitCustomer::MEAL_BILL_WAIT_1;
    case UnitCustomer::PARTY_BILL_WAIT_2:
        return UnitCustomer::MEAL_BILL_WAIT_2;
    default:
        return 0;
    }
}

// The waits for the captain at steps 8 and 12 share their complaint rule.
struct StaffWait {
    // The patience phase whose start time the limits are measured from and whose patience can end
    // the wait.
    int32_t phase;
    // Minutes into the phase after which the first and the second complaint fall due.
    float limit_1, limit_2;
    uint16_t complaint_1, complaint_2;
    // The flag a table mate sets once the captain's business is done for the whole party, which
    // ends this wait too.
    uint16_t party_done;
    int32_t activities;
    // True if the wait also ends when the firm stops admitting customers.
    bool hours_matter;
};
} // namespace

// ---- the party's flag word ----

bool UnitCustomer::in_group() const {
    // Both the mark and the group pointer are needed, because the flag methods below go through
    // visitor and group without testing them again.
    const Visitor* v = get_visitor();
    return v && v->in_group && v->group;
}

uint16_t UnitCustomer::get_party_flags() const {
    // A party shares one word in its group, so a bit set by one member is seen by the rest. A
    // single customer's word is put together from its own meal_flags.
    if (in_group()) return uint16_t(get_visitor()->group->seat_state);
    uint16_t word = 0;
    for (uint16_t bit : {PARTY_ORDER_WAIT_1, PARTY_ORDER_WAIT_2, PARTY_BILL_WAIT_1, PARTY_BILL_WAIT_2})
        if (meal_flags & own_bit(bit)) word |= bit;
    return word;
}

void UnitCustomer::set_party_flag(uint16_t bit) {
    if (in_group())
        get_visitor()->group->seat_state = int16_t(uint16_t(get_visitor()->group->seat_state) | bit);
    else
        meal_flags |= own_bit(bit);
}

void UnitCustomer::clear_party_flag(uint16_t bit) {
    if (in_group())
        get_visitor()->group->seat_state = int16_t(uint16_t(get_visitor()->group->seat_state) & ~bit);
    else
        meal_flags &= uint8_t(~own_bit(bit));
}

// ---- reservations ----

void UnitCustomer::release_desk() {
    // The slot is freed only while this customer still holds it, but use_item_3 is cleared even if
    // the desk item is gone.
    if (Item* desk = item_array.get(use_item_3); desk && desk->find_user_slot(recno) >= 0) desk->free_user_slot(recno);
    use_item_3 = 0;
}

// Undoes what STEP_GET_TABLE took: the chair's seated unit, the table's user slot and the chair's
// user slot. The table is reached through the chair, so use_item has to be valid until the end.
// Each part is given up only if it is held by this customer, so a chair that has passed to someone
// else keeps its new owner.
void UnitCustomer::release_seat(bool keep_use_item) {
    if (Item* seat = item_array.get(use_item)) {
        if (ItemDiningChair* chair = seat->as_dining_chair()) {
            if (chair->seated_unit() == recno) chair->seated_unit() = 0;
            if (ItemDiningTable* table = chair->get_table(); table && table->find_user_slot(recno) >= 0)
                table->free_user_slot(recno);
        }
        if (seat->find_user_slot(recno) >= 0) seat->free_user_slot(recno);
    }
    if (!keep_use_item) use_item = 0;
}

void UnitCustomer::start_sub_task(int32_t task_id, int16_t param) {
    // The meal is pushed before the new task is set, so that it can go on from the same step
    // afterwards; meal_event then decides on the result whether the step advances.
    push_task(0);
    set_task(task_id, param);
}

void UnitCustomer::put_away_held(int32_t item_type) {
    if (is_special()) return;
    int32_t item = 0;
    char hand = 0;
    // While an item of ARROW_TYPE is held nothing is put away, whichever type was asked for.
    if (find_held_item(ARROW_TYPE, item, hand)) return;
    if (find_held_item(item_type, item, hand)) release_front_items(item, -9, false);
}

// ---- the four handlers ----

void UnitCustomer::meal_begin() {
    task.task_step = task.task_prev_step = STEP_MENU_CHECK;
    wait_start_time = game_time.minutes;
}

void UnitCustomer::meal_end() {
    // The seat and table are given back, but use_item keeps its number because of the true
    // argument.
    release_seat(true);
    if (is_special()) return;
    int32_t item = 0;
    char hand = 0;
    if (!find_held_item(ARROW_TYPE, item, hand)) release_front_items(0, -9, false);
}

void UnitCustomer::meal_process() {
    // A reference into the task: what is written here is the reason meal_event reads when the step
    // ends, so it must be set before end_step is called.
    int16_t& param = task.task_state;
    const float now = game_time.minutes;
    Firm* f = get_firm();
    const auto end_step = [this](int32_t ok) { task_event(ok); };

    // The waits for the captain: the complaints first, then the give-ups, then the party.
    const auto wait_for_captain = [&](const StaffWait& w) {
        if (!is_base_model_class()) {
            const float e = game_time.get_elapsed_minutes(get_phase_start(w.phase));
            const bool made_1 = has_party_flag(w.complaint_1), made_2 = has_party_flag(w.complaint_2);
            int16_t complaint = -1;
            // The second complaint is tested first and does not need the first. With limits of 20
            // and 40 minutes, a check at 25 makes the first complaint and one at 45 the second; if
            // the first check comes at 45, the second is made at once and the first is then ruled
            // out by made_2.
            if (e >= w.limit_2 && !made_2) {
                // The flag is set before the order is given, so table mates who share the word do
                // not make the same complaint. If the order fails, meal_event clears the flag
                // again and the complaint can be retried.
                set_party_flag(w.complaint_2);
                param = PARAM_COMPLAINT_2, complaint = 1;
            } else if (e >= w.limit_1 && !made_1 && !made_2) {
                set_party_flag(w.complaint_1);
                param = PARAM_COMPLAINT_1, complaint = 0;
            }
            if (complaint >= 0) {
                set_order(UnitOrder(UnitOrder::WAIT_ORDER_TOO_LONG, 0, 0, 0, complaint));
                return;
            }
        }
        // A result of 2 from check_patience ends the wait. The opening hours count only where the
        // caller asked for it.
        if (check_patience(w.phase) == 2 || (w.hours_matter && !firm_admits(*this))) {
            param = PARAM_GIVE_UP;
            return end_step(0);
        }
        // Ends the wait as a success for members the captain did not deal with in person, once a
        // mate has set the flag.
        if (has_party_flag(w.party_done)) {
            param = PARAM_PARTY_DONE;
            return end_step(1);
        }
        choose_table_activity(w.activities);
    };

    switch (task.task_step) {
    case STEP_MENU_CHECK: {
        // A mate has already found the menu empty for the whole party, so the trial orders are not
        // repeated.
        if (has_party_flag(PARTY_NOTHING_ON_MENU)) return end_step(0);
        collect_table_mates();
        bool passed = false;
        // One mate with something to eat is enough for the party, so the loop stops at the first
        // that passes.
        for (int32_t i = 1; i <= table_mate_count && !passed; ++i) {
            UnitCustomer* m = get_table_mate(i);
            if (!m) continue;
            if (m->order_count || m->first_order_count) {
                passed = true;
                break;
            }
            const int16_t result = m->choose_order(false);
            if (m->order_count > 0) {
                // The trial choice is moved to first_order_items and the live list is emptied.
                // STEP_ORDER relies on this: it takes order_count == 0 to mean that the customer
                // has not ordered yet, and a list left filled here would skip the real choice and
                // its food orders.
                std::memcpy(m->first_order_items, m->order_items, sizeof m->order_items);
                m->first_order_count = m->order_count;
                std::memset(m->order_items, 0, sizeof m->order_items);
                m->order_count = 0;
                m->order_flags &= uint8_t(~0x03);
                m->paid_amount = 0;
                passed = true;
            } else if (result == 2) {
                // Results 2 and 3 are only noted here; post_menu_messages turns them into firm
                // messages when the customer leaves.
                m->meal_flags |= MEAL_MENU_SHORT;
            } else if (result == 3) {
                m->order_flags |= ORDER_MENU_NOTHING;
            }
        }
        if (passed) return start_sub_task(TASK_ENTER, 0);
        set_party_flag(PARTY_NOTHING_ON_MENU);
        return end_step(0);
    }

    case STEP_FIND_DESK: {
        param = PARAM_NONE;
        // One member deals with the desk for the party. For the others this step fails at once,
        // and meal_event sends them to STEP_LEAVE if PARTY_LEAVES is set, otherwise to
        // STEP_GET_TABLE.
        if (has_party_flag(PARTY_DESK_GIVEN) || has_party_flag(PARTY_NO_DESK)) {
            use_item_3 = 0;
            return end_step(0);
        }
        const bool party = in_group();
        bool receptionist = false;
        for (int32_t n = 1; f && n <= f->get_unit_count() && !receptionist; ++n)
            if (Unit* u = f->get_unit(n)) receptionist = u->as_receptionist() != nullptr;
        // Also taken when there is no firm, since the search then finds nobody; past this block f
        // is not null. Without a receptionist a customer that is not special leaves at once in one
        // case out of two and otherwise looks for a table unaided.
        if (!receptionist) {
            if (!is_special()) {
                if (party) {
                    if (misc.random(2) == 0) set_party_flag(PARTY_LEAVES);
                    set_party_flag(PARTY_NO_DESK);
                } else if (misc.random(2) == 0) {
                    param = PARAM_LEAVE_AT_ONCE;
                }
            }
            use_item_3 = 0;
            return end_step(0);
        }
        int32_t desks = 0;
        std::vector<Item*> free_desks;
        for (int32_t n = f->floors.count; n >= 1; --n) {
            const Floor* fl = f->get_floor(n);
            for (int32_t i = fl ? fl->placed_items.count : 0; i >= 1; --i) {
                Item* it = fl->get_placed_item(i);
                if (!it || it->item_class != DESK_CLASS) continue;
                ++desks;
                if (!it->is_occupied(CUSTOMER_SLOT)) free_desks.push_back(it);
            }
        }
        opinion(*this, {30, 43, 44, 45});
        // One of the free desks is picked at random, and its slot is taken now rather than on
        // arrival, so that another customer does not choose the same desk while this one is
        // walking.
        if (!free_desks.empty()) {
            set_party_flag(PARTY_DESK_GIVEN);
            Item* desk = free_desks[size_t(misc.random(int32_t(free_desks.size())))];
            use_item_3 = desk->recno;
            desk->take_user_slot(recno, CUSTOMER_SLOT);
            return end_step(1);
        }
        if (!is_special()) {
            if (party) {
                set_party_flag(PARTY_NO_DESK);
                // Leaving is possible only if the firm has no desk at all. With two desks, both
                // occupied, the customer goes on to look for a table; with none, it leaves in one
                // case out of two.
                if (desks == 0 && misc.random(2) == 0) set_party_flag(PARTY_LEAVES);
            } else if (desks == 0 && misc.random(2) == 0) {
                param = PARAM_LEAVE_AT_ONCE;
            }
        }
        use_item_3 = 0;
        return end_step(0);
    }

    case STEP_GO_TO_DESK: {
        Item* desk = item_array.get(use_item_3);
        const Floor* desk_floor = desk ? floor_array.get_floor(desk->floor) : nullptr;
        const Floor* own = get_floor();
        if (!desk || !desk_floor || !own) return end_step(0);
        if (desk_floor->storey != own->storey) {
            // Here the value marks the walk between floors, not leaving. On success meal_event
            // sees it and stays in this step, so the next pass finds the customer on the desk's
            // floor and walks to the desk itself.
            param = PARAM_LEAVE_AT_ONCE;
            return start_sub_task(TASK_GO_FLOOR, desk_floor->storey);
        }
        // Replaces the mark of the floor walk, so that the end of this move advances the step.
        param = PARAM_STAFF;
        ItemRef ref;
        desk->get_ref(ref);
        int32_t sx = 0, sy = 0, dir = 0;
        const int32_t slot = desk->find_user_slot(recno);
        if (!ref.get_use_location_default(1, 2, 2, sx, sy, dir, slot < 0 ? CUSTOMER_SLOT : slot) ||
            !set_order(UnitOrder(UnitOrder::MOVE, 0, sx, sy, 0)))
            return end_step(0);
        return;
    }

    case STEP_WAIT_AT_DESK:
        // This code can end the wait only as a failure; success comes from the receptionist. A
        // failure leads to STEP_GET_TABLE, where a missing table or a closed firm makes the
        // customer leave, while one that merely ran out of patience looks for a table itself.
        if (has_party_flag(PARTY_NO_TABLE) || check_patience(1) == 2 || !firm_admits(*this)) return end_step(0);
        return;

    case STEP_GET_TABLE: {
        if (has_party_flag(PARTY_NO_TABLE) || !firm_admits(*this)) return end_step(0);
        // The first member without a seat looks for the whole party and fills use_item for its
        // mates, who then skip the search and just walk to the table's floor.
        if (!use_item) {
            ItemRef table;
            int16_t chairs[TABLE_MATE_SLOTS] = {};
            if (!find_table(table, chairs)) {
                post_message(*this, MESSAGE_NO_TABLE);
                set_party_flag(PARTY_NO_TABLE);
                return end_step(0);
            }
            set_party_flag(PARTY_TABLE_FOUND);
            for (int32_t i = 1; i <= table_mate_count; ++i) {
                UnitCustomer* m = get_table_mate(i);
                Item* seat = item_array.get(chairs[i - 1]);
                if (!m || !seat) continue;
                m->use_item = seat->recno;
                // A seat is recorded in the customer's use_item, in the chair's seated unit and in
                // the user slots of chair and table. These must agree, because release_seat uses
                // them to find what to give back.
                if (ItemDiningChair* chair = seat->as_dining_chair()) chair->seated_unit() = int16_t(m->recno);
                seat->take_user_slot(m->recno, -1);
                if (table.item) table.item->take_user_slot(m->recno, -1);
            }
            // The whole party is counted here in one go, in the branch that its other seated
            // members skip.
            f->add_seated_customers(table_mate_count);
        }
        const Item* seat = item_array.get(use_item);
        const Floor* seat_floor = seat ? floor_array.get_floor(seat->floor) : nullptr;
        if (!seat_floor) return end_step(0);
        return start_sub_task(TASK_GO_FLOOR, seat_floor->storey);
    }

    case STEP_SIT_DOWN: {
        Item* seat = item_array.get(use_item);
        if (!seat) return end_step(0);
        ItemRef ref;
        seat->get_ref(ref);
        if (!order_sit(ref, 0)) return end_step(0);
        return;
    }

    case STEP_WAIT_ORDER:
        return wait_for_captain({2, unit_constants.second_stage_wait_limit[0],
                                 unit_constants.second_stage_wait_limit[1], PARTY_ORDER_WAIT_1, PARTY_ORDER_WAIT_2,
                                 PARTY_ORDERED, 5, true});

    case STEP_ORDER: {
        // The step is entered once to order and again after each dish that leaves another one
        // open. An empty list tells the first visit from the later ones.
        if (order_count == 0) {
            if (!firm_admits(*this)) return end_step(0);
            // Set before the choice is made, so mates waiting at STEP_WAIT_ORDER move on even if
            // this customer finds nothing to order.
            set_party_flag(PARTY_ORDERED);
            const int16_t result = choose_order(true);
            opinion(*this, {15, 16, 17, 18});
            if (order_count == 0) {
                if (result == 2) meal_flags |= MEAL_MENU_SHORT;
                if (result == 3) order_flags |= ORDER_MENU_NOTHING;
                return end_step(0);
            }
            // One customer's courses, counted once when it orders them.
            if (Firm* firm = get_firm()) {
                // Stops at the largest int16_t value instead of wrapping to a negative count.
                if (firm->month_course_count < INT16_MAX) ++firm->month_course_count;
                firm->update_courses_stats();
            }
            bool first_beverage = true;
            for (int32_t j = 1; j <= order_count; ++j) {
                int32_t course = j;
                // The first beverage joins course 1 wherever it stands in the list; the rest take
                // their position. Dish, beverage, dish gives courses 1, 1, 3, and a second
                // beverage keeps its own position.
                if (order_items[j - 1].is_beverage() && first_beverage) course = 1;
                if (order_items[j - 1].is_beverage()) first_beverage = false;
                place_food_order(j, course);
            }
        } else {
            // A later visit moves the remaining food orders up by one course, stopping at 0.
            // Courses 1, 2, 3 become 0, 1, 2 after the first dish and 0, 0, 1 after the second.
            for (int32_t j = 1; j <= order_count; ++j)
                if (FoodOrder* o = get_item_food_order(j); o && o->course > 0) --o->course;
        }
        // The next item still to be waited for. If there is none, the step fails and the customer
        // goes on to leave the table.
        const int32_t n = find_item_by_state(UnitCustomerOrderItem::CHOSEN);
        if (!n) return end_step(0);
        if (offered_recipe) {
            int32_t offered = 0;
            bool served_before = false;
            for (int32_t j = order_count; j >= 1; --j) {
                UnitCustomerOrderItem& item = order_items[j - 1];
                if (item.is_beverage()) continue;
                if (item.item_id == offered_recipe) {
                    // An offered dish that already has a food order, or that can't be found on the
                    // menu, ends the scan without a new order.
                    if (item.food_order_id || !find_item_on_menu(j)) break;
                    // The course is counted from the item now due: with four items and item 2
                    // next, the offered dish gets course 3.
                    place_food_order(j, order_count - n + 1);
                    offered = j;
                    continue;
                }
                if (!offered)
                    if (const FoodOrder* o = get_item_food_order(j);
                        o && (o->state == FoodOrder::STATE_AT_TABLE || o->state == FoodOrder::STATE_SERVED))
                        served_before = true;
            }
            if (served_before && offered)
                if (FoodOrder* o = get_item_food_order(offered)) o->served = 1;
        }
        script_state = WAITING;
        UnitCustomerOrderItem& next = order_items[n - 1];
        // The lookup checks that the food order is live and belongs to this customer, so a number
        // left over from an old order is not waited for.
        if (get_item_food_order(n)) {
            food_order_id = next.food_order_id;
            next.state = UnitCustomerOrderItem::ORDERED;
            return end_step(1);
        }
        // The step is not ended here. The item is written off, and the next pass takes another
        // chosen one or, if none is left, fails the step.
        next.state = UnitCustomerOrderItem::GONE;
        return;
    }

    case STEP_WAIT_DISH: {
        FoodOrder* o = get_food_order();
        if (!o) {
            // In this step the value says that the food order is gone. meal_event then marks the
            // item GONE and returns to STEP_ORDER for the next one.
            param = PARAM_PARTY_DONE;
            return end_step(0);
        }
        if (o->state == FoodOrder::STATE_AT_TABLE) {
            param = PARAM_STAFF;
            return end_step(1);
        }
        // A ready order marked as served needs no server to bring it: the customer sets the state
        // and places it on its chair through the server's own functions.
        if (o->state == FoodOrder::STATE_READY && o->served) {
            o->state = FoodOrder::STATE_AT_TABLE;
            if (o->is_beverage())
                UnitServer::put_beverage_on_chair(*o);
            else
                UnitServer::put_dish_on_chair(*o);
            param = PARAM_STAFF;
            return end_step(1);
        }
        const MealWindow& afternoon = GameTime::meal_windows[GameTime::AFTERNOON];
        const bool arrived_in = arrival_time >= afternoon.begin && arrival_time < afternoon.end;
        const bool now_in = now >= afternoon.begin && now < afternoon.end;
        // Applies to customers who came in the afternoon window once that window is over. If the
        // dish wait began 10 minutes before the window's end, the customer gives up 20 minutes
        // after it, not at the end itself.
        if (arrived_in && !now_in && game_time.get_elapsed_minutes(phase3_start) >= AFTERNOON_GRACE) {
            o->state = FoodOrder::STATE_CANCELLED;
            param = PARAM_GIVE_UP;
            return end_step(0);
        }
        opinion(*this, {11});
        // The weight counts in ten-thousandths per pass, so 250 would be a chance of 2.5 percent
        // each time the step runs.
        if (misc.random(10000) < get_activity_weight(4)) {
            start_food_wait_complaint();
            return;
        }
        if (check_patience(3) == 2) {
            // The mark makes STEP_LEAVE_TABLE post the message that the customer left hungry. The
            // afternoon give-up above cancels the order without it.
            order_flags |= ORDER_CANCELLED;
            o->state = FoodOrder::STATE_CANCELLED;
            param = PARAM_GIVE_UP;
            return end_step(0);
        }
        // The prop is taken up once: the test for a held one lets later passes go on to the table
        // activities. meal_event puts it away when the wait is over.
        if (!is_special() && opinion_array.customer_has_opinion(recno, 11) && !holds_item_type(WAIT_PROP_TYPE) &&
            !holds_item_type(ARROW_TYPE)) {
            hold_carried_item(WAIT_PROP_TYPE, 9);
            return;
        }
        choose_table_activity(6);
        return;
    }

    case STEP_EAT: {
        FoodOrder* o = get_food_order();
        if (!o) return end_step(0);
        opinion(*this, {9});
        if (!o->is_beverage() && !is_special() && opinion_array.customer_has_opinion(recno, 9) &&
            !holds_item_type(FORK_PROP_TYPE) && !holds_item_type(ARROW_TYPE))
            hold_carried_item(FORK_PROP_TYPE, 9);
        int32_t order_id = 0, value = 0;
        if (o->is_beverage()) {
            if (o->beverage_id >= 1 && o->beverage_id <= beverage_res.rec_count) {
                const int16_t* method = beverage_res[o->beverage_id]->get_eating_method();
                order_id = method[0], value = method[1];
            }
        } else if (const Recipe* r = recipe_array.get(o->recipe)) {
            if (const RecipeInfo* info = recipe_res.get_recipe(r->recipe))
                order_id = info->eating_action, value = info->eating_time;
        }
        // Without an eating action there is no order to give. The step fails, and meal_event sends
        // the customer away from the table even if other items are still open.
        if (order_id == 0) return end_step(0);
        value = eating_style_param(*o, value);
        set_order(UnitOrder(order_id, 0, 0, 0, value));
        return;
    }

    // Closing time does not end this wait, unlike the one for ordering; patience and the party's
    // paid flag do.
    case STEP_WAIT_BILL:
        return wait_for_captain({4, unit_constants.fourth_stage_wait_limit[0],
                                 unit_constants.fourth_stage_wait_limit[1], PARTY_BILL_WAIT_1, PARTY_BILL_WAIT_2,
                                 PARTY_PAID, 7, false});

    case STEP_PAY:
        // Frees mates waiting at STEP_WAIT_BILL, who then come through this step and run pay_bill
        // themselves.
        set_party_flag(PARTY_PAID);
        pay_bill();
        return end_step(1);

    case STEP_LEAVE_TABLE: {
        if (order_flags & ORDER_CANCELLED) {
            post_message(*this, MESSAGE_LEFT_HUNGRY);
            order_flags &= uint8_t(~ORDER_CANCELLED);
        }
        post_menu_messages();
        // This step runs again on each pass until the customer gets up, so the time is kept from
        // the first one; the 15 and 60 minute limits below are measured from it.
        if (leave_time == 0) leave_time = now;
        script_state = LEAVING;
        // meal_event advances from this step only with PARAM_NONE, so a reason left over from an
        // earlier step would keep the customer at the table.
        param = PARAM_NONE;
        // Ready means stand up, busy means pass the time at the table, and neither means do
        // nothing in this pass.
        bool ready = true, busy = false;
        const bool admits = firm_admits(*this);
        const auto lingers = [&](const UnitCustomer& m) {
            // A mate with a script holds the party back until it has begun to leave, and then for
            // up to 15 minutes more while the firm admits customers.
            return m.has_script() &&
                   (m.leave_time == 0 || (game_time.get_elapsed_minutes(m.leave_time) <= 15 && admits));
        };
        // Once PARTY_READY is set the mates are no longer checked. Otherwise the first to move on
        // from this step would count as absent and keep the rest seated.
        if (in_group() && !has_party_flag(PARTY_READY)) {
            collect_table_mates();
            for (int32_t i = 1; i <= table_mate_count; ++i) {
                const UnitCustomer* m = get_table_mate(i);
                if (!m) continue;
                const bool at_step = m->task.task_step == STEP_LEAVE_TABLE;
                if (m != this && !at_step && m->script_state != LEAVING) busy = true;
                if (!at_step) ready = false;
                if (lingers(*m)) {
                    ready = busy = false;
                    break;
                }
            }
        } else if (!in_group() && has_script() && game_time.get_elapsed_minutes(leave_time) <= 15 && admits) {
            ready = busy = false;
        }
        // Overrides the result above for a special customer holding this item: it stays busy for
        // up to 60 minutes while the firm admits customers, and then gets up without regard to its
        // mates.
        if (is_special() && holds_item_type(ARROW_TYPE)) {
            if (game_time.get_elapsed_minutes(leave_time) <= 60 && admits)
                ready = false, busy = true;
            else
                ready = true, busy = false;
        }
        if (ready) {
            set_party_flag(PARTY_READY);
            if (order_stand_up()) {
                payment_time = now;
                bool staffed = false;
                for (int32_t n = 1; f && n <= f->get_unit_count() && !staffed; ++n)
                    if (Unit* u = f->get_unit(n))
                        staffed = u->as_server() || u->as_captain() || u->as_receptionist();
                // This opinion is asked for only if the firm employs at least one server, captain
                // or receptionist.
                if (staffed) opinion(*this, {32});
            }
        } else if (busy) {
            choose_table_activity(5);
        }
        return;
    }

    case STEP_RESTROOM:
        if (!is_base_model_class() && firm_admits(*this)) {
            opinion(*this, {49, 50});
            return start_sub_task(TASK_GO_RESTROOM, 0);
        }
        return end_step(0);

    case STEP_LEAVE:
        // A customer turned away by the menu check jumps straight here and does not pass
        // STEP_LEAVE_TABLE, so its messages have to be posted now.
        post_menu_messages();
        return start_sub_task(TASK_LEAVE, 0);

    default:
        return;
    }
}

void UnitCustomer::post_menu_messages() {
    if (meal_flags & MEAL_MENU_SHORT) {
        post_message(*this, MESSAGE_MENU_SHORT);
        // Cleared once posted, because the callers run this more than once during a visit and the
        // message would be repeated.
        meal_flags &= uint8_t(~MEAL_MENU_SHORT);
    }
    if (order_flags & ORDER_MENU_NOTHING) {
        post_message(*this, MESSAGE_MENU_NOTHING);
        order_flags &= uint8_t(~ORDER_MENU_NOTHING);
    }
}

int32_t UnitCustomer::eating_style_param(const FoodOrder& o, int32_t value) {
    // One draw from 1 to 10000 picks the case. With a second chance of 3000 and a first chance of
    // 2000, a draw above 7000 tests for having eaten much, 5001 to 7000 judges the dish by its
    // score, and 5000 or less leaves the value alone.
    const int32_t r = misc.random(10000) + 1;
    int32_t v = 10000 - unit_constants.after_meal_second_chance;
    if (v < r) {
        if (o.is_beverage() || get_opinion_count() != 0 || is_base_model_class()) return value;
        int32_t before = 0, after = 0;
        bool seen = false;
        for (int32_t j = 1; j <= order_count; ++j) {
            const FoodOrder* other = get_item_food_order(j);
            if (!other) continue;
            if (other == &o)
                seen = true;
            else
                ++(seen ? after : before);
        }
        // The dish must be the last live order with enough others before it: with last_order_count
        // at 4, at least three. Items whose food order is gone are not counted.
        if (before >= unit_constants.last_order_count - 1 && after == 0) value |= ATE_MUCH_MOOD;
        return value;
    }
    v -= unit_constants.after_meal_first_chance;
    if (v >= r || o.is_beverage() || is_base_model_class()) return value;
    // Stays -1 if no item matches or the item is unscored, which falls through all the tests below
    // and adds no mood.
    int32_t score = -1;
    for (int32_t j = 1; j <= order_count; ++j)
        if (order_items[j - 1].food_order_id == o.id) score = order_items[j - 1].score;
    if (score >= 90) return value | SATISFIED_MOOD;
    if (score >= 80) return value | LIKES_MOOD;
    // The time is halved before the mood is added, so the mood bits are not shifted: a value of 10
    // gives 5 | 0x4000.
    if (score >= 0 && score <= 20) return (value >> 1) | DISLIKES_MOOD;
    return value;
}

// Turns the result of a step, together with the reason left in the task, into the next step. A
// branch that returns without touching step keeps the customer where it is, so meal_process runs
// the same step again.
void UnitCustomer::meal_event(int32_t ok) {
    int32_t& step = task.task_step;
    const int16_t param = task.task_state;
    const float now = game_time.minutes;
    const auto next = [&step] { ++step; };

    switch (step) {
    case STEP_MENU_CHECK:
        ok ? next() : void(step = STEP_LEAVE);
        return;
    case STEP_FIND_DESK:
        if (ok)
            next();
        else
            step = (in_group() ? has_party_flag(PARTY_LEAVES) : param == PARAM_LEAVE_AT_ONCE) ? STEP_LEAVE
                                                                                              : STEP_GET_TABLE;
        return;
    case STEP_GO_TO_DESK:
        if (ok) {
            // The walk between floors has ended, not the walk to the desk, so the step is
            // repeated.
            if (param == PARAM_LEAVE_AT_ONCE) return;
            phase1_start = now;
            next();
        } else {
            // The desk was reserved before the walk and has to be given back, or it would stay
            // occupied by a customer who isn't coming.
            release_desk();
            step = STEP_GET_TABLE;
        }
        return;
    case STEP_WAIT_AT_DESK:
        release_desk();
        if (ok) {
            opinion(*this, {35});
            spread_patience_overrun(1);
            next();
        } else {
            step = STEP_GET_TABLE;
        }
        return;
    case STEP_GET_TABLE:
        if (ok) return next();
        release_seat();
        step = STEP_LEAVE;
        return;
    case STEP_SIT_DOWN:
        if (ok) {
            opinion(*this, {38, 40, 41, 42});
            phase2_start = now;
            return next();
        }
        release_seat();
        step = STEP_LEAVE;
        return;
    case STEP_WAIT_ORDER:
        if (ok) {
            // A finished complaint also arrives as a success, but with its own reason; the
            // customer then goes on waiting.
            if (param != PARAM_STAFF && param != PARAM_PARTY_DONE) return;
            order_taken_time = now;
            spread_patience_overrun(2);
            opinion(*this, {36});
            return next();
        }
        if (param == PARAM_GIVE_UP || param == PARAM_STAFF) step = STEP_LEAVE_TABLE;
        // The complaint did not come off, so its flag is taken back and it can be made again.
        if (param == PARAM_COMPLAINT_1) clear_party_flag(PARTY_ORDER_WAIT_1);
        if (param == PARAM_COMPLAINT_2) clear_party_flag(PARTY_ORDER_WAIT_2);
        return;
    case STEP_ORDER:
        if (!ok) {
            step = STEP_LEAVE_TABLE;
            return;
        }
        // Starts the patience phase of the dish wait, anew for each dish because STEP_ORDER is
        // passed before each one.
        phase3_start = now;
        return next();
    case STEP_WAIT_DISH:
        if (ok) {
            if (param == PARAM_STAFF) {
                if (Firm* f = get_firm()) f->count_served_item();
                opinion(*this, {10, 26});
                spread_patience_overrun(3);
                eat_start_time = now;
                script_state = EATING;
                next();
            } else if (param == PARAM_FOOD_COMPLAINT) {
                // The complaint about the wait has been made; it is noted, and the wait for the
                // dish continues.
                meal_flags |= MEAL_FOOD_COMPLAINT;
                return;
            } else {
                return;
            }
        } else if (param == PARAM_GIVE_UP) {
            step = STEP_LEAVE_TABLE;
        } else if (param == PARAM_PARTY_DONE) {
            const int32_t n = find_item_by_state(UnitCustomerOrderItem::ORDERED);
            // Without this the item would stay ORDERED and be found again in place of the next
            // dish.
            if (n) order_items[n - 1].state = UnitCustomerOrderItem::GONE;
            step = n ? STEP_ORDER : STEP_LEAVE_TABLE;
        } else {
            return;
        }
        // Reached only by the branches that changed the step; those that keep waiting have
        // returned, so the prop stays in hand.
        put_away_held(WAIT_PROP_TYPE);
        return;
    case STEP_EAT:
        if (ok) {
            // The finished item is marked before the list is searched for open ones. If a chosen
            // item remains, the customer returns to STEP_ORDER, otherwise the bill phase begins.
            if (const int32_t n = find_item_by_state(UnitCustomerOrderItem::ORDERED))
                order_items[n - 1].state = UnitCustomerOrderItem::SERVED;
            bool more = false;
            for (int32_t j = 1; j <= order_count; ++j)
                more |= order_items[j - 1].state == UnitCustomerOrderItem::CHOSEN;
            if (more) {
                script_state = WAITING;
                step = STEP_ORDER;
            } else {
                script_state = EATEN;
                phase4_start = now;
                clear_party_flag(PARTY_CAPTAIN);
                next();
            }
        } else {
            step = STEP_LEAVE_TABLE;
        }
        put_away_held(FORK_PROP_TYPE);
        return;
    case STEP_WAIT_BILL:
        if (ok) {
            if (param != PARAM_STAFF && param != PARAM_PARTY_DONE) return;
            bill_time = now;
            opinion(*this, {37, 8, 24});
            spread_patience_overrun(4);
            return next();
        }
        if (param == PARAM_GIVE_UP || param == PARAM_STAFF) step = STEP_LEAVE_TABLE;
        if (param == PARAM_COMPLAINT_1) clear_party_flag(PARTY_BILL_WAIT_1);
        if (param == PARAM_COMPLAINT_2) clear_party_flag(PARTY_BILL_WAIT_2);
        return;
    case STEP_PAY:
        if (!ok) return;
        script_state = LEAVING;
        return next();
    case STEP_LEAVE_TABLE:
        if (!ok || param != PARAM_NONE) return;
        // The chair must be cleared before release_seat, which sets use_item to 0 and would leave
        // no way to find it.
        if (Item* seat = item_array.get(use_item))
            if (ItemDiningChair* chair = seat->as_dining_chair()) {
                chair->seated_unit() = 0;
                chair->beverage = 0;
                chair->attending_captain() = 0;
            }
        release_seat();
        return next();
    case STEP_RESTROOM:
        // The result is ignored: a customer who skips the restroom or can't get there leaves all
        // the same.
        return next();
    case STEP_LEAVE:
        if (ok) finish_task(1);
        return;
    default:
        return;
    }
}
