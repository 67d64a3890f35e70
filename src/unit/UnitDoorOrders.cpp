// Passing through a room door, using a toilet or a sink, and a seated guest's gesture of
// having waited too long for its order to be taken.
#include "unit/Unit.h"

#include "core/Misc.h"
#include "interior/Floor.h"
#include "item/Item.h"
#include "item/ItemArray.h"
#include "item/ItemDoorLeaf.h"
#include "item/ItemRef.h"
#include "unit/UnitArray.h"

namespace {
constexpr int32_t ENTER_DOOR = 187, EXIT_DOOR = 188;
constexpr int32_t DOOR_PUSH = 6, DOOR_PULL = 7;
constexpr int32_t FAR_SIDE_RADIUS = 10;
// Each toilet use is four consecutive actions, 189 to 192 seated and 193 to 196 standing;
// process_use_toilet steps through them by adding 1, so the numbers must stay adjacent.
constexpr int32_t SEATED_TOILET = 189, STANDING_TOILET = 193;
constexpr int32_t TOILET_SEAT_ENTER = 9, TOILET_SEAT_EXIT = 10, TOILET_STAND_ENTER = 11, TOILET_STAND_EXIT = 12;
constexpr int32_t SINK_FIRST = 197, SINK_LAST = 199;
constexpr int32_t ATTRACT_FIRST = 352, ATTRACT_LAST = 354, WAIT_LONG = 355;
constexpr int32_t CAPTAIN_TYPE = 5;

void door_act(Unit& u, int32_t id) {
    u.set_action(UnitAction(id, 0, 0, 0), 0);
}

bool faces_item(const Unit& u, const ItemRef& item) {
    return u.dir.get_dir8() == item.direction;
}

// The room door at the order's cell, null when none stands there.
ItemDoorLeaf* door_at_order(const Unit& u, ItemRef& ref) {
    // Fills ref as well, and the callers go on to use its number and spots.
    if (!u.get_order_item_ref(ref) || !ref.item) return nullptr;
    return ref.item->as_door_leaf();
}

// Through the door the way the unit faces: the door's own way pulls it open, the other way
// pushes it.
void start_pass(Unit& u, const ItemRef& door) {
    // One test picks both the door's animation and the unit's action, so the two match. The
    // animation goes to use_item_2, which must already name the door.
    const bool along = faces_item(u, door);
    u.add_item_anim(u.use_item_2, along ? DOOR_PULL : DOOR_PUSH);
    door_act(u, along ? EXIT_DOOR : ENTER_DOOR);
}

void set_shadow_flag(Unit& u, bool on) {
    if (on)
        u.flags |= Unit::FLAG_SHADOW;
    else
        u.flags &= uint8_t(~Unit::FLAG_SHADOW);
}
} // namespace

// ---- the door's count of people passing ----

void Unit::begin_door_pass(int32_t door) {
    // Safe to repeat for the same door: process_pass_door may come here after both the walk and
    // the turn, and the unit is still counted once. A different door first gives up the old count.
    if (passing_door == door) return;
    end_door_pass();
    Item* item = item_array.get(door);
    if (ItemDoorLeaf* leaf = item ? item->as_door_leaf() : nullptr) {
        leaf->add_passer();
        // Set only when a passer was really added, so end_door_pass takes away no more than was
        // counted.
        passing_door = door;
    }
}

void Unit::end_door_pass() {
    if (!passing_door) return;
    Item* item = item_array.get(passing_door);
    // The door may be gone or its count already 0; passing_door is cleared in either case.
    if (ItemDoorLeaf* leaf = item ? item->as_door_leaf() : nullptr; leaf && leaf->passer_count > 0)
        leaf->remove_passer();
    passing_door = 0;
}

// ---- ORDER_PASS_DOOR ----

void Unit::begin_pass_door(ItemRef& item) {
    // The unit turns first and is not yet counted at the door; the finished TURN in
    // process_pass_door does the counting and starts the pass.
    if (dir != order_facing) {
        set_action(UnitAction(UnitAction::TURN, order_facing.get(), 0, 0), 0);
        return;
    }
    if (item.item && item.item->as_door_leaf()) begin_door_pass(item.recno);
    start_pass(*this, item);
}

// Called with the action that has just finished. Returns 0 while going on, 1 once the unit stands
// beyond the door and 2 when the door is gone, after giving up the count and the item animations.
int32_t Unit::process_pass_door() {
    ItemRef door;
    if (!door_at_order(*this, door)) {
        clear_item_anims();
        end_door_pass();
        door_act(*this, UnitAction::IDLE);
        return 2;
    }
    switch (action.action_id) {
    case UnitAction::WALK:
        begin_pass_door(door);
        set_shadow_flag(*this, false);
        return 0;
    case UnitAction::TURN:
        begin_door_pass(door.recno);
        set_shadow_flag(*this, false);
        start_pass(*this, door);
        return 0;
    case ENTER_DOOR:
    case EXIT_DOOR: {
        clear_item_anims();
        const Floor* f = get_floor();
        if (!f) return 0;
        // The far side: the first of the door's spots lying in another room than this one.
        int32_t sx = 0, sy = 0, room = room_recno;
        // Spots that give no location are passed over. If none lies in another room, the last one
        // found is used together with its room.
        for (int32_t spot = 0; spot <= 3; ++spot) {
            int32_t ux = 0, uy = 0, udir = 0;
            if (!door.get_use_location_default(1, 2, 2, ux, uy, udir, spot)) continue;
            sx = ux, sy = uy, room = f->get_room_at(ux, uy);
            if (room != room_recno) break;
        }
        int32_t bx = 0, by = 0;
        // Nowhere free beyond: the finished pass is offered again next frame.
        if (!f->get_best_passable_floor_location(sx, sy, bx, by, room, FAR_SIDE_RADIUS, 0)) return 0;
        // The count at the door is given up only after the move, so a unit waiting for a free
        // place beyond still counts as passing.
        set_location(floor_recno, bx, by);
        update_floor_cell();
        end_door_pass();
        set_shadow_flag(*this, true);
        door_act(*this, UnitAction::IDLE);
        return 1;
    }
    default:
        return 0;
    }
}

// ---- ORDER_USE_TOILET ----

namespace {
void start_toilet(Unit& u) {
    // A parameter of 1 means standing; any other value means seated.
    door_act(u, u.order.param == 1 ? STANDING_TOILET : SEATED_TOILET);
}

int32_t toilet_target(const Unit& u) {
    ItemRef ref;
    return u.get_order_item_ref(ref) ? ref.recno : 0;
}

// Leaving the toilet: turned about to step off it, the shadow back.
int32_t leave_toilet(Unit& u) {
    u.clear_item_anims();
    u.turn_around();
    set_shadow_flag(u, true);
    door_act(u, UnitAction::IDLE);
    return 1;
}
} // namespace

void Unit::begin_use_toilet(ItemRef&) {
    if (dir != order_facing)
        set_action(UnitAction(UnitAction::TURN, order_facing.get(), 0, 0), 0);
    else
        start_toilet(*this);
}

// Seated, the actions run 189, 190, 191, 192 and then leave_toilet; standing, 193 to 196 likewise.
// The toilet's own enter animation accompanies the second action and its exit animation the
// fourth.
int32_t Unit::process_use_toilet() {
    const int32_t finished = action.action_id;
    switch (finished) {
    case UnitAction::WALK: {
        ItemRef item;
        // begin_use_toilet ignores its argument, so an empty reference will do.
        begin_use_toilet(item);
        return 0;
    }
    case UnitAction::TURN:
        start_toilet(*this);
        return 0;
    case SEATED_TOILET:
    case STANDING_TOILET:
        // The shadow stays off from here until leave_toilet puts it back.
        set_shadow_flag(*this, false);
        add_item_anim(toilet_target(*this), finished == SEATED_TOILET ? TOILET_SEAT_ENTER : TOILET_STAND_ENTER);
        door_act(*this, finished + 1);
        return 0;
    case SEATED_TOILET + 1:
    case STANDING_TOILET + 1:
        // Ends the enter animation before the third action, during which the toilet has none from
        // this order.
        clear_item_anims();
        door_act(*this, finished + 1);
        return 0;
    case SEATED_TOILET + 2:
    case STANDING_TOILET + 2:
        add_item_anim(toilet_target(*this),
                      finished == SEATED_TOILET + 2 ? TOILET_SEAT_EXIT : TOILET_STAND_EXIT);
        door_act(*this, finished + 1);
        return 0;
    case SEATED_TOILET + 3:
    case STANDING_TOILET + 3:
        return leave_toilet(*this);
    default:
        return 0;
    }
}

// ---- ORDER_USE_SINK ----

void Unit::begin_use_sink(ItemRef&) {
    if (dir != order_facing)
        set_action(UnitAction(UnitAction::TURN, order_facing.get(), 0, 0), 0);
    else
        door_act(*this, SINK_FIRST);
}

// After the turn the order runs through 197, 198 and 199 and then idles. The water is held only
// during 198.
int32_t Unit::process_use_sink() {
    switch (action.action_id) {
    case UnitAction::WALK: {
        ItemRef item;
        begin_use_sink(item);
        return 0;
    }
    case UnitAction::TURN:
        door_act(*this, SINK_FIRST);
        return 0;
    case SINK_FIRST:
        // The running water, carried in front.
        hold_item_by_name("sink_emitter", 'p', 10);
        door_act(*this, SINK_FIRST + 1);
        return 0;
    case SINK_FIRST + 1:
        // The hand must be the one the water was put into above, or it would stay in front of the
        // unit.
        release_hand('p', -10, false);
        door_act(*this, SINK_LAST);
        return 0;
    case SINK_LAST:
        door_act(*this, UnitAction::IDLE);
        return 1;
    default:
        return 0;
    }
}

// ---- ORDER_WAIT_ORDER_TOO_LONG ----

void Unit::begin_wait_too_long(ItemRef&) {
    // Parameter 0 plays the gesture of three actions, 352 to 354; any other value plays the single
    // action 355 with a look at a captain.
    if (order.param == 0) {
        door_act(*this, ATTRACT_FIRST);
        return;
    }
    // Looks round for one of the floor's captains.
    std::vector<int32_t>& found = unit_array.long_list_1;
    // The list belongs to unit_array and is only borrowed, so it is emptied before use and again
    // afterwards.
    found.clear();
    if (const Floor* f = get_floor())
        for (size_t n = f->units.size(); n >= 1; --n)
            if (const Unit* u = unit_array.get_unit(f->units[n - 1]); u && u->unit_type == CAPTAIN_TYPE)
                found.push_back(u->recno);
    // The draw is 1-based and the index 0-based: with three captains, 1 to 3 become 0 to 2.
    // Without a captain the head is not turned, and the gesture plays all the same.
    if (!found.empty()) turn_head_to_unit(found[size_t(misc.random_range(1, int32_t(found.size())) - 1)]);
    found.clear();
    door_act(*this, WAIT_LONG);
}

int32_t Unit::process_wait_too_long() {
    const int32_t finished = action.action_id;
    // 352 leads to 353 and 353 to 354; only the end of 354 or 355 finishes the order.
    if (finished == ATTRACT_FIRST || finished == ATTRACT_FIRST + 1) {
        door_act(*this, finished + 1);
        return 0;
    }
    if (finished == ATTRACT_LAST || finished == WAIT_LONG) {
        // Clears the head target set for the look at a captain, so the guest does not keep staring
        // once seated at rest.
        head_target[0] = head_target[1] = head_target[2] = 0;
        door_act(*this, UnitAction::SEATED);
    }
    return 1;
}
