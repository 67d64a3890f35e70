// The order machine: giving an order (refused, queued or started), walking to its place or
// through a door first, the frame's order step, the end of an order, seat orders and the
// search for free furniture.
#include "unit/Unit.h"

#include "core/Misc.h"
#include "firm/Firm.h"
#include "interior/Floor.h"
#include "interior/FloorArray.h"
#include "interior/PathFinder.h"
#include "interior/Room.h"
#include "interior/RoomArray.h"
#include "item/Item.h"
#include "item/ItemArray.h"
#include "item/ItemRes.h"

#include <cmath>
#include <vector>

namespace {
constexpr float AT_PLACE = 0.5f;
constexpr int32_t BEST_NONE = 10000;

// The floor's reference of the item numbered `item_recno`; false (cleared) when not there.
bool ref_of(const Floor* f, int32_t item_recno, ItemRef& ref) {
    // The reference is cleared before the tests, so after a false return the caller holds an empty
    // one and not a stale item.
    ref.clear();
    if (!f || !item_recno) return false;
    for (const ItemRef& r : f->items)
        if (r.recno == item_recno) {
            ref = r;
            // The pointer is filled in on the copy, so the floor's own entry stays as it was.
            if (!ref.item) ref.item = item_array.get(item_recno);
            return true;
        }
    return false;
}

// The room object of the floor's room n, null when none.
const Room* room_object(const Floor* f, int32_t n) {
    return f ? f->get_room(n) : nullptr;
}

// The door of the room holding the cell: 0 with no door needed (or no room there), 1 with
// the door's item written (doors used through use spots), 2 when the room has no way out.
uint8_t door_rule(const Floor* f, int32_t cx, int32_t cy, int32_t& door) {
    door = 0;
    const int32_t room = f->get_room_at(cx, cy);
    if (!room) return 0;
    const Room* r = room_object(f, room);
    const Item* it = r ? item_array.get(r->get_door()) : nullptr;
    // A room without a door item gives the same answer, 2, as one whose door leads nowhere outside
    // it.
    if (!it) return 2;
    const char letter = item_res.get_type_letter(it->item_type);
    if (letter == ';' || letter == '<') {
        ItemRef ref;
        ref_of(f, it->recno, ref);
        // The first of slots 0 to 3 whose use spot lies outside the room decides. A spot at (0, 0)
        // is passed over, and so is a spot inside the room, because standing there would not get
        // the unit out.
        for (int32_t slot = 0; slot <= 3; ++slot) {
            int32_t ux = 0, uy = 0, udir = 0;
            if (!ref.get_use_location_default(1, 2, 2, ux, uy, udir, slot)) continue;
            if ((ux || uy) && f->get_room_at(ux, uy) != room) {
                door = it->recno;
                return 1;
            }
        }
        return 2;
    }
    // A plain doorway: the far side lies two cells beyond it.
    static constexpr int8_t BEYOND[4][2][2] = {
        {{0, 2}, {0, -2}}, {{-2, 0}, {2, 0}}, {{0, -2}, {0, 2}}, {{2, 0}, {-2, 0}}};
    // Halving the direction and masking it to 0..3 picks the row. Direction 2 gives row 1, so a
    // doorway at (10, 5) has the cells (8, 5) and (12, 5) tested. One of them outside the room is
    // enough for 0, and door stays 0, so no door order is given for a plain doorway.
    const int32_t d = (it->direction / 2) & 3;
    for (const auto& step : BEYOND[d])
        if (f->get_room_at(it->x1 + step[0], it->y1 + step[1]) != room) return 0;
    return 2;
}
} // namespace

// ---- giving an order ----

int32_t Unit::set_order(const UnitOrder& new_order) {
    // The queued order is dropped before stop_action is asked, so even a refused order (0) cancels
    // what was waiting. A result of 1 means the new order waits in pending_order until
    // start_pending_order gives it again. A result of 2 means it was taken up, though a walk or a
    // door pass may come first.
    pending_order = rest_order();
    const int32_t r = stop_action(new_order.order_id, false);
    if (r == 0) return 0;
    if (r == 1) {
        pending_order = new_order;
        return 1;
    }
    // Character 1, when not the player, carries the prop while at STOP. Another order makes it let
    // go, and STOP makes it take the prop up again; the holds test keeps it from being taken
    // twice.
    if (get_character_id() == 1 && !as_player()) {
        const bool holds = holds_item_type(STORY_PROP_ITEM_TYPE);
        if (new_order.order_id != UnitOrder::STOP && holds)
            release_held_kind(STORY_PROP_ITEM_TYPE, 'l', 10, false);
        else if (new_order.order_id == UnitOrder::STOP && !holds)
            hold_item(STORY_PROP_ITEM_TYPE, 'l', 10);
    }
    // A door pass given up for another order lets go of the door.
    end_door_pass();
    order = new_order;
    wait_count = 0;
    ItemRef item;
    // The begin handler runs here only when nothing has to come first. After a walk it is not
    // called at all: the process handler then runs with the finished WALK as its action and has to
    // start the order's first action itself.
    if (prepare_order(item)) call_order_begin(order.order_id, item);
    return 2;
}

namespace {
// The item an order is given at: its own target when that covers the order's cell, else
// whatever covers the cell. A chair's corner may lie under the table or a place setting, so the
// cell alone can name the wrong item.
const Item* order_item_at_cell(const Floor* f, int32_t target, int32_t cx, int32_t cy) {
    // The target must be on this floor, and its bounds are inclusive: x1 = 4 and x2 = 6 cover
    // cells 4, 5 and 6.
    const Item* t = f ? item_array.get(target) : nullptr;
    if (t && t->floor == f->recno && cx >= t->x1 && cx <= t->x2 && cy >= t->y1 && cy <= t->y2) return t;
    return f ? f->get_item_overlapping(cx, cy, nullptr) : nullptr;
}
} // namespace

// Returns 1 when the order can begin at once, and 0 when a door pass or a walk was started first.
// The item reference is filled for orders that use an item, and a walk goes to that item's use
// spot when one is found, else to the order's own cell.
int32_t Unit::prepare_order(ItemRef& item) {
    const int32_t id = order.order_id;
    if (UnitOrder::is_in_place(id) || is_busy_in_place()) {
        if (UnitOrder::uses_item(id)) get_order_item_ref(item);
        return 1;
    }
    int32_t tx = 0, ty = 0;
    if (UnitOrder::needs_walk(id)) tx = order.x, ty = order.y;
    bool spot_path = false;
    if (UnitOrder::uses_item(id)) spot_path = choose_use_spot(order.x, order.y, item, tx, ty, id);

    // PASS_DOOR skips the door search. The nested set_order below comes back through here, and
    // without this test it could keep giving door orders to itself.
    if (id != UnitOrder::PASS_DOOR) {
        const bool had_path = path_cost != 0;
        int32_t door = 0;
        find_door_on_way(tx, ty, door);
        if (door) {
            if (!had_path && path_cost != 0) clear_path();
            ItemRef door_ref;
            ref_of(get_floor(), door, door_ref);
            // The order is copied because set_order overwrites order and resets pending_order. For
            // the same reason the copy is queued after the call; queued before it, the order would
            // be lost.
            const UnitOrder given = order;
            set_order(UnitOrder(UnitOrder::PASS_DOOR, door, door_ref.x1, door_ref.y1, 0));
            pending_order = given;
            return 0;
        }
    }
    if (!UnitOrder::needs_walk(id)) return 1;
    // Both axes must be within AT_PLACE of the cell's position. For tx = 12, x may differ from 12
    // * CELL_SIZE by at most 0.5; otherwise the unit walks.
    if (std::fabs(x - float(tx * CELL_SIZE)) <= AT_PLACE && std::fabs(y - float(ty * CELL_SIZE)) <= AT_PLACE)
        return 1;
    // A path already found by choose_use_spot is kept. Otherwise a new one is searched, but not
    // for a target in the last column or row: on a floor 40 cells wide, tx may be at most 38.
    if (!spot_path) {
        clear_path();
        const Floor* f = get_floor();
        if (f && tx >= 0 && ty >= 0 && tx < f->width - 1 && ty < f->height - 1) search_path(tx, ty);
    }
    clear_waypoints();
    walk_retries = 0;
    set_action(UnitAction(UnitAction::WALK, 0, tx, ty), 1);
    return 0;
}

// Writes the item's use spot and facing, and returns true only when a path to the spot is also
// stored. The spot can be written with a false return, and prepare_order then searches the path
// itself. If no spot qualifies, spot_x and spot_y keep the caller's values.
bool Unit::choose_use_spot(int32_t cx, int32_t cy, ItemRef& item, int32_t& spot_x, int32_t& spot_y,
                           int32_t order_id) {
    const Floor* f = get_floor();
    const Item* at = order_item_at_cell(f, order.target, cx, cy);
    if (!at || !ref_of(f, at->recno, item)) return false;
    const ItemInfo* info =
        at->item_id >= 1 && at->item_id <= item_res.item_count ? item_res.get_item(at->item_id) : nullptr;
    if (!info || info->use_spot_count == 0) return false;
    // A unit without a slot at this item yet gets a negative number, which is raised to slot 0.
    const int32_t slot = std::max(at->find_user_slot(recno), 0);
    int32_t ux = 0, uy = 0, udir = 0;
    bool found = false, best = false;
    int32_t best_x = 0, best_y = 0, best_dir = 0;
    int32_t best_left = BEST_NONE, best_cost = BEST_NONE;
    if (item.get_use_location(1, ux, uy, udir, order_id, this, slot) && ux >= 0 && ux <= f->width - 1 &&
        uy >= 0 && uy <= f->height - 1) {
        set_path_params();
        // The search starts from the walk position when one is set (not negative), else from the
        // unit's present cell.
        const int32_t from_x = walk_x16 >= 0 ? walk_x16 / CELL_SIZE : cell_x();
        const int32_t from_y = walk_y16 >= 0 ? walk_y16 / CELL_SIZE : cell_y();
        path_finder.find_path(floor_recno, from_x, from_y, ux, uy, ux, uy, ux + 1, uy + 1, 1, 1, 0, 0);
        int32_t left = 0;
        const int32_t cost = path_finder.get_cost(left);
        // With both limits starting at BEST_NONE, this drops a spot whose remainder is above
        // 10000, or is exactly 10000 with a cost that is no lower.
        if (left < best_left || (left == best_left && cost < best_cost)) {
            best = true;
            best_left = left, best_cost = cost;
            best_x = ux, best_y = uy, best_dir = udir;
            // The old path goes first, as get_path writes into the same path_points buffer.
            clear_path();
            int32_t count = 0, length = 0;
            if (path_finder.get_path(count, length, path_points, path_capacity)) {
                path_index = count, path_cost = length;
                found = true;
            }
        }
    }
    if (best) {
        spot_x = best_x, spot_y = best_y;
        order_facing.set_dir8(best_dir);
    }
    return found;
}

// The unit's own cell is tested before the target, so the door out of its room comes before the
// door into the next. One door is given at a time: going from room 3 to room 5, the unit passes
// the door of 3, the queued order is given again, and then the door of 5 is found. With no way
// out, door stays 0 and prepare_order goes on without a door pass.
uint8_t Unit::find_door_on_way(int32_t cx, int32_t cy, int32_t& door) {
    door = 0;
    const Floor* f = get_floor();
    if (!f || f->get_room_at(cx, cy) == room_recno) return 0;
    for (const auto& [qx, qy] : {std::pair{cell_x(), cell_y()}, std::pair{cx, cy}}) {
        const uint8_t r = door_rule(f, qx, qy, door);
        if (r == 2) return 2;
        if (door) {
            use_item_2 = door;
            return 1;
        }
    }
    return 0;
}

// ---- the frame's step and the end ----

void Unit::process_order() {
    // A result of 1 from process_action means the current action has finished; the order's handler
    // then picks the next action or reports the order as complete.
    const int32_t r = process_action();
    const auto at_rest = [this] {
        return action.action_id == UnitAction::IDLE || action.action_id == UnitAction::SEATED;
    };
    if (r == 1) {
        // A handler that gives 0 after putting the unit back at rest (the organiser and the
        // telephone do) ends its order as not complete.
        if (call_order_process(order.order_id) == 1)
            end_order(1);
        else if (order.order_id != UnitOrder::STOP && at_rest())
            end_order(0);
    } else if (action.action_id == UnitAction::IDLE && order.order_id != UnitOrder::STOP) {
        // The action went idle without finishing, so the order was cut short. SEATED is not tested
        // here, because the seated rest order would then be ended again and again.
        end_order(0);
    }
}

// The unit's action decides the rest order, so handlers must set IDLE or SEATED before the order
// ends. A failure also drops the queued order. With a queued order left, the task is told nothing,
// which hides a door pass from it; skip_task_event swallows a single report.
void Unit::end_order(int32_t ok) {
    const int32_t rest = action.action_id == UnitAction::SEATED ? UnitOrder::SEATED : UnitOrder::STOP;
    end_door_pass();
    order.order_id = rest;
    if (!ok) pending_order.order_id = rest;
    if (!pending_order.is_real()) {
        if (skip_task_event)
            skip_task_event = 0;
        else
            task_event(ok);
    }
    // The order is read after task_event, so the prop comes back only if the unit is still at
    // STOP.
    if (get_character_id() == 1 && !as_player() && order.order_id == UnitOrder::STOP &&
        !holds_item_type(STORY_PROP_ITEM_TYPE))
        hold_item(STORY_PROP_ITEM_TYPE, 'l', 10);
    flags &= uint8_t(~FLAG_STEP_ASIDE);
}

void Unit::start_pending_order() {
    if ((action.action_id == UnitAction::IDLE || action.action_id == UnitAction::SEATED) &&
        pending_order.is_real()) {
        // A copy is needed: set_order takes a reference and resets pending_order first, so passing
        // the member itself would give a rest order.
        const UnitOrder queued = pending_order;
        set_order(queued);
    }
}

bool Unit::get_order_item_ref(ItemRef& item) const {
    item.clear();
    const Floor* f = get_floor();
    const Item* at = order_item_at_cell(f, order.target, order.x, order.y);
    return at && ref_of(f, at->recno, item);
}

// ---- seats ----

int32_t Unit::order_sit(const ItemRef& seat, int16_t param) {
    if (!seat.recno) return 0;
    // order_stand_up and the seated pastimes later find the seat through use_item.
    use_item = seat.recno;
    int32_t id = 0;
    if (seat.item_type == 9)
        id = must_sit_from_back(seat) ? UnitOrder::SIT_BACK : UnitOrder::SIT_FRONT;
    else if (seat.item_type == 6 || seat.item_type == 7)
        id = UnitOrder::SIT_BOOTH;
    else
        return 0;
    return set_order(UnitOrder(id, seat.recno, seat.x1, seat.y1, param));
}

int32_t Unit::order_stand_up() {
    ItemRef seat;
    ref_of(get_floor(), use_item, seat);
    static constexpr int32_t BY_METHOD[4] = {0, UnitOrder::STAND_UP_FRONT, UnitOrder::STAND_UP_BACK,
                                             UnitOrder::STAND_UP_BOOTH};
    // Methods 1 to 3 index the table, so 2 gives STAND_UP_BACK; entry 0 only fills the gap.
    if (seat_method < 1 || seat_method > 3) return 0;
    return set_order(UnitOrder(BY_METHOD[seat_method], seat.recno, seat.x1, seat.y1, 0));
}

// ---- free furniture ----

namespace {
// Collects the untaken items that match; a class or type of 0 matches everything.
struct FreeItemSearch {
    const Unit* unit;
    int32_t item_class, item_type;
    std::vector<ItemRef> found;

    void consider(const ItemRef& ref) {
        const Item* it = ref.item ? ref.item : item_array.get(ref.recno);
        if (!it) return;
        if (item_class && it->item_class != item_class) return;
        if (item_type && it->item_type != item_type) return;
        if (unit->is_item_taken(it->recno)) return;
        ItemRef r = ref;
        r.item = const_cast<Item*>(it);
        found.push_back(r);
    }
    void over_floor(const Floor* f) {
        if (!f) return;
        // Counting down from size to 1 and reading n - 1 keeps the unsigned index from wrapping.
        // It also puts the last listed item first in found, and that is the one pick gives without
        // random_pick.
        for (size_t n = f->items.size(); n >= 1; --n)
            consider(f->items[n - 1]);
    }
    int32_t pick(ItemRef& out, bool random_pick) const {
        out.clear();
        if (found.empty()) return 0;
        out = random_pick ? found[size_t(misc.random(int32_t(found.size())))] : found.front();
        return out.recno;
    }
};
} // namespace

// Searches the floors of the unit's own firm from the last to the first. If floor 3 is the last
// and lists free items A and B, the plain pick is B. Both filters at 0, or a unit with no firm,
// give 0 and a cleared item.
int32_t Unit::find_free_item(int32_t item_class, int32_t item_type, ItemRef& item, bool random_pick) {
    item.clear();
    const Firm* own = get_firm();
    if ((!item_class && !item_type) || !own) return 0;
    FreeItemSearch s{this, item_class, item_type, {}};
    for (int32_t n = floor_array.size(); n >= 1; --n)
        if (const Floor* f = floor_array.get_floor(n); f && f->get_firm() == own) s.over_floor(f);
    return s.pick(item, random_pick);
}

// No firm is checked here, so the caller answers for the floor; a floor that does not exist gives
// 0.
int32_t Unit::find_free_item_on_floor(int32_t item_class, int32_t item_type, int32_t floor, ItemRef& item,
                                      bool random_pick) {
    item.clear();
    if (!item_class && !item_type) return 0;
    FreeItemSearch s{this, item_class, item_type, {}};
    s.over_floor(floor_array.get_floor(floor));
    return s.pick(item, random_pick);
}

int32_t Unit::find_free_item_in_room(int32_t item_class, int32_t item_type, int32_t room, ItemRef& item,
                                     bool random_pick) {
    item.clear();
    if (!item_class && !item_type) return 0;
    FreeItemSearch s{this, item_class, item_type, {}};
    // Room items are numbered from 1 and also taken last first. An unknown room leaves the list
    // empty, so pick returns 0.
    if (const Room* r = room_array.get(room))
        for (int32_t n = r->item_count(); n >= 1; --n) {
            ItemRef ref;
            if (r->get_item_ref(n, ref)) s.consider(ref);
        }
    return s.pick(item, random_pick);
}
