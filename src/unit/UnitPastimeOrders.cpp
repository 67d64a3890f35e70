// The seated pastimes (a notebook computer on the table, an organiser, a telephone), the two
// seated gestures of a table's celebration, the avatar's waving, winning and losing, the
// standing and seated talks of scripted conversations, and the custom-animation order. Each
// keeps its progress in the unit's action: its process handler runs when an action finishes
// and picks the next.
#include "unit/Unit.h"

#include "core/Misc.h"
#include "game/GameTime.h"
#include "item/Item.h"
#include "item/ItemArray.h"
#include "item/ItemDiningChair.h"
#include "item/ModelRes.h"

namespace {
constexpr int32_t NOTEBOOK_KIND = 64;
constexpr int32_t NOTEBOOK_OPEN_CLIP = 27, NOTEBOOK_OPENED_CLIP = 28, NOTEBOOK_CLOSE_CLIP = 29;
constexpr int32_t ORGANISER_TYPE = 98, STYLUS_TYPE = 99, PHONE_TYPE = 77;
// The sign gives the direction of the fade: positive when a prop is taken up, negative when it is
// let go.
constexpr int8_t PROP_FADE_IN = 10, PROP_FADE_OUT = -10;
// Poses.
constexpr int32_t NOTEBOOK_OPEN = 113, NOTEBOOK_USE = 114, NOTEBOOK_CLOSE = 115, ORGANISER_USE = 116,
                  PHONE_USE = 119, HOST_CHEER = 122, HOST_CUT = 123, GUEST_CHEER = 124, GUEST_WAIT = 125,
                  GUEST_CLAP = 126;
constexpr int32_t WAVE_A = 231, WAVE_B = 232, WAVE_C = 233, WIN_A = 234, WIN_A_HOLD = 235, WIN_B = 236,
                  WIN_B_HOLD = 237, LOSE_A = 238, LOSE_A_HOLD = 239, LOSE_B = 240, LOSE_B_HOLD = 241,
                  WIN_F = 504, WIN_F_HOLD = 505;
constexpr int32_t TALK_1 = 242, TALK_1_LOOP = 243, TALK_1_END = 244, TALK_2 = 245, TALK_2_LOOP = 246,
                  TALK_2_END = 247, TALK_3 = 248, CHEF_TALK = 330;
constexpr int32_t SIT_LISTEN_OPEN = 332, SIT_LISTEN = 333, SIT_LISTEN_CLOSE = 334;
// A unique model whose record names this unit type talks as a chef.
constexpr int32_t CHEF_UNIT_TYPE = 2;
// The story characters' own talks for variants -3, -2, -1.
constexpr int16_t STORY_TALKS[13][3] = {{253, 252, 251}, {257, 256, 255}, {263, 262, 261}, {267, 266, 265},
                                        {274, 273, 272}, {278, 277, 276}, {282, 281, 280}, {287, 286, 285},
                                        {293, 292, 291}, {301, 300, 299}, {305, 304, 303}, {309, 308, 307},
                                        {314, 313, 312}};

// Changes the pose with no argument or target cell, which is all these orders need between their
// steps.
void pastime_act(Unit& u, int32_t id) {
    u.set_action(UnitAction(id, 0, 0, 0), 0);
}

// Seats the unit before the result is returned, because end_order reads the action to choose the
// rest order. With 1 the order ends as complete; with 0 process_order finds the unit at rest and
// ends it as not complete.
int32_t sit_rest(Unit& u, int32_t result) {
    pastime_act(u, UnitAction::SEATED);
    return result;
}

// Null when the seat no longer exists or is not a dining chair; callers must test for it.
ItemDiningChair* pastime_chair(const Unit& u) {
    Item* item = item_array.get(u.use_item);
    return item ? item->as_dining_chair() : nullptr;
}

void turn_to_order_facing(Unit& u) {
    u.set_action(UnitAction(UnitAction::TURN, u.order_facing.get(), 0, 0), 0);
}
} // namespace

// ---- order 20: the notebook computer ----

void Unit::begin_notebook(ItemRef&) {
    pastime_act(*this, NOTEBOOK_OPEN);
    ItemDiningChair* chair = pastime_chair(*this);
    // order.target is reused here for the tableware put on the table, so that process_notebook can
    // animate it. It is 0 when the seat is not a dining chair.
    order.target = chair ? chair->create_tableware(NOTEBOOK_KIND, 0, 0) : 0;
    add_item_anim(order.target, NOTEBOOK_OPEN_CLIP);
}

int32_t Unit::process_notebook() {
    switch (action.action_id) {
    case NOTEBOOK_OPEN:
        // The clip of the step before is cleared first, so the opening and opened clips are not
        // both left on the item.
        clear_item_anims();
        add_item_anim(order.target, NOTEBOOK_OPENED_CLIP);
        // The time of use is counted from here, not from the opening.
        order_timer = game_time.minutes;
        pastime_act(*this, NOTEBOOK_USE);
        return 0;
    case NOTEBOOK_USE:
        clear_item_anims();
        add_item_anim(order.target, NOTEBOOK_CLOSE_CLIP);
        pastime_act(*this, NOTEBOOK_CLOSE);
        return 0;
    case NOTEBOOK_CLOSE:
        clear_item_anims();
        // The target can be cleared first, because the chair is found through use_item and the
        // notebook is removed by its kind.
        order.target = 0;
        if (ItemDiningChair* chair = pastime_chair(*this)) chair->remove_tableware(NOTEBOOK_KIND, 0);
        return sit_rest(*this, 1);
    default:
        return 0;
    }
}

// ---- orders 21 and 22: the organiser and the telephone ----

void Unit::begin_organiser(ItemRef&) {
    pastime_act(*this, ORGANISER_USE);
    hold_item(ORGANISER_TYPE, 'l', PROP_FADE_IN);
    hold_item(STYLUS_TYPE, 'r', PROP_FADE_IN);
}

// Returning 0 with the unit seated ends the order as not complete, which also drops a queued
// order. Both hands must be emptied here, since no later step of this order runs.
int32_t Unit::process_organiser() {
    if (action.action_id != ORGANISER_USE) return 0;
    release_hand('l', PROP_FADE_OUT, false);
    release_hand('r', PROP_FADE_OUT, false);
    return sit_rest(*this, 0);
}

void Unit::begin_phone(ItemRef&) {
    pastime_act(*this, PHONE_USE);
    hold_item(PHONE_TYPE, 'l', PROP_FADE_IN);
}

int32_t Unit::process_phone() {
    if (action.action_id != PHONE_USE) return 0;
    release_hand('l', PROP_FADE_OUT, false);
    return sit_rest(*this, 0);
}

// ---- orders 23 and 24: the celebration's host and guests ----

void Unit::begin_host_gesture(ItemRef&) {
    pastime_act(*this, HOST_CHEER);
}

int32_t Unit::process_host_gesture() {
    // Two poses in a row, cheering and then cutting, before the unit sits at rest.
    switch (action.action_id) {
    case HOST_CHEER:
        pastime_act(*this, HOST_CUT);
        return 0;
    case HOST_CUT:
        return sit_rest(*this, 1);
    default:
        return 0;
    }
}

void Unit::begin_guest_gesture(ItemRef&) {
    pastime_act(*this, GUEST_CHEER);
}

int32_t Unit::process_guest_gesture() {
    switch (action.action_id) {
    case GUEST_CHEER:
        // Timed from the unit's last stamp: this order sets none.
        pastime_act(*this, GUEST_WAIT);
        return 0;
    case GUEST_WAIT:
        pastime_act(*this, GUEST_CLAP);
        return 0;
    case GUEST_CLAP:
        return sit_rest(*this, 1);
    default:
        return 0;
    }
}

// ---- orders 58 to 60: the avatar's gestures, each after turning ----

void Unit::begin_gesture(ItemRef&) {
    // Runs only when the unit is already at its place. After a walk the WALK case of the process
    // handler makes the same turn, so both ways go on from TURN.
    turn_to_order_facing(*this);
}

int32_t Unit::process_wave() {
    switch (action.action_id) {
    case UnitAction::WALK:
        turn_to_order_facing(*this);
        return 0;
    case UnitAction::TURN: {
        // A param of 0 leaves the choice to chance, 1 to 3. With param 2 the pose is WAVE_B, with
        // 3 WAVE_C, and other values give WAVE_A.
        const int32_t v = order.param ? order.param : misc.random(3) + 1;
        pastime_act(*this, v == 2 ? WAVE_B : v == 3 ? WAVE_C : WAVE_A);
        return 0;
    }
    case WAVE_A:
    case WAVE_B:
    case WAVE_C:
        // The unit is put to idle before 1 is returned, so the order ends in STOP and the last
        // waving pose does not stay on.
        pastime_act(*this, UnitAction::IDLE);
        return 1;
    default:
        return 0;
    }
}

// The winning and losing poses end in a pose held until something else changes the action.
int32_t Unit::process_win() {
    switch (action.action_id) {
    case UnitAction::WALK:
        turn_to_order_facing(*this);
        return 0;
    case UnitAction::TURN:
        // The random choice is made for male units alone; the others have one winning pose.
        if (get_gender() == MALE)
            pastime_act(*this, misc.random(2) == 0 ? WIN_A : WIN_B);
        else
            pastime_act(*this, WIN_F);
        return 0;
    case WIN_A:
        pastime_act(*this, WIN_A_HOLD);
        return 0;
    case WIN_B:
        pastime_act(*this, WIN_B_HOLD);
        return 0;
    case WIN_F:
        pastime_act(*this, WIN_F_HOLD);
        return 0;
    default:
        // When the action is none of those above, such as a finished hold pose, the order ends as
        // complete and the action is left unchanged.
        return 1;
    }
}

int32_t Unit::process_lose() {
    switch (action.action_id) {
    case UnitAction::WALK:
        turn_to_order_facing(*this);
        return 0;
    case UnitAction::TURN: {
        const int32_t v = order.param ? order.param : misc.random(2) + 1;
        // Here 1 gives LOSE_A and other values LOSE_B, unlike the wave, where unknown values fall
        // back to the first pose.
        pastime_act(*this, v == 1 ? LOSE_A : LOSE_B);
        return 0;
    }
    case LOSE_A:
        pastime_act(*this, LOSE_A_HOLD);
        return 0;
    case LOSE_B:
        pastime_act(*this, LOSE_B_HOLD);
        return 0;
    default:
        return 1;
    }
}

// ---- order 61: a standing talk ----

int32_t Unit::choose_stand_talk(int32_t k, int32_t v, bool chef_model) {
    int32_t id = TALK_1;
    // Positive variants are the common talks and negative ones belong to story characters.
    // Variants -5 and -4 exist for character 2 alone; for others they fall back to TALK_1.
    switch (v) {
    case -5:
        id = k == 2 ? 259 : TALK_1;
        break;
    case -4:
        id = k == 2 ? 258 : TALK_1;
        break;
    case -3:
    case -2:
    case -1:
        // Adding 3 turns variants -3 to -1 into columns 0 to 2: character 1 with variant -2 reads
        // row 0, column 1, which is 252. A character outside the range gets IDLE.
        // STORY_CHARACTER_COUNT must not exceed the table's 13 rows.
        id = k >= 1 && k <= STORY_CHARACTER_COUNT ? STORY_TALKS[k - 1][v + 3] : UnitAction::IDLE;
        break;
    case 2:
        id = TALK_2;
        break;
    case 3:
        id = TALK_3;
        break;
    default:
        id = TALK_1;
    }
    // Comes last so that it overrides the variant, but only for units that are no story character.
    if (chef_model && k == 0) id = CHEF_TALK;
    return id;
}

void Unit::begin_stand_talk(ItemRef&) {
    const int32_t k = get_character_id();
    int32_t v = order.param;
    // A param of 0 asks for a random variant from 1 to 3. For character 1 a draw of 2 becomes -2
    // and so picks its own talk, while an ordinary unit keeps 2 and gets TALK_2.
    if (v == 0) {
        v = misc.random_range(1, 3);
        if (k != 0) v = -v; // story characters pick their own talk
    }
    const UniqueModel* model = uses_unique_model() ? model_res.get_unique(appearance.unique_model) : nullptr;
    pastime_act(*this, choose_stand_talk(k, v, model && model->unit_type == CHEF_UNIT_TYPE));
}

int32_t Unit::process_stand_talk() {
    // The first two talks run through three actions, 242, 243 and 244 for TALK_1. TALK_3, the
    // chef's talk and the story talks are a single action and go straight to the default case,
    // which idles the unit and completes the order.
    switch (action.action_id) {
    case TALK_1:
        pastime_act(*this, TALK_1_LOOP);
        return 0;
    case TALK_1_LOOP:
        pastime_act(*this, TALK_1_END);
        return 0;
    case TALK_2:
        pastime_act(*this, TALK_2_LOOP);
        return 0;
    case TALK_2_LOOP:
        pastime_act(*this, TALK_2_END);
        return 0;
    default:
        pastime_act(*this, UnitAction::IDLE);
        return 1;
    }
}

// ---- order 62: listening seated ----

void Unit::begin_sit_talk3(ItemRef&) {
    pastime_act(*this, SIT_LISTEN_OPEN);
}

int32_t Unit::process_sit_talk3() {
    switch (action.action_id) {
    case SIT_LISTEN_OPEN:
        // Stamped when the listening itself starts, so the opening movement is not counted in its
        // time.
        order_timer = game_time.minutes;
        pastime_act(*this, SIT_LISTEN);
        return 0;
    case SIT_LISTEN:
        pastime_act(*this, SIT_LISTEN_CLOSE);
        return 0;
    case SIT_LISTEN_CLOSE:
        return sit_rest(*this, 1);
    default:
        return 0;
    }
}
