// A seated guest's meal and table talk: eating with knife and fork, with a fork or with a
// spoon, drinking a glass, and the two halves of a conversation across the table. The eating
// orders carry the guest's reaction to the food (`mood`) from pose to pose in the actions'
// parameter and show it after the last mouthful.
#include "unit/Unit.h"

#include "core/Misc.h"
#include "game/GameTime.h"
#include "item/Item.h"
#include "item/ItemArray.h"
#include "item/ItemDiningChair.h"
#include "people/UnitCustomer.h"
#include "tables/BeverageRes.h"
#include "unit/UnitArray.h"

#include <strings.h>

namespace {
// The reaction codes of the order's high four bits.
constexpr int32_t MOOD_ATE_TOO_MUCH = 1, MOOD_LIKES = 2, MOOD_SATISFIED = 3, MOOD_DISLIKES = 4, MOOD_TOAST = 5;
constexpr int16_t MINUTES_MASK = 0x0FFF;
// Place-setting kinds and the tableware taken into the hands.
constexpr int32_t PLACE_FORK = 132, PLACE_KNIFE = 134, PLACE_SPOON = 136, PLACE_WATER = 133, PLACE_DRINK = 1;
constexpr int32_t HAND_FORK = 83, HAND_KNIFE = 91, HAND_SPOON = 111;
constexpr int32_t SPOON_EATER = 4; // the story character who eats everything with a spoon
constexpr int32_t HAND_R = 0, HAND_L = 1;
constexpr int8_t MEAL_NO_FADE = 10;
// Poses.
constexpr int32_t EAT_OPEN = 72, EAT_LOOP = 73, EAT_CLOSE = 74;
constexpr int32_t FORK_OPEN = 75, FORK_LOOP = 76, FORK_LIFT = 77, FORK_CLOSE = 78;
constexpr int32_t SOUP_OPEN = 79, SOUP_LOOP = 80, SOUP_BLOW = 81, SOUP_STIR = 82, SOUP_CLOSE = 83;
constexpr int32_t TOO_MUCH = 351, LIKES = 356, SATISFY_PRE = 357, SATISFY_MIDDLE = 358, SATISFY_END = 359,
                  DISLIKES = 360, TOAST = 361;
constexpr int32_t SPOON_OPEN = 268, SPOON_LOOP = 269, SPOON_CLOSE = 270;

void meal_act(Unit& u, int32_t id, int32_t param = 0) {
    u.set_action(UnitAction(id, int16_t(param), 0, 0), 0);
}

int32_t mood_code(int32_t param) {
    return (uint16_t(param) >> 12) & 0xF;
}

// Takes the reaction out of the order's parameter: its high bits as the first pose's
// parameter, the minutes left in the order.
int32_t split_param(Unit& u) {
    const int32_t mood = uint16_t(u.order.param) & 0xF000;
    if (mood) u.order.param = int16_t(u.order.param & MINUTES_MASK);
    return int16_t(uint16_t(mood));
}

ItemDiningChair* seat_of(const Unit& u) {
    Item* item = item_array.get(u.use_item);
    return item ? item->as_dining_chair() : nullptr;
}

void remove_setting(const Unit& u, int32_t kind) {
    if (ItemDiningChair* chair = seat_of(u)) chair->remove_tableware(kind, 0);
}

void lay_setting(const Unit& u, int32_t kind) {
    if (ItemDiningChair* chair = seat_of(u)) chair->create_tableware(kind, 0, 0);
}

// After the last mouthful: the reaction to the food, or the plain closing pose (satisfied
// too, and the codes the meal never gives).
void react(Unit& u, int32_t finished_param) {
    switch (mood_code(finished_param)) {
    case MOOD_ATE_TOO_MUCH:
        meal_act(u, TOO_MUCH);
        break;
    case MOOD_LIKES:
        meal_act(u, LIKES);
        break;
    case MOOD_DISLIKES:
        meal_act(u, DISLIKES);
        break;
    default:
        meal_act(u, EAT_CLOSE);
    }
}

bool is_reaction_end(int32_t id) {
    return id == EAT_CLOSE || id == TOO_MUCH || id == LIKES || id == DISLIKES;
}

int32_t sit_back(Unit& u) {
    meal_act(u, UnitAction::SEATED);
    return 1;
}

// A seated order that cannot start: the unit stays seated at rest and the order fails.
void fail_seated(Unit& u) {
    meal_act(u, UnitAction::SEATED);
    u.end_order(0);
}
} // namespace

// ---- ORDER_SIT_EAT_KNIFEFORK ----

void Unit::begin_eat_knife_fork(ItemRef&) {
    const int32_t mood = split_param(*this);
    if (get_character_id() == SPOON_EATER)
        meal_act(*this, SPOON_OPEN);
    else
        meal_act(*this, EAT_OPEN, mood);
}

int32_t Unit::process_eat_knife_fork() {
    const int32_t finished = action.action_id, mood = action.param;
    const bool spoon = get_character_id() == SPOON_EATER;
    switch (finished) {
    case EAT_OPEN:
    case SPOON_OPEN:
        hold_tableware(spoon ? HAND_SPOON : HAND_KNIFE, HAND_R, MEAL_NO_FADE);
        hold_tableware(HAND_FORK, HAND_L, MEAL_NO_FADE);
        remove_setting(*this, spoon ? PLACE_SPOON : PLACE_KNIFE);
        remove_setting(*this, PLACE_FORK);
        order_timer = game_time.minutes;
        if (finished == SPOON_OPEN)
            meal_act(*this, SPOON_LOOP);
        else if (mood_code(mood) == MOOD_SATISFIED)
            meal_act(*this, SATISFY_PRE);
        else
            meal_act(*this, EAT_LOOP, mood);
        return 0;
    case SATISFY_PRE:
        meal_act(*this, SATISFY_MIDDLE);
        return 0;
    case EAT_LOOP:
    case SPOON_LOOP:
    case SATISFY_MIDDLE:
        lay_setting(*this, spoon ? PLACE_SPOON : PLACE_KNIFE);
        lay_setting(*this, PLACE_FORK);
        release_hand('r', -MEAL_NO_FADE, false);
        release_hand('l', -MEAL_NO_FADE, false);
        if (finished == SPOON_LOOP)
            meal_act(*this, SPOON_CLOSE);
        else if (finished == SATISFY_MIDDLE)
            meal_act(*this, SATISFY_END);
        else
            react(*this, mood);
        return 0;
    case SATISFY_END:
        meal_act(*this, EAT_CLOSE);
        return 0;
    default:
        if (is_reaction_end(finished) || finished == SPOON_CLOSE) return sit_back(*this);
        return 1;
    }
}

// ---- ORDER_SIT_EAT_FORK ----

void Unit::begin_eat_fork(ItemRef&) {
    meal_act(*this, EAT_OPEN, split_param(*this));
}

int32_t Unit::process_eat_fork() {
    const int32_t finished = action.action_id, mood = action.param;
    switch (finished) {
    case EAT_OPEN:
        hold_tableware(HAND_FORK, HAND_L, MEAL_NO_FADE);
        remove_setting(*this, PLACE_FORK);
        meal_act(*this, FORK_OPEN, mood);
        return 0;
    case FORK_OPEN:
        order_timer = game_time.minutes;
        meal_act(*this, misc.random(5) != 0 ? FORK_LOOP : FORK_LIFT, mood);
        return 0;
    case FORK_LIFT:
        meal_act(*this, FORK_LOOP, mood);
        return 0;
    case FORK_LOOP:
        meal_act(*this, FORK_CLOSE, mood);
        return 0;
    case FORK_CLOSE:
        lay_setting(*this, PLACE_FORK);
        release_hand('l', -MEAL_NO_FADE, false);
        react(*this, mood);
        return 0;
    default:
        if (is_reaction_end(finished)) return sit_back(*this);
        return 1;
    }
}

// ---- ORDER_SIT_EAT_SOUP ----

void Unit::begin_eat_soup(ItemRef&) {
    meal_act(*this, EAT_OPEN, split_param(*this));
}

int32_t Unit::process_eat_soup() {
    const int32_t finished = action.action_id, mood = action.param;
    // The spooning loop times the meal from its own start.
    const auto spoon_loop = [&] {
        order_timer = game_time.minutes;
        meal_act(*this, SOUP_LOOP, mood);
    };
    switch (finished) {
    case EAT_OPEN:
        hold_tableware(HAND_SPOON, HAND_R, MEAL_NO_FADE);
        remove_setting(*this, PLACE_SPOON);
        meal_act(*this, SOUP_OPEN, mood);
        return 0;
    case SOUP_OPEN:
        if (misc.random(5) == 0)
            meal_act(*this, SOUP_STIR, mood);
        else if (misc.random(3) == 0)
            meal_act(*this, SOUP_BLOW, mood);
        else
            spoon_loop();
        return 0;
    case SOUP_BLOW:
        if (misc.random(30) == 0)
            meal_act(*this, SOUP_BLOW, mood);
        else
            spoon_loop();
        return 0;
    case SOUP_STIR:
        if (misc.random(10) == 0)
            meal_act(*this, SOUP_BLOW, mood);
        else
            spoon_loop();
        return 0;
    case SOUP_LOOP:
        meal_act(*this, SOUP_CLOSE, mood);
        return 0;
    case SOUP_CLOSE:
        lay_setting(*this, PLACE_SPOON);
        release_hand('r', -MEAL_NO_FADE, false);
        react(*this, mood);
        return 0;
    default:
        if (is_reaction_end(finished)) return sit_back(*this);
        return 1;
    }
}

// ---- ORDER_SIT_DRINK ----

namespace {
// What the guest drinks: 1 water or a cold drink, 2 a cold drink of its own poses, 3 a hot
// one (tea poses), 0 anything else; -1 when nothing to drink stands before it.
int32_t drink_kind(const ItemDiningChair& chair) {
    if (chair.get_tableware(PLACE_WATER)) return 1;
    if (chair.beverage < 1 || chair.beverage > beverage_res.rec_count) return -1;
    const BeverageInfo& b = *beverage_res[chair.beverage];
    if (b.recipe_type == 16)
        return strcasecmp(b.code, "BEER") == 0 || strcasecmp(b.code, "CCOFFEE") == 0 ? 2 : 1;
    return b.recipe_type == 17 ? 3 : 0;
}

constexpr int32_t DRINK_LIFT = 84, DRINK_RAISE = 85, DRINK_SIP = 86, DRINK_GULP = 87, DRINK_LOWER = 88,
                  DRINK_SET_DOWN = 89;
constexpr int32_t TEA_LIFT = 90, TEA_RAISE = 91, TEA_SIP = 92, TEA_LOWER = 93, TEA_SET_DOWN = 94;
constexpr int32_t KIND_OWN_POSES = 2, KIND_TEA = 3;
} // namespace

void Unit::begin_sit_drink(ItemRef&) {
    const int32_t mood = split_param(*this);
    UnitCustomer* guest = as_customer();
    const ItemDiningChair* chair = seat_of(*this);
    const int32_t kind = guest && chair ? drink_kind(*chair) : -1;
    if (kind < 0) {
        fail_seated(*this);
        return;
    }
    order.param = int16_t(kind);
    meal_act(*this, kind == KIND_TEA ? TEA_LIFT : DRINK_LIFT, mood);
}

int32_t Unit::process_sit_drink() {
    const int32_t finished = action.action_id, mood = action.param, kind = order.param;
    const bool tea = kind == KIND_TEA;
    switch (finished) {
    case DRINK_LIFT:
    case TEA_LIFT:
        if (UnitCustomer* guest = as_customer()) guest->pick_up_drink();
        meal_act(*this, tea ? TEA_RAISE : DRINK_RAISE, mood);
        return 0;
    case DRINK_RAISE:
    case TEA_RAISE:
    case TOAST:
        // The toast plays once: it carries no reaction on.
        if (mood_code(mood) == MOOD_TOAST)
            meal_act(*this, TOAST);
        else
            meal_act(*this, kind == KIND_OWN_POSES ? DRINK_GULP : tea ? TEA_SIP : DRINK_SIP);
        return 0;
    case DRINK_SIP:
    case DRINK_GULP:
    case TEA_SIP:
        meal_act(*this, tea ? TEA_LOWER : DRINK_LOWER);
        return 0;
    case DRINK_LOWER:
    case TEA_LOWER:
        if (UnitCustomer* guest = as_customer()) guest->put_down_drink();
        meal_act(*this, tea ? TEA_SET_DOWN : DRINK_SET_DOWN);
        return 0;
    case DRINK_SET_DOWN:
    case TEA_SET_DOWN:
        partner_recno = 0;
        return sit_back(*this);
    default:
        return 0;
    }
}

// ---- ORDER_SIT_TALK1 and ORDER_SIT_TALK2 ----

void Unit::begin_sit_talk(ItemRef&) {
    const Unit* partner = unit_array.get_unit(partner_recno);
    const ItemDiningChair* own = seat_of(*this);
    const ItemDiningChair* other = partner ? seat_of(*partner) : nullptr;
    // Across the table (or anywhere that is no corner), then the two corners.
    int32_t first = 95;
    if (own && other && !own->is_across(*other)) {
        if (own->is_corner_neighbour_ccw(*other))
            first = 101;
        else if (own->is_corner_neighbour_cw(*other))
            first = 107;
    }
    if (order.order_id == UnitOrder::SIT_TALK2) first += 3;
    meal_act(*this, first);
}

int32_t Unit::process_sit_talk() {
    const int32_t finished = action.action_id;
    const int32_t base = order.order_id == UnitOrder::SIT_TALK2 ? 98 : 95;
    for (int32_t first = base; first <= base + 12; first += 6) {
        if (finished == first) {
            order_timer = game_time.minutes;
            meal_act(*this, first + 1);
            return 0;
        }
        if (finished == first + 1) {
            meal_act(*this, first + 2);
            return 0;
        }
        if (finished == first + 2) return sit_back(*this);
    }
    return 0;
}
