// Taking a seat and leaving it: a dining chair from the front or from behind (the chair
// sliding out and back in), and either end of a booth.
#include "unit/Unit.h"

#include "game/GameTime.h"
#include "item/Item.h"
#include "item/ItemArray.h"
#include "item/ItemRef.h"

#include <algorithm>

namespace {
// Compared with a seat's item_class, whereas the two booth values below are compared with its
// item_type.
constexpr int16_t SEAT_CHAIR_CLASS = 3;
constexpr int16_t BOOTH_LEFT = 6, BOOTH_RIGHT = 7;
// Actions: sitting down from the front, from behind (23-27) and into a booth; the wait for
// the standing place; standing up from the front, from behind (35-39) and out of a booth.
constexpr int32_t SIT_FRONT_ACT = 22, SIT_BACK_FIRST = 23, SIT_BACK_LAST = 27;
constexpr int32_t SIT_BOOTH_LEFT = 28, SIT_BOOTH_RIGHT = 29;
constexpr int32_t STAND_FRONT_ACT = 33, WAIT_STANDING_PLACE = 34;
constexpr int32_t STAND_BACK_FIRST = 35, STAND_BACK_LAST = 39;
constexpr int32_t LEAVE_BOOTH_LEFT = 40, LEAVE_BOOTH_RIGHT = 41;
// The chair's own animations while it slides out and back in.
constexpr int32_t CHAIR_SLIDE_OUT = 24, CHAIR_SLIDE_BACK = 36, CHAIR_SLIDE_IN = 38;

void seat_act(Unit& u, int32_t id) {
    u.set_action(UnitAction(id, 0, 0, 0), 0);
}

// The seat the unit was ordered to, by its number.
bool seat_by_recno(int32_t recno, ItemRef& seat) {
    // The reference is cleared before the lookup, so a failed one leaves an empty seat and not an
    // earlier one.
    seat.clear();
    Item* item = item_array.get(recno);
    if (!item) return false;
    item->get_ref(seat);
    return true;
}

// The place beside the seat from which the unit stands up for that order, and its facing.
bool standing_place(const Unit& u, const ItemRef& seat, int32_t order_id, int32_t& x, int32_t& y, int32_t& dir) {
    // A unit that holds no slot on the seat gets a negative number here, which is raised to slot
    // 0; a reference without an item uses slot 0 too.
    const int32_t slot = seat.item ? std::max(seat.item->find_user_slot(u.recno), 0) : 0;
    return seat.get_use_location(1, x, y, dir, order_id, &u, slot);
}
} // namespace

// ---- common steps ----

int32_t Unit::settle() {
    // A unit with a task first plays SETTLE and returns 0; the sit handler completes the order
    // when that action ends. Without a task the unit is seated and the order is complete at once.
    // Callers return this result unchanged.
    if (task.task_id) {
        order_timer = game_time.minutes;
        seat_act(*this, UnitAction::SETTLE);
        return 0;
    }
    seat_act(*this, UnitAction::SEATED);
    return 1;
}

// Moves the unit to the edge of the seat's first cell that matches its direction. Direction 2
// takes entry 1, so the unit lands 16 right of and 8 below the cell's corner. Odd directions and
// those above 6 have no entry and leave the unit where it is.
void Unit::place_on_seat(const ItemRef& seat) {
    static constexpr int8_t OFFSET[4][2] = {{8, 0}, {16, 8}, {8, 16}, {0, 8}};
    if (seat.direction > 6 || seat.direction % 2) return;
    x = float(seat.x1 * CELL_SIZE + OFFSET[seat.direction / 2][0]);
    y = float(seat.y1 * CELL_SIZE + OFFSET[seat.direction / 2][1]);
}

// Picks the stand-up order that mirrors the way the unit sat down: seat_method 1 is front, 2
// behind, 3 booth. At 0 the unit holds no seat and nothing happens. The method has to be read
// here, before the stand-up steps reset it through leave_seat.
void Unit::begin_stand_up(ItemRef& seat) {
    static constexpr int32_t BY_METHOD[4] = {0, UnitOrder::STAND_UP_FRONT, UnitOrder::STAND_UP_BACK,
                                             UnitOrder::STAND_UP_BOOTH};
    if (seat_method < 1 || seat_method > 3) return;
    // The stand-up order runs as the current order, so that its own steps take the unit up.
    order = UnitOrder(BY_METHOD[seat_method], seat.recno ? seat.recno : use_item, seat.x1, seat.y1, 0);
    // The order was replaced just above, so this starts the stand-up order's own begin method, not
    // that of the order which was running.
    call_order_begin(order.order_id, seat);
}

// ---- sitting down ----

void Unit::begin_sit(ItemRef&) {
    // Shared start of sitting down: the turn comes first, and the process method goes on from its
    // TURN case.
    set_action(UnitAction(UnitAction::TURN, order_facing.get(), 0, 0), 0);
}

namespace {
// Marks the unit as seated as soon as the turn ends, before the sitting animation has played. The
// method is kept for begin_stand_up, which needs it to choose the matching way out.
void take_seat(Unit& u, uint8_t method) {
    u.flags |= Unit::FLAG_SEATED;
    u.flags &= uint8_t(~Unit::FLAG_SHADOW);
    u.seat_method = method;
}
} // namespace

// Called with the action that has just ended still in action; it sets the next one and returns 0,
// or returns 1 when the order is complete. Unlike the other two ways of sitting, this one neither
// moves the unit nor releases its cells.
int32_t Unit::process_sit_front() {
    switch (action.action_id) {
    case UnitAction::WALK:
        set_action(UnitAction(UnitAction::TURN, order_facing.get(), 0, 0), 0);
        return 0;
    case UnitAction::TURN: {
        ItemRef seat;
        get_order_item_ref(seat);
        if (seat.item_class == SEAT_CHAIR_CLASS) seat_act(*this, SIT_FRONT_ACT);
        take_seat(*this, 1);
        return 0;
    }
    case SIT_FRONT_ACT:
        return settle();
    case UnitAction::SETTLE:
        seat_act(*this, UnitAction::SEATED);
        return 1;
    default:
        // Actions that are not part of sitting go to the stand-up handler. It clears the seated
        // flag and the method before it looks at the action, so an unknown action passed on here
        // also ends the seated state.
        return process_stand_up_front();
    }
}

// Runs actions 23 to 27 in order while the chair plays its own animation. The chair starts to
// slide when 23 ends, moves alongside 24 to 26, and its animation is cleared before 27 starts.
int32_t Unit::process_sit_back() {
    const int32_t finished = action.action_id;
    ItemRef seat;
    switch (finished) {
    case UnitAction::WALK:
        set_action(UnitAction(UnitAction::TURN, order_facing.get(), 0, 0), 0);
        return 0;
    case UnitAction::TURN:
        seat_act(*this, SIT_BACK_FIRST);
        take_seat(*this, 2);
        return 0;
    case SIT_BACK_FIRST:
        get_order_item_ref(seat);
        add_item_anim(seat.recno, CHAIR_SLIDE_OUT);
        seat_act(*this, SIT_BACK_FIRST + 1);
        return 0;
    case SIT_BACK_FIRST + 1:
    case SIT_BACK_FIRST + 2:
        seat_act(*this, finished + 1);
        return 0;
    case SIT_BACK_LAST - 1:
        clear_item_anims();
        seat_act(*this, SIT_BACK_LAST);
        return 0;
    case SIT_BACK_LAST:
        // Up to here the unit has kept its standing position. The cells are released first, then
        // it is put on the seat, and settle decides whether the order ends now.
        release_cells_if_held();
        get_order_item_ref(seat);
        place_on_seat(seat);
        return settle();
    case UnitAction::SETTLE:
        seat_act(*this, UnitAction::SEATED);
        return 1;
    default:
        return process_stand_up_back();
    }
}

int32_t Unit::process_sit_booth() {
    ItemRef seat;
    switch (action.action_id) {
    case UnitAction::WALK:
        set_action(UnitAction(UnitAction::TURN, order_facing.get(), 0, 0), 0);
        return 0;
    case UnitAction::TURN:
        get_order_item_ref(seat);
        // The two ends of a booth have separate animations, chosen by item type; both then share
        // the arrival step below.
        if (seat.item_type == BOOTH_LEFT)
            seat_act(*this, SIT_BOOTH_LEFT);
        else if (seat.item_type == BOOTH_RIGHT)
            seat_act(*this, SIT_BOOTH_RIGHT);
        take_seat(*this, 3);
        return 0;
    case SIT_BOOTH_LEFT:
    case SIT_BOOTH_RIGHT:
        release_cells_if_held();
        get_order_item_ref(seat);
        place_on_seat(seat);
        // The facing comes from the booth itself, as the sideways move in ends facing differently
        // from the turn that started it.
        dir.set_dir8(seat.direction);
        return settle();
    case UnitAction::SETTLE:
        seat_act(*this, UnitAction::SEATED);
        return 1;
    default:
        return process_stand_up_booth();
    }
}

// ---- standing up ----

namespace {
// Resetting the method to 0 makes a further begin_stand_up return at its range check.
void leave_seat(Unit& u) {
    u.flags &= uint8_t(~Unit::FLAG_SEATED);
    u.seat_method = 0;
}

// The shadow that take_seat removed comes back only when the unit is fully up, not when leave_seat
// clears the seated flag.
void stand_done(Unit& u) {
    u.flags |= Unit::FLAG_SHADOW;
    seat_act(u, UnitAction::IDLE);
}
} // namespace

// The seat state ends at the start here; from behind and out of a booth it ends when the waiting
// action finishes.
void Unit::begin_stand_up_front(ItemRef& seat) {
    leave_seat(*this);
    if (seat.item_class == SEAT_CHAIR_CLASS) seat_act(*this, STAND_FRONT_ACT);
}

int32_t Unit::process_stand_up_front() {
    leave_seat(*this);
    if (action.action_id != STAND_FRONT_ACT) return 0;
    stand_done(*this);
    return 1;
}

void Unit::begin_stand_up_back(ItemRef&) {
    seat_act(*this, WAIT_STANDING_PLACE);
}

// Steps through 34 to 39. The chair slides back alongside 36, stays through 37 and slides in
// alongside 38; its animation is cleared before 39.
int32_t Unit::process_stand_up_back() {
    leave_seat(*this);
    const int32_t finished = action.action_id;
    ItemRef seat;
    switch (finished) {
    case WAIT_STANDING_PLACE: {
        int32_t ux = 0, uy = 0, udir = 0;
        // The seat is looked up by use_item, and the unit moves to the standing place before the
        // animation begins. If the seat or the place is not found, it stands up from its present
        // position.
        if (seat_by_recno(use_item, seat) && seat.item_class == SEAT_CHAIR_CLASS &&
            standing_place(*this, seat, UnitOrder::STAND_UP_BACK, ux, uy, udir)) {
            walk_x16 = int16_t(ux * CELL_SIZE), walk_y16 = int16_t(uy * CELL_SIZE);
            x = float(walk_x16), y = float(walk_y16);
        }
        seat_act(*this, STAND_BACK_FIRST);
        return 0;
    }
    case STAND_BACK_FIRST:
        get_order_item_ref(seat);
        if (seat.item_class != SEAT_CHAIR_CLASS) return 0;
        add_item_anim(seat.recno, CHAIR_SLIDE_BACK);
        seat_act(*this, STAND_BACK_FIRST + 1);
        return 0;
    case STAND_BACK_FIRST + 1:
        seat_act(*this, STAND_BACK_FIRST + 2);
        return 0;
    case STAND_BACK_FIRST + 2:
        get_order_item_ref(seat);
        add_item_anim(seat.recno, CHAIR_SLIDE_IN);
        seat_act(*this, STAND_BACK_FIRST + 3);
        return 0;
    case STAND_BACK_LAST - 1:
        clear_item_anims();
        seat_act(*this, STAND_BACK_LAST);
        return 0;
    case STAND_BACK_LAST:
        // The facing found with the standing place is not used on this path; the unit keeps its
        // facing through the animation and is turned here, just before it goes idle.
        turn_around();
        stand_done(*this);
        return 1;
    default:
        return 0;
    }
}

void Unit::begin_stand_up_booth(ItemRef&) {
    seat_act(*this, WAIT_STANDING_PLACE);
}

// The walk position is set when the wait ends, but x and y stay on the booth until the leaving
// animation is over, so that the animation plays from the seat.
int32_t Unit::process_stand_up_booth() {
    leave_seat(*this);
    ItemRef seat;
    int32_t ux = 0, uy = 0, udir = 0;
    switch (action.action_id) {
    case WAIT_STANDING_PLACE:
        if (seat_by_recno(use_item, seat) && standing_place(*this, seat, UnitOrder::STAND_UP_BOOTH, ux, uy, udir))
            walk_x16 = int16_t(ux * CELL_SIZE), walk_y16 = int16_t(uy * CELL_SIZE);
        if (seat.item_type == BOOTH_LEFT)
            seat_act(*this, LEAVE_BOOTH_LEFT);
        else if (seat.item_type == BOOTH_RIGHT)
            seat_act(*this, LEAVE_BOOTH_RIGHT);
        return 0;
    case LEAVE_BOOTH_LEFT:
    case LEAVE_BOOTH_RIGHT:
        // The seat and place are looked up again because nothing found in the earlier call is
        // kept. If either is missing now, the unit still completes the order, with position and
        // facing unchanged.
        if (seat_by_recno(use_item, seat) && standing_place(*this, seat, UnitOrder::STAND_UP_BOOTH, ux, uy, udir)) {
            x = float(ux * CELL_SIZE), y = float(uy * CELL_SIZE);
            dir.set_dir8(udir);
        }
        stand_done(*this);
        return 1;
    default:
        return 0;
    }
}
