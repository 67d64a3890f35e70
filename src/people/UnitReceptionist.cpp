// The receptionist's greeting task: choosing a desk, taking its post there, greeting the
// waiting guest and stepping aside when there is no post to take.
#include "people/UnitReceptionist.h"

#include "firm/Firm.h"
#include "food/OpinionArray.h"
#include "interior/Floor.h"
#include "item/ItemArray.h"
#include "item/ItemBench.h"
#include "item/ItemRef.h"
#include "item/ItemStair.h"
#include "mesh/AnimDef.h"
#include "people/StaffFloorChange.h"
#include "people/UnitCustomer.h"
#include "tables/AnimationRes.h"
#include "unit/UnitArray.h"

#include <climits>
#include <cstdlib>
#include <vector>

int16_t UnitReceptionist::greeting_length = 0;

namespace {
// The cast is unchecked, so these handlers may only be reached through this class's own
// TASK_TABLE.
UnitReceptionist& receptionist(Unit& u) {
    return static_cast<UnitReceptionist&>(u);
}
void on_greeting_begin(Unit& u) {
    receptionist(u).greeting_begin();
}
void on_greeting_process(Unit& u) {
    receptionist(u).greeting_process();
}
void on_greeting_event(Unit& u, int16_t ok) {
    receptionist(u).greeting_event(ok);
}
void on_greeting_end(Unit& u) {
    receptionist(u).greeting_end();
}

constexpr uint8_t DESK_DISABLED = 0x02;
// The use-spot pattern as given (not mirrored), for a unit of 2 x 2 cells.
constexpr int32_t SPOT_VARIANT = 1, UNIT_CELLS = 2;

// Where a unit stands to use the desk's slot: false when the desk has no such spot.
bool slot_spot(ItemBench& desk, int32_t slot, int32_t& x, int32_t& y, int32_t& dir) {
    ItemRef ref;
    desk.get_ref(ref);
    return ref.get_use_location_default(SPOT_VARIANT, UNIT_CELLS, UNIT_CELLS, x, y, dir, slot);
}

ItemBench* desk_of(int32_t item_recno) {
    Item* item = item_array.get(item_recno);
    return item ? item->as_bench() : nullptr;
}
} // namespace

// The rows stand in the order of the task ids: greeting (19) first, then going to another storey
// (20).
const UnitTaskHandlers UnitReceptionist::TASKS[2] = {
    {&on_greeting_begin, &on_greeting_process, &on_greeting_event, &on_greeting_end, nullptr, nullptr},
    RECEPTIONIST_GO_FLOOR_TASK,
};
const UnitTaskTable UnitReceptionist::TASK_TABLE{TASK_GREETING, 2, TASKS, TASK_GREETING};

// ---- choosing a desk ----

ItemBench* UnitReceptionist::find_desk(int32_t& slot) {
    slot = 0;
    Firm* firm = get_firm();
    if (!firm) return nullptr;
    struct Desk {
        ItemBench* item;
        int32_t storey;
    };
    // `desks` takes the enabled desks of the whole firm, `own` only those on the floor the
    // receptionist is on now.
    std::vector<Desk> desks, own;
    for (int32_t storey = 1; storey <= firm->floors.count; ++storey) {
        const Floor* floor = firm->get_floor(storey);
        if (!floor) continue;
        for (size_t n = 1; n <= floor->items.size(); ++n) {
            ItemBench* desk = desk_of(floor->items[n - 1].recno);
            if (!desk || (desk->state_flags & DESK_DISABLED)) continue;
            desks.push_back({desk, storey});
            if (floor->recno == floor_recno) own.push_back({desk, storey});
        }
    }
    // Starts at 1 to count this receptionist, whom the loop skips.
    int32_t receptionists = 1;
    for (int32_t n = 1; n <= firm->get_unit_count(); ++n)
        if (Unit* u = firm->get_unit(n); u && u != this && u->as_receptionist()) ++receptionists;

    const int32_t own_storey = staff_floor_change::storey_of(firm, floor_recno);
    // Picks the desk with a free post and the highest score. A storey of difference costs 256: a
    // desk 10 cells away on this storey scores -10, one 3 cells from the stairs a storey away
    // scores -259. The list is walked backwards with a strict comparison, so on a tie the desk
    // listed later wins. Null when no desk qualifies.
    const auto nearest = [&](bool waiting_only) -> ItemBench* {
        ItemBench* best = nullptr;
        int32_t best_score = INT_MIN;
        for (size_t n = desks.size(); n >= 1; --n) {
            const Desk& d = desks[n - 1];
            if (d.item->get_slot_unit(POST_SLOT) || (waiting_only && !d.item->get_slot_unit(GUEST_SLOT))) continue;
            const int32_t s = std::abs(d.storey - own_storey);
            // On another storey the distance counts from that storey's stairs; without stairs it
            // falls back to the receptionist's own cell.
            const ItemStair* stairs = s ? firm->get_floor_stairs(d.storey) : nullptr;
            const int32_t dist = stairs ? std::abs(d.item->x1 - stairs->x1) + std::abs(d.item->y1 - stairs->y1)
                                        : std::abs(d.item->x1 - cell_x()) + std::abs(d.item->y1 - cell_y());
            const int32_t score = -dist - 256 * s;
            if (score > best_score) best = d.item, best_score = score;
        }
        return best;
    };

    // With 2 receptionists and 3 desks, say, a desk with a waiting guest goes first. If there is
    // none, the search carries on below instead of ending here.
    if (receptionists < int32_t(desks.size()))
        if (ItemBench* desk = nearest(true)) {
            slot = POST_SLOT;
            return desk;
        }
    // Looks for a desk whose free post is the very cell the receptionist already stands on.
    for (size_t n = own.size(); n >= 1; --n) {
        ItemBench* desk = own[n - 1].item;
        int32_t x = 0, y = 0, dir = 0;
        if (desk->get_slot_unit(POST_SLOT) || !slot_spot(*desk, POST_SLOT, x, y, dir) || x != cell_x() ||
            y != cell_y())
            continue;
        if (desk->get_slot_unit(GUEST_SLOT)) {
            slot = POST_SLOT;
            return desk;
        }
        // Here -1 differs from the plain 0: greeting_event then goes straight to the release, so
        // the receptionist stays where it is instead of stepping aside.
        slot = -1;
        return nullptr;
    }
    ItemBench* desk = nearest(false);
    if (desk) slot = POST_SLOT;
    return desk;
}

void UnitReceptionist::fill_greeting_length() {
    // The length is shared by all receptionists and filled once. If the animation is not found it
    // stays 0, and the next greeting tries again.
    if (greeting_length || !anim_set) return;
    int16_t subset = 0;
    const int32_t n =
        anim_set->find_animation(get_action_anim_name(GREETING_ACTION, ANIM_OWNER, get_actor()),
                                 ANIM_OWNER, get_actor(), subset);
    if (n) greeting_length = int16_t(anim_set->get_animation(n, subset).length());
}

// ---- the greeting task ----

void UnitReceptionist::release_desk() {
    // Clearing the number makes a second call harmless; both STEP_RELEASE and greeting_end call
    // this.
    if (use_item_3) set_item_user(use_item_3, false, 0);
    use_item_3 = 0;
}

void UnitReceptionist::greeting_begin() {
    task.task_step = task.task_prev_step = STEP_START;
}

void UnitReceptionist::greeting_end() {
    release_desk();
}

void UnitReceptionist::greeting_process() {
    switch (task.task_step) {
    case STEP_START:
        task_event(1);
        break;
    case STEP_FIND_DESK: {
        int32_t slot = 0;
        if (ItemBench* desk = find_desk(slot)) {
            // The slot is claimed before the walk starts, because find_desk passes over desks
            // whose post is taken.
            use_item_3 = desk->recno;
            set_item_user(desk->recno, true, slot);
            task_event(1);
        } else {
            task.task_state = slot == -1 ? PARAM_AT_FREE_POST : PARAM_NO_POST;
            task_event(0);
        }
        break;
    }
    case STEP_GO_POST: {
        ItemBench* desk = desk_of(use_item_3);
        if (!desk) {
            task_event(0);
            break;
        }
        if (desk->floor != floor_recno) {
            // In this state a successful event leaves the step at STEP_GO_POST, so the step runs
            // again after the storey change and then walks to the post.
            task.task_state = PARAM_ARRIVED;
            const int32_t storey = staff_floor_change::storey_of(get_firm(), desk->floor);
            push_task(0);
            set_task(TASK_GO_FLOOR, int16_t(storey));
            break;
        }
        int32_t x = 0, y = 0, dir = 0;
        if (!slot_spot(*desk, desk->find_user_slot(recno), x, y, dir)) {
            task_event(0);
            break;
        }
        task.task_state = PARAM_WALKING;
        order_facing.set_dir8(dir);
        if (!set_order(UnitOrder(UnitOrder::MOVE, 0, x, y, 1))) task_event(0);
        break;
    }
    case STEP_GREET: {
        ItemBench* desk = desk_of(use_item_3);
        const int32_t own_slot = desk ? desk->find_user_slot(recno) : -1;
        // The guest's slot comes just before the receptionist's own: post slot 1 gives guest slot
        // 0. A lost desk or slot ends up as no guest.
        Unit* u = own_slot >= 1 ? unit_array.get_unit(desk->get_slot_unit(own_slot - 1)) : nullptr;
        UnitCustomer* guest = u ? u->as_customer() : nullptr;
        if (!guest) {
            task.task_state = PARAM_NO_GUEST;
            task_event(0);
            break;
        }
        // The guest is there but not yet waiting in its meal task. No event is reported, so the
        // step stays and is tried again.
        if (guest->task.task_id != UnitCustomer::TASK_HAVE_MEAL || guest->task.task_step != GUEST_WAITING_STEP)
            break;
        partner_recno = int16_t(guest->recno);
        fill_greeting_length();
        task.task_state = PARAM_GREETING;
        // The receptionist's order goes first, so a refusal leaves the guest without a greeting
        // order.
        if (!set_order(UnitOrder(UnitOrder::GREETING, 0, desk->x1, desk->y1, 0))) {
            task_event(0);
            break;
        }
        guest->set_order(UnitOrder(UnitOrder::GREETED, 0, desk->x1, desk->y1, greeting_length));
        break;
    }
    case STEP_STEP_ASIDE: {
        const Floor* floor = get_floor();
        int32_t x = 0, y = 0;
        if (!floor || !floor->find_random_free_location(x, y, 0) || !set_order(UnitOrder(UnitOrder::MOVE, 0, x, y, 0)))
            task_event(0);
        break;
    }
    case STEP_RELEASE:
        release_desk();
        task_event(1);
        break;
    default:
        break;
    }
}

void UnitReceptionist::greeting_event(int16_t ok) {
    switch (task.task_step) {
    case STEP_START:
        if (ok) task.task_step = STEP_FIND_DESK;
        break;
    case STEP_FIND_DESK:
        task.task_step = ok ? STEP_GO_POST : task.task_state == PARAM_AT_FREE_POST ? STEP_RELEASE : STEP_STEP_ASIDE;
        break;
    case STEP_GO_POST:
        if (!ok)
            task.task_step = STEP_STEP_ASIDE;
        else if (task.task_state != PARAM_ARRIVED)
            task.task_step = STEP_GREET;
        break;
    case STEP_GREET:
        if (ok) {
            // The guest may have gone during the greeting; then no opinion is added.
            if (Unit* guest = unit_array.get_unit(partner_recno)) {
                opinion_array.judged_staff = this;
                opinion_array.add_customer_opinion(guest->recno, GREETED_OPINION);
                partner_recno = 0;
            }
            task.task_step = STEP_RELEASE;
        } else {
            // A greeting that was refused or broke off leads to stepping aside; a missing guest
            // only releases the desk.
            task.task_step = task.task_state == PARAM_GREETING ? STEP_STEP_ASIDE : STEP_RELEASE;
        }
        break;
    case STEP_STEP_ASIDE:
        // Success and failure both lead on, so having no free cell to go to cannot hold up the
        // task.
        task.task_step = STEP_RELEASE;
        break;
    case STEP_RELEASE:
        if (ok) finish_task(1);
        break;
    default:
        break;
    }
}
