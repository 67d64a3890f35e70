// The captain's work: choosing the guest, claiming its chair, the order and bill scenes and
// the stroll between guests.
#include "people/UnitCaptain.h"

#include "core/ErrorReport.h"
#include "core/File.h"
#include "firm/Firm.h"
#include "food/OpinionArray.h"
#include "game/GameTime.h"
#include "interior/Floor.h"
#include "interior/Occupier.h"
#include "item/Item.h"
#include "item/ItemArray.h"
#include "item/ItemDiningChair.h"
#include "item/ItemRef.h"
#include "item/ItemStair.h"
#include "people/StaffFloorChange.h"
#include "people/UnitCustomer.h"
#include "traffic/Visitor.h"
#include "unit/UnitArray.h"

#include <climits>
#include <cstdlib>

namespace {
// The cast is unchecked, so these handlers may be reached only through a captain's task table.
UnitCaptain& captain(Unit& u) {
    return static_cast<UnitCaptain&>(u);
}
void on_take_order_begin(Unit& u) {
    captain(u).take_order_begin();
}
void on_take_order_process(Unit& u) {
    captain(u).take_order_process();
}
void on_take_order_event(Unit& u, int16_t ok) {
    captain(u).take_order_event(ok);
}
void on_take_order_end(Unit& u) {
    captain(u).take_order_end();
}

// A guest waits for the captain before ordering and after eating.
bool waits_for_captain(UnitCustomer& c) {
    // The party's flag is tested on top of the guest's own state: once a captain attends a party,
    // its other guests no longer count as waiting. A guest without a party is judged by its state
    // alone.
    if (c.script_state != UnitCustomer::STARTING && c.script_state != UnitCustomer::EATEN) return false;
    const VisitorGroup* party = UnitCaptain::party_of(c);
    return !party || !(uint16_t(party->seat_state) & UnitCaptain::PARTY_CAPTAIN_ATTENDING);
}

ItemDiningChair* chair_of(int32_t item_recno) {
    Item* item = item_array.get(item_recno);
    return item ? item->as_dining_chair() : nullptr;
}

// The guest's meal steps at which the captain serves it: ready to order, waiting for the bill.
constexpr int32_t GUEST_ORDERING_STEP = 8, GUEST_PAYING_STEP = 12;
// The guest's task parameter that tells its meal task the captain came.
constexpr int16_t GUEST_SERVED_PARAM = 2;
constexpr int8_t PUT_DOWN_AT_ONCE = -10;
} // namespace

const UnitTaskHandlers UnitCaptain::TASKS[2] = {
    {&on_take_order_begin, &on_take_order_process, &on_take_order_event, &on_take_order_end, nullptr, nullptr},
    CAPTAIN_GO_FLOOR_TASK,
};
const UnitTaskTable UnitCaptain::TASK_TABLE{TASK_TAKE_ORDER, 2, TASKS, TASK_TAKE_ORDER};

// A visitor with no group of its own is looked up through its group leader. Null means there is no
// visitor, or no group on either.
VisitorGroup* UnitCaptain::party_of(UnitCustomer& guest) {
    Visitor* v = guest.get_visitor();
    if (!v) return nullptr;
    VisitorGroup* group = v->group;
    if (!group)
        if (Visitor* leader = v->get_group_leader()) group = leader->group;
    return group;
}

// ---- choosing the guest ----

UnitCustomer* UnitCaptain::find_customer() {
    Firm* firm = get_firm();
    if (!firm) return nullptr;
    const int32_t own_storey = staff_floor_change::storey_of(firm, floor_recno);
    UnitCustomer* best = nullptr;
    int32_t best_score = INT_MIN;
    for (int32_t storey = firm->floors.count; storey >= 1; --storey) {
        if (assigned_floor && storey != assigned_floor) continue;
        const Floor* floor = firm->get_floor(storey);
        if (!floor) continue;
        const int32_t h = std::abs(storey - own_storey);
        const ItemStair* stairs = h ? firm->get_floor_stairs(storey) : nullptr;
        // Counting from size down to 1 keeps the unsigned index from wrapping below 0 on an empty
        // floor.
        for (size_t n = floor->units.size(); n >= 1; --n) {
            Unit* u = unit_array.get_unit(floor->units[n - 1]);
            UnitCustomer* c = u ? u->as_customer() : nullptr;
            if (!c || !c->is_seated()) continue;
            const ItemDiningChair* chair = chair_of(c->use_item);
            if (!chair || const_cast<ItemDiningChair*>(chair)->attending_captain() || !waits_for_captain(*c)) continue;
            // On another storey the distance runs from that storey's stairs to the guest; without
            // stairs there, the captain's own cell is used instead.
            const int32_t d = stairs ? std::abs(c->cell_x() - stairs->x1) + std::abs(c->cell_y() - stairs->y1)
                                     : std::abs(c->cell_x() - cell_x()) + std::abs(c->cell_y() - cell_y());
            // A storey weighs as much as 256 cells: a guest 30 cells away on the captain's storey
            // scores -30 and beats one 5 cells from the stairs of the next storey, at -261. On
            // equal scores the guest met first stays, the one on the higher storey or later in the
            // floor's list.
            const int32_t score = -d - 256 * h;
            if (score > best_score) best = c, best_score = score;
        }
    }
    return best;
}

void UnitCaptain::mark_seat(int32_t item_recno, int16_t unit_recno) {
    if (ItemDiningChair* chair = chair_of(item_recno)) chair->attending_captain() = unit_recno;
}

// Tests the claim afresh at each step, because meanwhile the guest may have left the chair or
// another captain may be attending the party. STEP_WALK insists on a seated guest, STEP_SERVE does
// not.
UnitCustomer* UnitCaptain::claimed_customer(bool must_be_seated) {
    ItemDiningChair* chair = chair_of(use_item_3);
    if (!chair || chair->attending_captain() != recno) return nullptr;
    Unit* u = unit_array.get_unit(chair->seated_unit());
    UnitCustomer* c = u ? u->as_customer() : nullptr;
    if (!c || (must_be_seated && !c->is_seated()) || !waits_for_captain(*c)) return nullptr;
    return c;
}

// ---- the take-order task ----

void UnitCaptain::set_step(int32_t step) {
    task.task_step = step;
    // The idle time in STEP_CHOOSE counts from here, so entering that step by writing `task_step`
    // directly would leave an old start time in use.
    if (step == STEP_CHOOSE) order_timer = game_time.minutes;
}

void UnitCaptain::release_seat() {
    // Only this captain's own claim is cleared, so a repeated call cannot take the chair from
    // another captain who has claimed it since.
    if (ItemDiningChair* chair = chair_of(use_item_3); chair && chair->attending_captain() == recno)
        chair->attending_captain() = 0;
    use_item_3 = 0;
}

void UnitCaptain::take_order_begin() {
    task.task_step = task.task_prev_step = STEP_GO_FLOOR;
}

void UnitCaptain::take_order_process() {
    Firm* firm = get_firm();
    switch (task.task_step) {
    case STEP_GO_FLOOR: {
        const int32_t floors = firm ? firm->floors.count : 0;
        // A storey above the restaurant's count falls back to 0, which lets `find_customer` search
        // every storey. Without a restaurant the count is 0, so the assignment is dropped as well.
        if (assigned_floor > floors) assigned_floor = 0;
        if (assigned_floor && assigned_floor != staff_floor_change::storey_of(firm, floor_recno)) {
            push_task(0);
            set_task(TASK_GO_FLOOR, assigned_floor);
        } else {
            task_event(1);
        }
        break;
    }
    case STEP_CHOOSE:
        if (UnitCustomer* c = find_customer()) {
            // The chair is claimed in the same pass that finds the guest, before the walk, so that
            // another captain's `find_customer` passes it over.
            use_item_3 = c->use_item;
            mark_seat(use_item_3, int16_t(recno));
            task_event(1);
        } else if ((flags & FLAG_STEP_ASIDE) || game_time.get_elapsed_minutes(order_timer) > IDLE_MINUTES) {
            task_event(0);
        }
        break;
    case STEP_WALK: {
        Item* seat = claimed_customer(true) ? item_array.get(use_item_3) : nullptr;
        if (!seat) {
            task_event(0);
            break;
        }
        if (seat->floor != floor_recno) {
            // The -1 tells `take_order_event` that the next good outcome belongs to the floor
            // change and not to the walk, so STEP_WALK stays and runs again on the new storey. It
            // is set before `push_task` because it belongs to this task, not to the floor change
            // that follows.
            task.task_state = -1;
            const int32_t storey = staff_floor_change::storey_of(firm, seat->floor);
            push_task(0);
            set_task(TASK_GO_FLOOR, int16_t(storey));
            break;
        }
        ItemRef ref;
        seat->get_ref(ref);
        int32_t x = 0, y = 0, dir8 = 0;
        if (!ref.get_use_location(1, x, y, dir8, UnitOrder::TAKE_ORDER, this, 0)) {
            task_event(0);
            break;
        }
        ByteAngle facing;
        facing.set_dir8(dir8);
        // The facing replaces any -1 left by a floor change, which lets the next good outcome move
        // on to STEP_SERVE. That step passes it on with the captain's own order.
        task.task_state = int16_t(facing.get());
        if (!set_order(UnitOrder(UnitOrder::MOVE, 0, x, y, 0))) task_event(0);
        break;
    }
    case STEP_SERVE: {
        UnitCustomer* c = claimed_customer(false);
        Item* seat = c ? item_array.get(use_item_3) : nullptr;
        if (!seat) {
            task_event(0);
            break;
        }
        // While the guest's meal is at neither of the two steps, no event is sent and the captain
        // waits in STEP_SERVE.
        const int32_t guest_step = c->task.task_id == UnitCustomer::TASK_HAVE_MEAL ? c->task.task_step : 0;
        int32_t guest_order = 0, own_order = 0;
        if (guest_step == GUEST_ORDERING_STEP)
            guest_order = UnitOrder::PLACE_ORDER, own_order = UnitOrder::TAKE_ORDER;
        else if (guest_step == GUEST_PAYING_STEP)
            guest_order = UnitOrder::PAY_BILL, own_order = UnitOrder::TAKE_BILL;
        else
            break;
        // The guest's order goes first: if it is refused, neither the party nor the guest is
        // marked as served and the step can be tried again.
        if (!c->set_order(UnitOrder(guest_order, seat->recno, seat->x1, seat->y1, 0))) break;
        partner_recno = int16_t(c->recno);
        if (VisitorGroup* party = party_of(*c))
            party->seat_state = int16_t(uint16_t(party->seat_state) | PARTY_CAPTAIN_ATTENDING);
        c->task.task_state = GUEST_SERVED_PARAM;
        set_order(UnitOrder(own_order, seat->recno, seat->x1, seat->y1, task.task_state));
        break;
    }
    case STEP_STROLL: {
        const Floor* floor = get_floor();
        int32_t x = 0, y = 0;
        if (!floor || !floor->find_random_free_location(x, y, -1) || !set_order(UnitOrder(UnitOrder::MOVE, 0, x, y, 0)))
            task_event(0);
        break;
    }
    case STEP_RELEASE:
        release_seat();
        task_event(1);
        break;
    default:
        break;
    }
}

void UnitCaptain::take_order_event(int16_t ok) {
    const int32_t step = task.task_step;
    if (!ok) {
        // A failure up to serving leads to the stroll, not straight to the end, and a chair
        // already claimed stays claimed until STEP_RELEASE. The range test depends on the numeric
        // order of the step constants.
        if (step >= STEP_GO_FLOOR && step <= STEP_SERVE)
            set_step(STEP_STROLL);
        else if (step == STEP_STROLL)
            set_step(STEP_RELEASE);
        return;
    }
    switch (step) {
    case STEP_GO_FLOOR:
        set_step(STEP_CHOOSE);
        break;
    case STEP_CHOOSE:
        set_step(STEP_WALK);
        break;
    case STEP_WALK:
        if (task.task_state >= 0) set_step(STEP_SERVE);
        break;
    case STEP_SERVE:
        if (Unit* guest = unit_array.get_unit(partner_recno)) {
            // `add_customer_opinion` has no parameter for the staff member, so `judged_staff` has
            // to name the captain before the call.
            opinion_array.judged_staff = this;
            opinion_array.add_customer_opinion(guest->recno, SERVICE_OPINION);
        }
        set_step(STEP_RELEASE);
        break;
    case STEP_STROLL:
        set_step(STEP_RELEASE);
        break;
    case STEP_RELEASE:
        finish_task(1);
        break;
    default:
        break;
    }
}

void UnitCaptain::take_order_end() {
    // Covers a task that ends before STEP_RELEASE, which would otherwise leave the chair claimed
    // and its guest passed over by `find_customer`.
    release_seat();
    release_hand('l', PUT_DOWN_AT_ONCE, false);
    release_hand('r', PUT_DOWN_AT_ONCE, false);
}

// ---- the saved block ----

int32_t UnitCaptain::write_role(File* file) {
    // This word tells `read_role` that a storey follows. The reader must keep the same order and
    // pair `raw_read` with `raw_write` and `file_read` with `file_write`.
    const uint16_t present = 1;
    return UnitStaff::write_role(file) && file->raw_write(&present, 2) && file->file_write(&assigned_floor, 2);
}

int32_t UnitCaptain::read_role(File* file) {
    if (!UnitStaff::read_role(file)) return 0;
    uint16_t present = 0;
    int64_t done = 0;
    if (!file_holds_record(file, 2) || !file->raw_read(&present, 2, &done) || done != 2) {
        error_report.show("%s: a captain's record is damaged (cut short).", file->file_name);
        return 0;
    }
    // A zero in its place (a save whose captain kept no storey) leaves the storey as made.
    if (!present) return 1;
    int16_t storey = 0;
    if (!file_holds_record(file, 2) || !file->file_read(&storey, 2)) {
        error_report.show("%s: a captain's record is damaged (cut short).", file->file_name);
        return 0;
    }
    // Only the lower bound is enforced here; a storey that is too high is dealt with in
    // STEP_GO_FLOOR, where the restaurant's floor count is at hand.
    assigned_floor = storey < 0 ? 0 : storey;
    return 1;
}
