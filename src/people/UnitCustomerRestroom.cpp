// Two sub-tasks of the meal: the visit to the restroom before leaving (a toilet, then a sink
// in the same room) and a table's celebration (the host's cake passed round, everyone's
// gesture, then a piece of cake for each to eat).
#include "people/UnitCustomer.h"

#include "core/Misc.h"
#include "firm/Firm.h"
#include "food/OpinionArray.h"
#include "interior/Floor.h"
#include "interior/FloorArray.h"
#include "interior/Room.h"
#include "interior/RoomArray.h"
#include "item/Item.h"
#include "item/ItemArray.h"
#include "item/ItemDiningChair.h"
#include "item/ItemDiningTable.h"
#include "item/ItemRef.h"
#include "item/ItemRes.h"
#include "unit/UnitArray.h"

#include <vector>

namespace {
// An item counts as a sink only when both its class and its type match this pair.
constexpr int32_t FIXTURE_CLASS = 20, SINK_TYPE = 126;
constexpr int32_t NO_TOILET_OPINION = 53, NO_SINK_OPINION = 52;
constexpr int32_t CELEBRATION_CAKE_KIND = 5, PIECE_TYPE = 4, PLATE_KIND = 131, DISH_KIND = 65;
constexpr int32_t ORDER_HOST_GESTURE = 23, ORDER_GUEST_GESTURE = 24;

bool restroom_item_exists(int32_t recno) {
    return recno && item_array.get(recno);
}

// Looks at every sink, in use or not, so that the caller can tell a room without sinks from one
// whose sinks are all taken. An unknown room gives an item count of 0 and the answer false.
bool room_has_sink(int32_t room_recno) {
    const Room* room = room_array.get(room_recno);
    for (int32_t n = room ? room->item_count() : 0; n >= 1; --n) {
        ItemRef ref;
        if (room->get_item_ref(n, ref) && ref.item && ref.item->item_class == FIXTURE_CLASS &&
            ref.item->item_type == SINK_TYPE)
            return true;
    }
    return false;
}

ItemDiningChair* celebration_chair(const Unit& u) {
    Item* item = item_array.get(u.use_item);
    return item ? item->as_dining_chair() : nullptr;
}

// The customers celebrating at the unit's table, in the table's chair order from the last.
std::vector<UnitCustomer*> celebrants(const Unit& u) {
    // The list is empty when the unit is not on a dining chair or the chair has no table. It
    // includes the asking unit itself while that unit celebrates, so callers that mean the others
    // have to skip it.
    std::vector<UnitCustomer*> out;
    const ItemDiningChair* own = celebration_chair(u);
    const ItemDiningTable* table = own ? own->get_table() : nullptr;
    for (int32_t k = ItemDiningTable::MAX_CHAIRS; table && k >= 1; --k) {
        const ItemDiningChair* chair = table->get_chair(k);
        Unit* other = chair ? unit_array.get_unit(chair->seat_state[0]) : nullptr;
        UnitCustomer* c = other ? other->as_customer() : nullptr;
        // Someone at the table who is busy with another task is left out, and so neither holds up
        // the host nor gets a piece.
        if (c && c->task.task_id == UnitCustomer::TASK_CELEBRATE) out.push_back(c);
    }
    return out;
}
} // namespace

// ---- task 6: the restroom ----

void UnitCustomer::restroom_begin() {
    task.task_step = task.task_prev_step = STEP_FIND_TOILET;
}

// Runs the current step only; restroom_event() moves the visit on. use_item_3 holds the fixture
// claimed at the moment, first the toilet and then the sink, and is looked up afresh on each call
// because the item may have gone since the last one.
void UnitCustomer::restroom_process() {
    Item* fixture = item_array.get(use_item_3);
    switch (task.task_step) {
    case STEP_FIND_TOILET: {
        const Firm* f = get_firm();
        if (is_base_model_class() || !f || !f->is_accepting_customers()) return task_event(0);
        const int32_t toilet = find_restroom_fixture();
        if (!toilet) {
            // Only a search that found nothing earns the opinion; a restaurant that takes no
            // customers ends the visit without one.
            opinion_array.add_customer_opinion(recno, NO_TOILET_OPINION);
            return task_event(0);
        }
        // The claim is made before the walk, so the toilet is reserved on the way. The field and
        // the item's user mark are set together, because release_restroom_item() finds the item to
        // free through the field.
        use_item_3 = toilet;
        set_item_user(toilet, true, -1);
        return task_event(1);
    }
    case STEP_GO_TO_TOILET: {
        const Floor* fl = fixture ? floor_array.get_floor(fixture->floor) : nullptr;
        if (!fl) return task_event(0);
        // The toilet may be on another storey, so the floor change runs as a sub-task before the
        // toilet is used.
        return start_sub_task(TASK_GO_FLOOR, fl->storey);
    }
    case STEP_USE_TOILET: {
        if (!fixture) return task_event(0);
        int32_t param = get_gender();
        // About one man in ten gives the order the other gender's parameter: the draw has ten
        // outcomes and only 0 switches it.
        if (param == MALE && misc.random(10) == 0) param = FEMALE;
        if (!set_order(UnitOrder(UnitOrder::USE_TOILET, fixture->recno, fixture->x1, fixture->y1, param)))
            task_event(0);
        return;
    }
    case STEP_USE_SINK: {
        // The toilet has to be released before this step: a use_item_3 that still leads to an item
        // ends the visit here. The room is needed because the sink is looked for only in the room
        // the customer is in.
        if (fixture || !room_recno) return task_event(0);
        ItemRef sink;
        if (!find_free_item_in_room(FIXTURE_CLASS, SINK_TYPE, room_recno, sink, true) || !sink.item) {
            // A room without any sink disappoints; one whose sinks are all in use does not.
            if (!room_has_sink(room_recno)) opinion_array.add_customer_opinion(recno, NO_SINK_OPINION);
            return task_event(0);
        }
        use_item_3 = sink.recno;
        set_item_user(sink.recno, true, -1);
        if (!set_order(UnitOrder(UnitOrder::USE_SINK, sink.recno, sink.item->x1, sink.item->y1, 0))) task_event(0);
        return;
    }
    default:
        return;
    }
}

// Frees the claimed fixture if it still exists, and clears the field either way. A second call
// finds 0 and does nothing.
void UnitCustomer::release_restroom_item() {
    if (restroom_item_exists(use_item_3)) set_item_user(use_item_3, false, 0);
    use_item_3 = 0;
}

// A failure at any step frees the claimed fixture and ends the task with 0. The range test and the
// step increment both rely on the steps being numbered in the order find, go, use toilet, use
// sink.
void UnitCustomer::restroom_event(int32_t ok) {
    const int32_t step = task.task_step;
    const bool in_visit = step >= STEP_FIND_TOILET && step <= STEP_USE_SINK;
    if (!ok) {
        if (in_visit) release_restroom_item();
        return finish_task(0);
    }
    switch (step) {
    case STEP_FIND_TOILET:
    case STEP_GO_TO_TOILET:
        ++task.task_step;
        return;
    case STEP_USE_TOILET:
        // Freed before the step changes, since the sink step refuses to start while use_item_3
        // still leads to an item.
        release_restroom_item();
        task.task_step = STEP_USE_SINK;
        return;
    case STEP_USE_SINK:
        release_restroom_item();
        return finish_task(1);
    default:
        return finish_task(1);
    }
}

// Covers a task that ends while a fixture is still claimed, which would otherwise stay marked as
// in use. After a normal finish the field is already 0 and nothing happens.
void UnitCustomer::restroom_end() {
    if (restroom_item_exists(use_item_3)) set_item_user(use_item_3, false, 0);
    use_item_3 = 0;
}

// ---- task 7: the celebration ----

void UnitCustomer::celebrate_begin() {
    task.task_step = task.task_prev_step = STEP_CELEBRATE;
}

// The host is the customer whose partner is itself. A partner of 0 means no host, so clearing
// partner_recno also takes the role away.
bool UnitCustomer::is_celebration_host() const {
    return partner_recno && partner_recno == recno;
}

// The host and its guests each run this for themselves and signal through use_item_3. In the first
// step a non-zero value tells a guest that the cake has come; in the second a guest's 0 tells the
// host that its gesture is over, and a new value is the guest's piece.
void UnitCustomer::celebrate_process() {
    const bool host = is_celebration_host();
    ItemDiningChair* own = celebration_chair(*this);
    if (task.task_step == STEP_CELEBRATE) {
        if (!host) {
            // Waiting for the host to pass the cake on: the failure is ignored, and the guest
            // asks again next frame.
            if (!use_item_3) return task_event(0);
            if (!set_order(UnitOrder(ORDER_GUEST_GESTURE, 0, 0, 0, 1 + misc.random(5)))) task_event(0);
            return;
        }
        // Without a chair or a cake the host fails, and celebrate_event() then ends the
        // celebration for the whole table.
        const int32_t cake = own ? own->create_tableware(CELEBRATION_CAKE_KIND, 0, 0) : 0;
        if (!cake) return task_event(0);
        use_item_3 = cake;
        // This releases the waiting guests: each finds the cake in its own use_item_3 and starts
        // its gesture.
        for (UnitCustomer* c : celebrants(*this))
            if (c != this) c->use_item_3 = cake;
        if (!set_order(UnitOrder(ORDER_HOST_GESTURE, 0, 0, 0, 0))) task_event(0);
        return;
    }
    if (task.task_step != STEP_CUT_CAKE) return;
    if (!host) {
        const Item* piece = item_array.get(use_item_3);
        // The guest's field was cleared when its gesture ended, so it waits here until the host
        // has put a piece at its place.
        if (!use_item_3 || !piece) return;
        if (piece->item_type != PIECE_TYPE) return task_event(0);
        if (!set_order(UnitOrder(UnitOrder::SIT_EAT_FORK, 0, 0, 0, 1 + misc.random(5)))) task_event(0);
        return;
    }
    const std::vector<UnitCustomer*> all = celebrants(*this);
    for (const UnitCustomer* c : all)
        if (c != this && c->use_item_3) return; // a gesture still running
    const Item* cake = own ? own->get_tableware(CELEBRATION_CAKE_KIND) : nullptr;
    // The piece is derived from the cake's own item id, so it has to be found before the cake is
    // removed from the table.
    const int32_t piece = cake ? item_res.find_stage_item(cake->item_id, 1) : 0;
    if (own) own->remove_tableware(CELEBRATION_CAKE_KIND, 0);
    use_item_3 = 0;
    for (UnitCustomer* c : all) {
        ItemDiningChair* chair = celebration_chair(*c);
        if (!chair) continue;
        chair->remove_tableware(PLATE_KIND, 0);
        chair->remove_tableware(DISH_KIND, 0);
        // Without a piece the field stays 0. Such a guest goes on waiting in this step until the
        // host finishes and ends it too.
        c->use_item_3 = piece ? chair->put_tableware(piece, 0, 0) : 0;
    }
    if (!set_order(UnitOrder(UnitOrder::SIT_EAT_FORK, 0, 0, 0, 1 + misc.random(5)))) task_event(0);
}

void UnitCustomer::end_celebration_of_all(int8_t outcome, bool only_without_piece) {
    // celebrants() returns a finished list, so ending a guest's task inside the loop does not
    // disturb the walk. The caller is skipped and has to finish its own task afterwards.
    for (UnitCustomer* c : celebrants(*this)) {
        if (c == this) continue;
        // With only_without_piece set, a guest that still has an item to eat is left to finish by
        // itself.
        if (only_without_piece && (c->task.task_step != STEP_CUT_CAKE || item_array.get(c->use_item_3))) continue;
        c->partner_recno = 0;
        c->use_item_3 = 0;
        c->finish_task(outcome);
    }
}

void UnitCustomer::celebrate_event(int32_t ok) {
    const int32_t step = task.task_step;
    const bool in_celebration = step == STEP_CELEBRATE || step == STEP_CUT_CAKE;
    if (!in_celebration) return finish_task(int8_t(ok ? 1 : 0));
    const bool host = is_celebration_host();
    if (!ok) {
        if (!host) return; // a guest keeps asking
        end_celebration_of_all(0, false);
        partner_recno = 0;
        use_item_3 = 0;
        return finish_task(0);
    }
    if (step == STEP_CELEBRATE) {
        // The host checks this field before it cuts the cake; a guest that kept its value would
        // hold up the whole table.
        if (!host) use_item_3 = 0; // its gesture has ended
        task.task_step = STEP_CUT_CAKE;
        return;
    }
    // A guest whose place took no piece of cake has nothing to eat: it ends with its host.
    if (host) end_celebration_of_all(1, true);
    partner_recno = 0;
    use_item_3 = 0;
    finish_task(1);
}
