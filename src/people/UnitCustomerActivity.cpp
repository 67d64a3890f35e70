// What a seated customer does while it waits: talking with a neighbour, drinking, toasting,
// a notebook computer, an organiser or a telephone, a complaint about the food taking long,
// or a celebration with the whole table; and the table-talk task that a talk runs as.
// How often each is tried is the restaurant kind's activity row (parts of 10000).
#include "people/UnitCustomer.h"

#include "core/Misc.h"
#include "firm/Firm.h"
#include "food/FoodOrder.h"
#include "game/GameTime.h"
#include "item/Item.h"
#include "item/ItemArray.h"
#include "item/ItemDiningChair.h"
#include "item/ItemDiningTable.h"
#include "tables/FirmRes.h"
#include "tables/TablewareRes.h"
#include "tables/UnitConstants.h"
#include "traffic/Visitor.h"
#include "unit/UnitArray.h"

namespace {
constexpr int32_t NOTEBOOK_KIND = 64, CAKE_KIND = 5, WATER_KIND = 133, DRINK_KIND = 1;
// may_use_notebook looks for ORDER_NOTEBOOK on the neighbours, so it has to stay the id that
// start_notebook sets.
constexpr int32_t ORDER_NOTEBOOK = 20, ORDER_ORGANISER = 21, ORDER_PHONE = 22;
// Last argument of the SIT_DRINK order for a toast; start_drink passes 0 there, and nothing else
// in the two orders differs.
constexpr int16_t TOAST_PARAM = 0x5000;
// The meal task's param while an activity runs.
constexpr int16_t PARAM_TALK = 1, PARAM_DRINK = 3, PARAM_TOAST = 7, PARAM_COMPLAINT = 6, PARAM_NOTEBOOK = 8,
                  PARAM_ORGANISER = 9, PARAM_PHONE = 10, PARAM_CELEBRATION = 20;

// Null when use_item gives no item or the item is not a dining chair; callers test for this before
// using the seat.
ItemDiningChair* activity_chair(const Unit& u) {
    Item* item = item_array.get(u.use_item);
    return item ? item->as_dining_chair() : nullptr;
}

// A number whose unit is gone counts as nobody, so a leftover partner_recno does not block a new
// pairing.
bool unit_exists(int32_t recno) {
    return recno && unit_array.get_unit(recno);
}

// Both need a visitor with a group set: two customers without a group are strangers here, not one
// party.
bool same_visitor_group(const UnitCustomer& a, const UnitCustomer& b) {
    const Visitor* va = a.get_visitor();
    const Visitor* vb = b.get_visitor();
    return va && vb && va->group && va->group == vb->group;
}

bool is_waiting_step(int32_t step) {
    return step == UnitCustomer::STEP_WAIT_ORDER || step == UnitCustomer::STEP_WAIT_DISH ||
           step == UnitCustomer::STEP_WAIT_BILL || step == UnitCustomer::STEP_LEAVE_TABLE;
}

bool is_eating(const UnitCustomer& c) {
    const FoodOrder* o = c.get_food_order();
    return o && o->state == FoodOrder::STATE_AT_TABLE;
}

// Tells a customer at rest from one whose order is already a drink, a talk or a notebook.
bool rests_seated(const Unit& u) {
    return u.order.order_id == UnitOrder::SEATED;
}

bool firm_has_tableware(const Firm* f, int32_t kind) {
    return f && tableware_res.find_item(kind, f->cuisine_class);
}
} // namespace

// ---- the choice ----

int32_t UnitCustomer::pick_weighted(const int32_t* weights, int32_t count, int32_t r) {
    // The weights are laid as bands from the top of 1-10000 downwards, the last choice highest.
    // With weights 300, 200, 500 a draw of 9501-10000 gives 3, 9301-9500 gives 2, 9001-9300 gives
    // 1, and 9000 or less gives 0 for no choice. Should the sum pass 10000, the first entries lose
    // their share.
    int32_t v = 10000;
    for (int32_t i = count; i >= 1; --i) {
        v -= weights[i - 1];
        if (v < r) return i;
    }
    return 0;
}

// n counts from 1. A missing firm, a kind outside the table, a kind without a row or a wrong n
// gives 0, which pick_weighted can never choose. The same row also holds the bounds that the
// notebook, organiser and telephone starts draw from.
int32_t UnitCustomer::get_activity_weight(int32_t n) const {
    const Firm* f = get_firm();
    if (!f || f->firm_kind < 0 || f->firm_kind >= firm_res.rec_count || n < 1 || n > FirmAction::VALUE_COUNT)
        return 0;
    const FirmAction* row = firm_res.get_firm_info(f->firm_kind)->actions;
    return row ? row->values[n - 1] : 0;
}

// Only the first `candidates` activities of the list can be drawn: 2 allows a toast or a drink.
// One draw is made per call, and when the chosen activity cannot start the result is false, with
// no second choice tried.
bool UnitCustomer::choose_table_activity(int32_t candidates) {
    if (candidates < 1 || candidates > ACTIVITY_COUNT) return false;
    // Toast, drink, talk, organiser, telephone, notebook, celebration.
    static constexpr int32_t WEIGHT_OF[ACTIVITY_COUNT] = {3, 2, 1, 8, 11, 5, 14};
    int32_t weights[ACTIVITY_COUNT] = {};
    for (int32_t i = 0; i < candidates; ++i)
        weights[i] = get_activity_weight(WEIGHT_OF[i]);
    // The case numbers are places in WEIGHT_OF counted from 1, so the two must be changed
    // together. The + 1 suits pick_weighted, whose bands begin at 1.
    switch (pick_weighted(weights, candidates, misc.random(10000) + 1)) {
    case 1:
        return start_toast();
    case 2:
        return start_drink();
    case 3:
        return start_table_talk();
    case 4:
        return start_pda();
    case 5:
        return start_phone();
    case 6:
        return start_notebook();
    case 7:
        return start_celebration();
    default:
        return false;
    }
}

// ---- the checks ----

bool UnitCustomer::find_talk_partner(bool own_party_only) {
    // An existing partner bars a new search; a number left from a unit that is gone is cleared
    // first. On success both customers are linked, and the caller has to start something for both
    // or undo both links.
    if (unit_exists(partner_recno)) return false;
    partner_recno = 0;
    const ItemDiningChair* own = activity_chair(*this);
    // A nonzero seat_state[2] rules out the customer's own chair here and a neighbour's chair in
    // the loop.
    if (!own || own->seat_state[2]) return false;
    const ItemDiningTable* table = own->get_table();
    if (!table) return false;
    // Chairs are tried from the highest number down, so of two suitable neighbours the one in the
    // higher chair is taken.
    for (int32_t k = ItemDiningTable::MAX_CHAIRS; k >= 1; --k) {
        ItemDiningChair* chair = table->get_chair(k);
        if (!chair || chair == own || chair->seat_state[2]) continue;
        Unit* u = unit_array.get_unit(chair->seat_state[0]);
        UnitCustomer* other = u ? u->as_customer() : nullptr;
        if (!other || unit_exists(other->partner_recno)) continue;
        // The neighbour must be in its meal task at a waiting step, because starting a talk or
        // toast overwrites its task_state and gives it new work.
        if (other->task.task_id != TASK_HAVE_MEAL || !is_waiting_step(other->task.task_step)) continue;
        if (!rests_seated(*other) || is_eating(*other) || !own->is_neighbour(*chair)) continue;
        // The first neighbour that could talk decides: a stranger ends the search.
        if (own_party_only && !same_visitor_group(*this, *other)) return false;
        // The link is set on both sides so that a third customer, testing partner_recno, finds
        // neither of them free.
        partner_recno = int16_t(other->recno);
        other->partner_recno = int16_t(recno);
        return true;
    }
    return false;
}

// Needs both a beverage recorded on the chair and a glass standing there, either of the water kind
// or of the drink kind.
bool UnitCustomer::has_drink_at_seat() const {
    const ItemDiningChair* chair = activity_chair(*this);
    return chair && chair->beverage && (chair->get_tableware(WATER_KIND) || chair->get_tableware(DRINK_KIND));
}

// The customer's own glass is checked before the search, because find_talk_partner already links
// the pair. The partner's glass can be checked only afterwards, and if it is missing the links are
// undone without trying another neighbour.
bool UnitCustomer::find_toast_partner(bool own_party_only) {
    if (is_base_model_class() || !has_drink_at_seat()) return false;
    if (!find_talk_partner(own_party_only)) return false;
    Unit* u = unit_array.get_unit(partner_recno);
    UnitCustomer* other = u ? u->as_customer() : nullptr;
    if (other && !other->is_base_model_class() && other->has_drink_at_seat()) return true;
    // Both are free to look again.
    if (other) other->partner_recno = 0;
    partner_recno = 0;
    return false;
}

// Due from the very minute the limit is reached, counted from phase3_start, unless the complaint
// flag is already set.
bool UnitCustomer::is_food_wait_complaint_due() const {
    return !is_base_model_class() && !(meal_flags & MEAL_FOOD_COMPLAINT) &&
           game_time.get_elapsed_minutes(phase3_start) >= unit_constants.third_stage_wait_limit;
}

bool UnitCustomer::may_use_notebook() const {
    if (is_base_model_class()) return false;
    const ItemDiningChair* own = activity_chair(*this);
    // The restaurant's cuisine class must have a notebook among its tableware.
    if (!own || !firm_has_tableware(get_firm(), NOTEBOOK_KIND)) return false;
    const ItemDiningTable* table = own->get_table();
    if (!table) return false;
    // Two notebooks never open side by side at a corner.
    for (int32_t k = 1; k <= ItemDiningTable::MAX_CHAIRS; ++k) {
        const ItemDiningChair* chair = table->get_chair(k);
        if (!chair || chair == own) continue;
        // Chairs that do not meet this one at a corner, in either direction, are passed over, so a
        // notebook elsewhere at the table does not matter.
        if (!own->is_corner_neighbour_ccw(*chair) && !own->is_corner_neighbour_cw(*chair)) continue;
        const Unit* u = unit_array.get_unit(chair->seat_state[0]);
        if (u && u->order.order_id == ORDER_NOTEBOOK) return false;
    }
    return true;
}

bool UnitCustomer::may_use_pda() const {
    return !is_base_model_class();
}

bool UnitCustomer::may_use_phone() const {
    return !is_base_model_class();
}

// Tests the table as a whole: one unfit chair or guest refuses the celebration, where
// find_talk_partner would just pass on to the next chair.
bool UnitCustomer::may_celebrate(bool own_party_only) const {
    if (is_base_model_class() || unit_exists(partner_recno)) return false;
    const ItemDiningChair* own = activity_chair(*this);
    if (!own || !firm_has_tableware(get_firm(), CAKE_KIND) || own->seat_state[2]) return false;
    const ItemDiningTable* table = own->get_table();
    if (!table) return false;
    bool any = false;
    for (int32_t k = ItemDiningTable::MAX_CHAIRS; k >= 1; --k) {
        ItemDiningChair* chair = table->get_chair(k);
        if (!chair || chair == own) continue;
        // Asked before looking for a guest, so an empty chair without room for a cake also
        // refuses.
        if (!chair->can_put_tableware(CAKE_KIND) || chair->seat_state[2]) return false;
        Unit* u = unit_array.get_unit(chair->seat_state[0]);
        if (!u) continue;
        const UnitCustomer* other = u->as_customer();
        if (!other || unit_exists(other->partner_recno) || other->task.task_id != TASK_HAVE_MEAL) return false;
        const int32_t step = other->task.task_step;
        // Narrower than is_waiting_step: guests still waiting to order or for a dish hold the
        // celebration back.
        if ((step != STEP_WAIT_BILL && step != STEP_LEAVE_TABLE) || !rests_seated(*other) || is_eating(*other))
            return false;
        if (own_party_only && !same_visitor_group(*this, *other)) return false;
        any = true;
    }
    // False when the other chairs are empty, so nobody celebrates alone.
    return any;
}

// ---- the start operations ----

bool UnitCustomer::start_table_talk() {
    // The constant permits strangers while the parameter demands one's own party, hence the
    // negation; start_toast and start_celebration do the same.
    if (!find_talk_partner(!unit_constants.talk_any_group)) return false;
    // No null test is needed: find_talk_partner succeeds only after finding a live customer.
    UnitCustomer* other = unit_array.get_unit(partner_recno)->as_customer();
    // The two take opposite halves: with 0 here the partner gets 1, so sit_talk_process gives one
    // SIT_TALK1 and the other SIT_TALK2.
    const int16_t half = int16_t(misc.random(2));
    // Written before the sub-tasks start, because within the talk task_state is read as the half,
    // not as the meal's param.
    task.task_state = other->task.task_state = PARAM_TALK;
    start_sub_task(TASK_SIT_TALK, half);
    other->start_sub_task(TASK_SIT_TALK, int16_t(1 - half));
    return true;
}

bool UnitCustomer::start_drink() {
    if (!has_drink_at_seat()) return false;
    task.task_state = PARAM_DRINK;
    set_order(UnitOrder(UnitOrder::SIT_DRINK, 0, 0, 0, 0));
    return true;
}

bool UnitCustomer::start_toast() {
    if (!find_toast_partner(!unit_constants.toast_any_group)) return false;
    UnitCustomer* other = unit_array.get_unit(partner_recno)->as_customer();
    // Both glasses must rise together, so the pair gets the same param and the same order in one
    // pass.
    for (UnitCustomer* c : {this, other}) {
        c->task.task_state = PARAM_TOAST;
        c->set_order(UnitOrder(UnitOrder::SIT_DRINK, 0, 0, 0, TOAST_PARAM));
    }
    return true;
}

bool UnitCustomer::start_food_wait_complaint() {
    if (!is_food_wait_complaint_due()) return false;
    task.task_state = PARAM_COMPLAINT;
    set_order(UnitOrder(UnitOrder::WAIT_ORDER_TOO_LONG, 0, 0, 0, 1));
    return true;
}

bool UnitCustomer::start_notebook() {
    if (!may_use_notebook()) return false;
    task.task_state = PARAM_NOTEBOOK;
    // Values 6 and 7 of the activity row bound the random last argument, right after the
    // notebook's chance in value 5. The organiser uses 8 with 9 and 10, the telephone 11 with 12
    // and 13.
    set_order(UnitOrder(ORDER_NOTEBOOK, 0, 0, 0, misc.random_range(get_activity_weight(6), get_activity_weight(7))));
    return true;
}

bool UnitCustomer::start_pda() {
    if (!may_use_pda()) return false;
    task.task_state = PARAM_ORGANISER;
    set_order(UnitOrder(ORDER_ORGANISER, 0, 0, 0, misc.random_range(get_activity_weight(9), get_activity_weight(10))));
    return true;
}

bool UnitCustomer::start_phone() {
    if (!may_use_phone()) return false;
    task.task_state = PARAM_PHONE;
    set_order(UnitOrder(ORDER_PHONE, 0, 0, 0, misc.random_range(get_activity_weight(12), get_activity_weight(13))));
    return true;
}

bool UnitCustomer::start_celebration() {
    const bool any_group = unit_constants.celebrate_any_group;
    if (!may_celebrate(!any_group)) return false;
    // may_celebrate has just proved that the chair and its table exist.
    const ItemDiningTable* table = activity_chair(*this)->get_table();
    for (int32_t k = ItemDiningTable::MAX_CHAIRS; k >= 1; --k) {
        const ItemDiningChair* chair = table->get_chair(k);
        Unit* u = chair ? unit_array.get_unit(chair->seat_state[0]) : nullptr;
        UnitCustomer* c = u ? u->as_customer() : nullptr;
        if (!c || (!any_group && c != this && !same_visitor_group(*this, *c))) continue;
        // The one who starts it holds its own number as partner and the others hold 0, which tells
        // it apart from them. It also makes the starter look taken to find_talk_partner.
        c->partner_recno = int16_t(c == this ? recno : 0);
        c->task.task_state = PARAM_CELEBRATION;
        c->start_sub_task(TASK_CELEBRATE, 0);
    }
    return true;
}

// ---- task 5: table talk ----

void UnitCustomer::sit_talk_begin() {
    // The talk has a single step, which the process and event functions both test for.
    task.task_step = task.task_prev_step = STEP_SIT_TALK;
}

void UnitCustomer::sit_talk_process() {
    if (task.task_step != STEP_SIT_TALK) return;
    const int32_t id = task.task_state == 1 ? UnitOrder::SIT_TALK2 : UnitOrder::SIT_TALK1;
    // A refused order is reported as a failed event, so the talk finishes instead of waiting for
    // an order that did not start.
    if (!set_order(UnitOrder(id, 0, 0, 0, 0))) task_event(0);
}

void UnitCustomer::sit_talk_event(int32_t ok) {
    // Clears just this customer's side of the link; the partner clears its own through its own
    // talk task.
    if (task.task_step == STEP_SIT_TALK) partner_recno = 0;
    finish_task(int8_t(ok ? 1 : 0));
}

void UnitCustomer::sit_talk_end() {
    // Also frees the customer when the talk ends without an event in its talk step.
    partner_recno = 0;
}
