// The orders of food on its way from the kitchen to the chair and of the dishes coming back:
// taking food at a counter or out of a food lift, putting food into a lift, serving at the
// chair, clearing a place, pouring water and washing up by hand or in the dishwasher. They
// play the steps, put props into the hands and put food and glasses on the place setting;
// the server's and porter's tasks decide what comes next.
#include "unit/Unit.h"

#include "interior/Floor.h"
#include "item/Item.h"
#include "item/ItemArray.h"
#include "item/ItemDiningChair.h"
#include "people/UnitCustomer.h"
#include "people/UnitPorter.h"
#include "people/UnitServer.h"
#include "unit/UnitArray.h"

namespace {
constexpr int32_t TAKE_FOOD_1 = 180, TAKE_FOOD_2 = 181, SERVE_FOOD_1 = 182, SERVE_FOOD_2 = 183,
                  COLLECT_DISH_1 = 184, COLLECT_DISH_2 = 185, POUR_WATER = 186;
constexpr int32_t WASH_UP_1 = 200, WASH_UP_6 = 205, DISHWASHER_1 = 206, LIFT_OUT_1 = 225, LIFT_IN_1 = 228;
// Item animations on the food lift (ground storey, other storeys) and the dishwasher.
constexpr int16_t LIFT_GROUND_OUT = 13, LIFT_GROUND_IN = 14, LIFT_UPPER_OUT = 15, LIFT_UPPER_IN = 16,
                  DISHWASHER_RUN = 26;
// Props: the water jug, the dish in hand and the dirty plate.
constexpr int32_t WATER_JUG = 101, HAND_DISH = 137, DIRTY_PLATE = 138;
constexpr int8_t FADE_GRADUAL = 9, FADE_AT_ONCE = 10;
constexpr int32_t NOTEBOOK_PASTIME = 20;
constexpr uint8_t CHAIR_DISABLED = 0x02;

void act(Unit& u, int32_t id) {
    u.set_action(UnitAction(id, 0, 0, 0), 0);
}

void turn_to_order(Unit& u) {
    u.set_action(UnitAction(UnitAction::TURN, u.order_facing.get(), 0, 0), 0);
}

// Turn first when not facing the place, else start the work at once.
void face_then(Unit& u, int32_t first) {
    if (u.dir.get() != u.order_facing.get())
        turn_to_order(u);
    else
        act(u, first);
}

int32_t done(Unit& u) {
    act(u, UnitAction::IDLE);
    return 1;
}

ItemDiningChair* worked_chair(Unit& u) {
    Item* item = item_array.get(u.use_item_3);
    return item ? item->as_dining_chair() : nullptr;
}

bool on_ground_storey(Unit& u) {
    const Floor* f = u.get_floor();
    return f && f->storey == 1;
}

// What a carrier shows on its tray after taking food: the dish it is on its way to take, else
// (for a server) the first it carries, else nothing.
void show_taken_food(Unit& u) {
    if (UnitServer* s = u.as_server()) {
        s->purge_carried_orders(true);
        const CarryEntry* e = s->find_carried_order(CarryEntry::FETCHING, false);
        FoodOrder* o = e ? const_cast<CarryEntry*>(e)->get_order() : nullptr;
        if (!o && s->carry_count) o = s->carry_list[0].get_order();
        s->hold_dish(o);
    } else if (UnitPorter* p = u.as_porter()) {
        p->show_taken_food();
    }
}
} // namespace

// ---- ORDER_TAKE_FOOD (41) ----

void Unit::begin_take_food(ItemRef&) {
    face_then(*this, TAKE_FOOD_1);
}

int32_t Unit::process_take_food() {
    switch (action.action_id) {
    case UnitAction::WALK:
        face_then(*this, TAKE_FOOD_1);
        return 0;
    case UnitAction::TURN:
        release_hand('r', -FADE_AT_ONCE, false);
        act(*this, TAKE_FOOD_1);
        return 0;
    case TAKE_FOOD_1:
        show_taken_food(*this);
        act(*this, TAKE_FOOD_2);
        return 0;
    case TAKE_FOOD_2:
        return done(*this);
    default:
        return 0;
    }
}

// ---- ORDER_SERVE_FOOD (42) ----

void Unit::begin_serve_food(ItemRef&) {
    face_then(*this, SERVE_FOOD_1);
}

int32_t Unit::process_serve_food() {
    switch (action.action_id) {
    case UnitAction::WALK:
        face_then(*this, SERVE_FOOD_1);
        return 0;
    case UnitAction::TURN:
        act(*this, SERVE_FOOD_1);
        return 0;
    case SERVE_FOOD_1:
        if (UnitServer* s = as_server()) {
            s->purge_carried_orders(true);
            CarryEntry* e = s->find_carried_order(CarryEntry::SERVING, false);
            if (FoodOrder* o = e ? e->get_order() : nullptr) {
                if (o->is_beverage())
                    s->serve_beverage(*o);
                else
                    s->serve_dish(*o);
                // The guest leaves its notebook to eat.
                if (ItemDiningChair* chair =
                        item_array.get(o->chair) ? item_array.get(o->chair)->as_dining_chair() : nullptr) {
                    Unit* sitter = unit_array.get_unit(chair->seated_unit());
                    if (sitter && sitter->as_customer() && sitter->order.order_id == NOTEBOOK_PASTIME)
                        sitter->set_order(UnitOrder(UnitOrder::SEATED, 0, 0, 0, 0));
                }
            }
        }
        act(*this, SERVE_FOOD_2);
        return 0;
    case SERVE_FOOD_2:
        return done(*this);
    default:
        return 1;
    }
}

// ---- ORDER_COLLECT_EMPTY_DISH (43) ----

void Unit::begin_collect_dish(ItemRef&) {
    face_then(*this, COLLECT_DISH_1);
}

int32_t Unit::process_collect_dish() {
    switch (action.action_id) {
    case UnitAction::WALK:
        face_then(*this, COLLECT_DISH_1);
        return 0;
    case UnitAction::TURN:
        act(*this, COLLECT_DISH_1);
        return 0;
    case COLLECT_DISH_1:
        if (UnitServer* s = as_server()) {
            ItemDiningChair* chair = worked_chair(*this);
            if (chair && !(chair->state_flags & CHAIR_DISABLED) && chair->reserving_server() == recno &&
                UnitServer::has_tableware_to_clear(*chair)) {
                Unit* sitter = unit_array.get_unit(chair->seated_unit());
                UnitCustomer* guest = sitter ? sitter->as_customer() : nullptr;
                const FoodOrder* meal = guest ? guest->get_food_order() : nullptr;
                if (!sitter || (guest && (!meal || meal->state != FoodOrder::STATE_AT_TABLE)))
                    s->clear_place_setting(chair->recno);
            }
        }
        act(*this, COLLECT_DISH_2);
        return 0;
    case COLLECT_DISH_2:
        return done(*this);
    default:
        return 1;
    }
}

// ---- ORDER_POUR_WATER (44) ----

void Unit::begin_pour_water(ItemRef&) {
    turn_to_order(*this);
}

int32_t Unit::process_pour_water() {
    switch (action.action_id) {
    case UnitAction::WALK:
        turn_to_order(*this);
        return 0;
    case UnitAction::TURN: {
        ItemDiningChair* chair = worked_chair(*this);
        const Unit* sitter = chair ? unit_array.get_unit(chair->seated_unit()) : nullptr;
        if (chair && !(chair->state_flags & CHAIR_DISABLED) && sitter && chair->reserving_server() == recno &&
            sitter->is_seated() && UnitServer::wants_water(*chair)) {
            chair->create_tableware(UnitServer::SET_WATER, 0, 0);
            chair->beverage = -1;
        }
        hold_item(WATER_JUG, 'r', FADE_GRADUAL);
        act(*this, POUR_WATER);
        return 0;
    }
    case POUR_WATER:
        release_hand('r', -FADE_GRADUAL, false);
        return done(*this);
    default:
        return 1;
    }
}

// ---- ORDER_WASH_DISH (48): washing by hand, `param` times ----

void Unit::begin_wash_dish(ItemRef&) {
    turn_to_order(*this);
}

int32_t Unit::process_wash_dish() {
    switch (action.action_id) {
    case UnitAction::WALK:
        turn_to_order(*this);
        return 0;
    case UnitAction::TURN:
        act(*this, WASH_UP_1);
        return 0;
    case WASH_UP_1:
        act(*this, WASH_UP_1 + 1);
        return 0;
    case WASH_UP_1 + 1:
        hold_item(DIRTY_PLATE, 'l', FADE_AT_ONCE);
        hold_item_by_name("washup_emitter", 'p', FADE_AT_ONCE);
        act(*this, WASH_UP_1 + 2);
        return 0;
    case WASH_UP_1 + 2:
        release_held_kind(DIRTY_PLATE, 'l', -FADE_AT_ONCE, false);
        hold_item(HAND_DISH, 'r', FADE_AT_ONCE);
        act(*this, WASH_UP_1 + 3);
        return 0;
    case WASH_UP_1 + 3:
        release_all_held_items(-FADE_AT_ONCE, false);
        act(*this, WASH_UP_1 + 4);
        return 0;
    case WASH_UP_1 + 4:
        // The count is looked at only after a pass, so 0 or less still washes once.
        --order.param;
        act(*this, order.param > 0 ? WASH_UP_1 + 1 : WASH_UP_6);
        return 0;
    case WASH_UP_6:
        return done(*this);
    default:
        return 1;
    }
}

// ---- order 49: loading the dishwasher, `param` times ----

void Unit::begin_load_dishwasher(ItemRef&) {
    turn_to_order(*this);
}

int32_t Unit::process_load_dishwasher() {
    switch (action.action_id) {
    case UnitAction::WALK:
        turn_to_order(*this);
        return 0;
    case UnitAction::TURN:
        add_item_anim(use_item_3, DISHWASHER_RUN);
        hold_item(DIRTY_PLATE, 'l', FADE_GRADUAL);
        act(*this, DISHWASHER_1);
        return 0;
    case DISHWASHER_1:
        act(*this, DISHWASHER_1 + 1);
        return 0;
    case DISHWASHER_1 + 1:
        release_hand('l', -FADE_AT_ONCE, false);
        act(*this, DISHWASHER_1 + 2);
        return 0;
    case DISHWASHER_1 + 2:
        clear_item_anims();
        if (--order.param <= 0) return done(*this);
        turn_to_order(*this);
        return 0;
    default:
        return 1;
    }
}

// ---- order 56: a server takes food out of a food lift ----

void Unit::begin_take_from_lift(ItemRef&) {
    turn_to_order(*this);
}

int32_t Unit::process_take_from_lift() {
    switch (action.action_id) {
    case UnitAction::WALK:
        turn_to_order(*this);
        return 0;
    case UnitAction::TURN:
        release_hand('r', -FADE_AT_ONCE, false);
        add_item_anim(order.target, on_ground_storey(*this) ? LIFT_GROUND_OUT : LIFT_UPPER_OUT);
        act(*this, LIFT_OUT_1);
        return 0;
    case LIFT_OUT_1:
        if (as_server()) show_taken_food(*this);
        act(*this, LIFT_OUT_1 + 1);
        return 0;
    case LIFT_OUT_1 + 1:
        act(*this, LIFT_OUT_1 + 2);
        return 0;
    case LIFT_OUT_1 + 2:
        clear_item_anims();
        return done(*this);
    default:
        return 1;
    }
}

// ---- order 57: a kitchen porter puts food into a food lift ----

void Unit::begin_put_into_lift(ItemRef&) {
    turn_to_order(*this);
}

int32_t Unit::process_put_into_lift() {
    switch (action.action_id) {
    case UnitAction::WALK:
        turn_to_order(*this);
        return 0;
    case UnitAction::TURN:
        add_item_anim(order.target, on_ground_storey(*this) ? LIFT_GROUND_IN : LIFT_UPPER_IN);
        act(*this, LIFT_IN_1);
        return 0;
    case LIFT_IN_1:
        act(*this, LIFT_IN_1 + 1);
        return 0;
    case LIFT_IN_1 + 1:
        release_hand('r', -FADE_AT_ONCE, false);
        act(*this, LIFT_IN_1 + 2);
        return 0;
    case LIFT_IN_1 + 2:
        clear_item_anims();
        return done(*this);
    default:
        return 1;
    }
}
