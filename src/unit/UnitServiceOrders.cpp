// The three face-to-face moments of a visit, each a pair of orders given together: the
// receptionist greets the arriving guest, the captain takes the seated guest's order, and the
// captain brings the bill which the guest pays. The handlers stage the moment only: turns,
// props in the hands, head turns and poses.
#include "unit/Unit.h"

#include "core/Misc.h"
#include "item/Item.h"
#include "item/ItemArray.h"
#include "item/ItemDiningChair.h"
#include "shell/Sys.h"
#include "unit/UnitArray.h"

namespace {
constexpr int32_t ORDER_FOOD_FIRST = 209, ORDER_FOOD_LAST = 213;
constexpr int32_t TAKE_ORDER_RARE = 214, TAKE_ORDER_USUAL = 215;
constexpr int32_t PAY_FIRST = 216, PAY_LAST = 218;
constexpr int32_t CHECK_BILL_FIRST = 219, CHECK_BILL_LAST = 222;
constexpr int32_t GREET_GUEST = 223, STAND_GREETED = 224;
// Props: the captain's order pad and pen, the guest's menu, the bill folder and the bill.
constexpr int32_t PAD = 95, PEN = 100, MENU = 92, BILL_FOLDER = 113, BILL = 81;
constexpr int32_t MENU_OPENS = 1;
constexpr int8_t PROP_FADE = 9, PROP_AT_ONCE = 10;

void service_pose(Unit& u, int32_t id) {
    u.set_action(UnitAction(id, 0, 0, 0), 0);
}

void service_turn(Unit& u, int32_t angle) {
    u.set_action(UnitAction(UnitAction::TURN, int16_t(angle & 0xFF), 0, 0), 0);
}

ItemDiningChair* served_chair(const Unit& u) {
    Item* item = item_array.get(u.use_item_3);
    return item ? item->as_dining_chair() : nullptr;
}

// The captain looks at the guest on the chair it attends; another captain's chair or no chair
// leaves the head as it is.
void captain_looks_at_guest(Unit& u) {
    if (ItemDiningChair* chair = served_chair(u); chair && chair->attending_captain() == u.recno)
        u.turn_head_to_unit(chair->seated_unit());
}

// The guest looks at the captain attending its chair, when that captain is there.
void guest_looks_at_captain(Unit& u) {
    if (ItemDiningChair* chair = served_chair(u); chair && unit_array.get_unit(chair->attending_captain()))
        u.turn_head_to_unit(chair->attending_captain());
}

void clear_head(Unit& u) {
    u.head_target[0] = u.head_target[1] = u.head_target[2] = 0;
}

// The end of the order: the guest seated at rest, the staff member standing.
int32_t service_done(Unit& u, int32_t rest) {
    service_pose(u, rest);
    return 1;
}
} // namespace

// ---- ORDER_TAKE_ORDER (captain) ----

void Unit::begin_take_order(ItemRef&) {
    service_turn(*this, order.param);
}

int32_t Unit::process_take_order() {
    switch (action.action_id) {
    case UnitAction::TURN:
        hold_item(PAD, 'l', PROP_FADE);
        hold_item(PEN, 'r', PROP_FADE);
        captain_looks_at_guest(*this);
        service_pose(*this, misc.random(5) == 0 ? TAKE_ORDER_RARE : TAKE_ORDER_USUAL);
        return 0;
    case TAKE_ORDER_RARE:
    case TAKE_ORDER_USUAL:
        release_hand('l', -PROP_FADE, false);
        release_hand('r', -PROP_FADE, false);
        clear_head(*this);
        return service_done(*this, UnitAction::IDLE);
    default:
        return 1;
    }
}

// ---- ORDER_PLACE_ORDER (seated guest) ----

void Unit::begin_place_order(ItemRef&) {
    service_pose(*this, ORDER_FOOD_FIRST);
}

int32_t Unit::process_place_order() {
    switch (action.action_id) {
    case ORDER_FOOD_FIRST: {
        hold_item(MENU, 'l', PROP_FADE);
        int32_t menu = 0;
        char hand = 0;
        if (find_held_item(MENU, menu, hand)) add_item_anim(menu, MENU_OPENS);
        service_pose(*this, ORDER_FOOD_FIRST + 1);
        return 0;
    }
    case ORDER_FOOD_FIRST + 1:
        service_pose(*this, ORDER_FOOD_FIRST + 2);
        return 0;
    case ORDER_FOOD_FIRST + 2:
        clear_item_anims();
        release_hand('l', -PROP_FADE, false);
        guest_looks_at_captain(*this);
        service_pose(*this, ORDER_FOOD_FIRST + 3);
        return 0;
    case ORDER_FOOD_FIRST + 3:
        clear_head(*this);
        service_pose(*this, ORDER_FOOD_LAST);
        return 0;
    case ORDER_FOOD_LAST:
        return service_done(*this, UnitAction::SEATED);
    default:
        return 1;
    }
}

// ---- ORDER_TAKE_BILL (captain) ----

void Unit::begin_take_bill(ItemRef&) {
    service_turn(*this, order.param);
}

int32_t Unit::process_take_bill() {
    switch (action.action_id) {
    case UnitAction::TURN:
        captain_looks_at_guest(*this);
        service_pose(*this, CHECK_BILL_FIRST);
        return 0;
    case CHECK_BILL_FIRST:
        hold_item(BILL_FOLDER, 'r', PROP_FADE);
        service_pose(*this, CHECK_BILL_FIRST + 1);
        return 0;
    case CHECK_BILL_FIRST + 1:
        service_pose(*this, CHECK_BILL_FIRST + 2);
        return 0;
    case CHECK_BILL_FIRST + 2:
        hold_item(BILL, 'r', PROP_AT_ONCE);
        service_pose(*this, CHECK_BILL_LAST);
        return 0;
    case CHECK_BILL_LAST:
        release_hand('r', -PROP_AT_ONCE, false);
        clear_head(*this);
        return service_done(*this, UnitAction::IDLE);
    default:
        return 1;
    }
}

// ---- ORDER_PAY_BILL (seated guest) ----

void Unit::begin_pay_bill(ItemRef&) {
    guest_looks_at_captain(*this);
    service_pose(*this, PAY_FIRST);
}

int32_t Unit::process_pay_bill() {
    switch (action.action_id) {
    case PAY_FIRST:
        hold_item(BILL, 'r', PROP_FADE);
        service_pose(*this, PAY_FIRST + 1);
        return 0;
    case PAY_FIRST + 1:
        release_hand('r', -PROP_AT_ONCE, false);
        service_pose(*this, PAY_LAST);
        return 0;
    case PAY_LAST:
        clear_head(*this);
        return service_done(*this, UnitAction::SEATED);
    default:
        return 1;
    }
}

// ---- ORDER_GREETING (receptionist) and ORDER_GREETED (guest) ----

void Unit::begin_greeting(ItemRef&) {
    service_turn(*this, order_facing.get());
}

int32_t Unit::process_greeting() {
    switch (action.action_id) {
    case UnitAction::TURN:
        service_pose(*this, GREET_GUEST);
        return 0;
    case GREET_GUEST:
        return service_done(*this, UnitAction::IDLE);
    default:
        return 1;
    }
}

// The guest stands still, turned to the receptionist, for as long as the greeting lasts.
void Unit::begin_greeted(ItemRef&) {
    order_timer = float(sys.game_time_ms);
    service_turn(*this, order_facing.get());
}

int32_t Unit::process_greeted() {
    switch (action.action_id) {
    case UnitAction::TURN:
        service_pose(*this, STAND_GREETED);
        return 0;
    case STAND_GREETED:
        return service_done(*this, UnitAction::IDLE);
    default:
        return 1;
    }
}
