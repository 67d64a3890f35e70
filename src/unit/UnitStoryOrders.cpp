// The cut-scene orders of the story characters: most play one pose and then hold a second,
// the order ending as the held pose starts so that the script goes on while the pose lasts
// (until the script moves the unit). A few walk first, rest a timed while, or take the
// ending's props into their hands.
#include "unit/Unit.h"

#include "game/GameTime.h"

namespace {
struct StoryPair {
    int16_t order_id, first, held;
};
// The orders that play A and then hold B.
constexpr StoryPair STORY_PAIRS[] = {
    {63, 335, 336}, {64, 337, 338}, {65, 339, 340}, {66, 341, 342}, {67, 343, 344}, {68, 345, 346},
    {70, 349, 350}, {72, 362, 363}, {73, 364, 365}, {74, 366, 367}, {75, 368, 369}, {76, 370, 371},
    {79, 378, 379}, {80, 380, 381}, {81, 382, 383}, {82, 384, 385}, {83, 386, 387}, {84, 388, 389},
    {86, 393, 394}, {87, 395, 396}, {88, 397, 398}, {90, 401, 402}, {93, 409, 32},  {94, 410, 32},
    {95, 411, 32},  {96, 412, 32},  {97, 413, 0},   {98, 414, 0},
};
constexpr int32_t INTRO_WALK = 69, REST_CORVIN = 77, REST_NORAH = 78, OVEN_OUT = 85, WINE_TALK = 89,
                  PUT_DOWN_DUCK = 91, SECOND_SPEAKER_WALK = 92;
constexpr int32_t INTRO_WALK_POSE = 348, SECOND_SPEAKER_POSE = 408;
constexpr int32_t DISH_TYPE_R = 86, DISH_TYPE_L = 85;
constexpr int8_t STORY_FADE_IN = 10, STORY_FADE_OUT = -10;

const StoryPair* story_pair(int32_t order_id) {
    for (const StoryPair& p : STORY_PAIRS)
        if (p.order_id == order_id) return &p;
    return nullptr;
}

void story_act(Unit& u, int32_t id, int32_t param = 0) {
    u.set_action(UnitAction(id, int16_t(param), 0, 0), 0);
}
} // namespace

bool Unit::is_story_order(int32_t order_id) {
    return (order_id >= 63 && order_id <= 70) || (order_id >= 72 && order_id <= 98);
}

void Unit::begin_story_order(ItemRef&) {
    const int32_t id = order.order_id;
    if (const StoryPair* p = story_pair(id)) return story_act(*this, p->first);
    switch (id) {
    case REST_CORVIN:
    case REST_NORAH:
        order_timer = game_time.minutes;
        return story_act(*this, id == REST_CORVIN ? 372 : 375);
    case OVEN_OUT:
        hold_item(DISH_TYPE_R, 'r', STORY_FADE_IN);
        hold_item(DISH_TYPE_L, 'l', STORY_FADE_IN);
        return story_act(*this, 390);
    case WINE_TALK:
        hold_item_by_name("End_wine", 'r', STORY_FADE_IN);
        return story_act(*this, 399);
    case PUT_DOWN_DUCK:
        return story_act(*this, UnitAction::TURN, dir.get());
    case SECOND_SPEAKER_WALK:
        return story_act(*this, SECOND_SPEAKER_POSE);
    default: // the intro's walk starts nothing of its own
        return;
    }
}

int32_t Unit::process_story_order() {
    const int32_t id = order.order_id, finished = action.action_id;
    if (const StoryPair* p = story_pair(id)) {
        if (finished != p->first) return 0;
        story_act(*this, p->held);
        return 1;
    }
    switch (id) {
    case INTRO_WALK:
        story_act(*this, INTRO_WALK_POSE);
        return 1;
    case REST_CORVIN:
    case REST_NORAH: {
        const int32_t first = id == REST_CORVIN ? 372 : 375;
        if (finished == first) {
            story_act(*this, first + 1);
            return 0;
        }
        if (finished == first + 1) {
            story_act(*this, first + 2);
            return 1;
        }
        return 0;
    }
    case OVEN_OUT:
        if (finished == 390) {
            hold_item_by_name("End_duck", 'l', STORY_FADE_IN);
            story_act(*this, 391);
            return 0;
        }
        if (finished == 391) {
            story_act(*this, 392);
            return 1;
        }
        return 0;
    case WINE_TALK:
        if (finished != 399) return 0;
        story_act(*this, 400);
        return 1;
    case PUT_DOWN_DUCK:
        if (finished == UnitAction::WALK || finished == UnitAction::TURN) {
            const int32_t want = order.param & 7;
            if ((dir.get() >> 5) != want)
                story_act(*this, UnitAction::TURN, want * 32);
            else
                story_act(*this, 404);
            return 0;
        }
        if (finished == 404) {
            release_hand('l', STORY_FADE_OUT, false);
            hold_item(DISH_TYPE_L, 'l', STORY_FADE_IN);
            story_act(*this, 405);
            return 0;
        }
        if (finished == 405) {
            story_act(*this, 406);
            return 1;
        }
        return 0;
    case SECOND_SPEAKER_WALK:
        // Never complete: the pose holds until the script gives the unit another order.
        if (finished == UnitAction::WALK || finished == UnitAction::TURN) story_act(*this, SECOND_SPEAKER_POSE);
        return 0;
    default:
        return 0;
    }
}
