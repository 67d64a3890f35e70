// A seated guest drinking a served drink sip by sip in one of six styles (two hot ones alike,
// ice, latte, mug, spritz and straw): each sip lifts the drink from the place setting into the
// right hand, held the style's way, and sets it back a stage emptier.
#include "unit/Unit.h"

#include "core/Misc.h"
#include "game/GameTime.h"
#include "item/Item.h"
#include "item/ItemArray.h"
#include "item/ItemDiningChair.h"
#include "item/ItemRes.h"

namespace {
constexpr int32_t FIRST_STYLE_ACTION = 466, STYLE_ACTIONS = 6, STYLE_COUNT = 6;
constexpr int32_t SERVED_DRINK = 65;
constexpr int32_t SIP_HAND = 0;
constexpr int8_t SIP_FADE = 10;
constexpr float FIRST_STAGE_SHARE = 0.45f, SECOND_STAGE_SHARE = 0.95f;

// How each style holds the glass in the hand: offset, then the turns about z and y.
struct DrinkHold {
    float offset[3];
    float angle_z, angle_y;
};
constexpr DrinkHold HOLDS[STYLE_COUNT] = {
    {{6.854f, 3.389f, 0}, 1.11825f, -0.3082426f},    // hot
    {{4.05f, 2.1f, -3.19f}, 1.18089f, -0.04642576f}, // ice
    {{7.68f, 2.8f, -2.92f}, 1.162564f, -0.1363102f}, // latte
    {{6.4f, 4.0f, -1.53f}, 1.126086f, -0.1727876f},  // mug
    {{4.83f, 2.19f, -2.37f}, 1.170592f, -0.04450589f}, // spritz
    {{4.59f, 2.23f, -2.92f}, 1.256986f, 0.1787217f}, // straw
};

// The style of an order (115 and 116 are both hot), -1 for other orders.
int32_t style_of_order(int32_t order_id) {
    if (order_id < UnitOrder::SIT_DRINK_HOT_1 || order_id > UnitOrder::SIT_DRINK_STR) return -1;
    return order_id <= UnitOrder::SIT_DRINK_HOT_1 + 1 ? 0 : order_id - UnitOrder::SIT_DRINK_HOT_1 - 1;
}

// The style of a pose, -1 outside the six groups.
int32_t style_of_action(int32_t id) {
    const int32_t n = id - FIRST_STYLE_ACTION;
    return n >= 0 && n < STYLE_COUNT * STYLE_ACTIONS ? n / STYLE_ACTIONS : -1;
}

void sip_act(Unit& u, int32_t id, int32_t param = 0) {
    u.set_action(UnitAction(id, int16_t(param), 0, 0), 0);
}

ItemDiningChair* drinking_seat(const Unit& u) {
    Item* item = item_array.get(u.use_item);
    return item ? item->as_dining_chair() : nullptr;
}
} // namespace

void Unit::begin_drink_style(ItemRef&) {
    const int32_t style = style_of_order(order.order_id);
    if (style < 0) return;
    const int32_t reaction = uint16_t(order.param) & 0xF000;
    order.param = int16_t(order.param & 0x0FFF);
    order_timer = game_time.minutes;
    sip_act(*this, FIRST_STYLE_ACTION + style * STYLE_ACTIONS, int16_t(uint16_t(reaction)));
}

int32_t Unit::process_drink_style() {
    const int32_t finished = action.action_id, style = style_of_action(finished);
    if (style < 0) return 0;
    const int32_t b = FIRST_STYLE_ACTION + style * STYLE_ACTIONS;
    ItemDiningChair* chair = drinking_seat(*this);
    switch (finished - b) {
    case 0: {
        // A sip needs the drink on the table. Without one there is nothing left to drink (a
        // dish served since took its place on the setting): the drinking is over, as after the
        // last sip, and the meal goes on; failing it would send the guest away unpaid.
        const Item* drink = chair ? chair->get_tableware(SERVED_DRINK) : nullptr;
        if (!drink) {
            sip_act(*this, UnitAction::SEATED);
            return 1;
        }
        const DrinkHold& hold = HOLDS[style];
        const int32_t record = drink->item_id;
        attach_item(record, SIP_HAND, SIP_FADE, hold.offset, 0, hold.angle_z, hold.angle_y, 0);
        chair->held_drink = int16_t(record);
        chair->remove_tableware(SERVED_DRINK, 0);
        sip_act(*this, b + 1);
        return 0;
    }
    case 1:
    case 2:
        sip_act(*this, finished + 1);
        return 0;
    case 3: {
        const float elapsed = game_time.get_elapsed_minutes(order_timer);
        release_hand('r', -SIP_FADE, false);
        if (!chair || !chair->held_drink) {
            sip_act(*this, UnitAction::SEATED);
            return 1;
        }
        // The drink goes back a stage emptier; after the last stage the drinking is over.
        int32_t column = 3;
        if (elapsed <= FIRST_STAGE_SHARE * float(order.param))
            column = 1;
        else if (elapsed <= SECOND_STAGE_SHARE * float(order.param))
            column = 2;
        else
            order.param = 0;
        const int32_t row = item_res.get_layout_row(chair->held_drink);
        const int32_t staged = row ? item_res.get_layout_value(row, column) : 0;
        chair->put_tableware(staged ? staged : chair->held_drink, 0, 0);
        chair->held_drink = 0;
        sip_act(*this, b + 4);
        return 0;
    }
    case 4:
        if (order.param == 0) {
            sip_act(*this, UnitAction::SEATED);
            return 1;
        }
        sip_act(*this, b + 5);
        return 0;
    case 5: {
        // One more idle cycle now and then while time remains, else the next sip.
        const float elapsed = game_time.get_elapsed_minutes(order_timer);
        sip_act(*this, float(order.param) >= elapsed && misc.random(3) == 0 ? b + 5 : b);
        return 0;
    }
    default:
        return 0;
    }
}
