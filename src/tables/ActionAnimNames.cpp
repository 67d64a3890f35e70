// The names of the animations objects play for their actions, by kind of object.
#include "item/Item.h"
#include "item/ItemArray.h"
#include "item/ItemRes.h"
#include "mesh/Actor.h"
#include "tables/AnimationRes.h"
#include "unit/Unit.h"
#include "unit/UnitAction.h"

#include <iterator>
#include <strings.h>

namespace {
// The answer whenever a table has no name to give. It points to a string literal, so a caller may
// keep the pointer for as long as the program runs.
constexpr const char* IDLE = "idle";

// Every action of people and of items from action 42 on, by action number: each step of a
// move plays its own clip (the three steps of chopping, the five of ordering, the four of the
// captain's bill), whose length is how long the step lasts. The story figures' and the ending
// scenes' poses without a name of their own play the idle.
// clang-format off
const char* const ACTION_NAMES[509] = {
    "idle",              "Server_IdleA",      "Server_IdleB",      "Server_IdleC",      "Server_IdleD",
    "Server_IdleE",      "SetupIdleA",        "SetupIdleB",        "SetupIdleFat",      "idle_Fat",
    "StandWFood",        "walk1",             "Walk_female",       "walk01",            "walk02",
    "walk03",            "walk05",            "WalkWFood",         "stop",              "StandWFood",
    "walk1",             "WalkWFood",         "sit1",              "sit1",              "sit2",
    "sit3",              "sit4",              "sit5",              "SitBooth_Left",     "SitBooth_Right",
    "SitIdle",           "SitIdle_Fat",       "SitIdle",           "sit1",              "SitIdle",
    "leave1",            "leave2",            "leave3",            "leave4",            "leave5",
    "LeaveBooth_Left",   "LeaveBooth_Right",  "walk1",             "StairUp",           "walk1",
    "walk1",             "walk1",             "StairUp",           "walk1",             "walk1",
    "StairDown",         "walk1",             "walk1",             "walk1",             "StairDown",
    "walk1",             "walk1",             "StairUp",           "walk1",             "walk1",
    "walk1",             "StairUp",           "walk1",             "walk1",             "StairDown",
    "walk1",             "walk1",             "walk1",             "StairDown",         "walk1",
    "StairUpWFood",      "WalkWFood",         "Eat1",              "Eat2",              "Eat3",
    "EatFork1",          "EatFork2",          "EatFork3",          "EatFork4",          "DrinkSoup1",
    "DrinkSoup2",        "DrinkSoup3",        "DrinkSoup4",        "DrinkSoup5",        "CSDrinking011",
    "CSDrinking012",     "CSDrinking013",     "CSDrinking02",      "CSDrinking014",     "CSDrinking015",
    "CSDrinkingTea1",    "CSDrinkingTea2",    "CSDrinkingTea3",    "CSDrinkingTea4",    "CSDrinkingTea5",
    "SitLisTalk1",       "SitTalkLis2",       "SitLisTalk3",       "SitLisTalk1",       "SitLisTalk2",
    "SitLisTalk3",       "SitLisTalkL1",      "SitTalkLisL2",      "SitLisTalkL3",      "SitLisTalkL1",
    "SitLisTalkL2",      "SitLisTalkL3",      "SitLisTalkR1",      "SitTalkLisR2",      "SitLisTalkR3",
    "SitLisTalkR1",      "SitLisTalkR2",      "SitLisTalkR3",      "CP_USENOB_OPEN",    "CP_USENOB_01",
    "CP_USENOB_CLOSE",   "CP_USEPDA_01",      "OrderFood3",        "OrderFood5",        "CP_USEMPH_01",
    "OrderFood3",        "OrderFood5",        "UseSink1",          "UseSink3",          "CSCheckingBill1",
    "CSCheckingBill2",   "CSCheckingBill3",   "ChopFood1",         "ChopFood2",         "ChopFood3",
    "CookPan1",          "CookPan2",          "CookPan3",          "CookPan4",          "CookSoup1",
    "CookSoup2",         "CookSoup3",         "CookSoup4",         "CookSoup1",         "CookSoup3",
    "CookSoup4",         "PourContainer1",    "PourContainer2",    "PourContainer3",    "Sprinkle1",
    "Sprinkle2",         "Sprinkle3",         "GrillFood1",        "GrillFood2",        "GrillFood3",
    "FreezeIn1",         "FreezeIn2",         "FreezeIn3",         "FreezeOut1",        "FreezeOut2",
    "FreezeOut3",        "MicrowaveIn1",      "MicrowaveIn2",      "MicrowaveIn3",      "MicrowaveOut1",
    "MicrowaveOut2",     "MicrowaveOut3",     "MixingStart1",      "MixingStart2",      "MixingStop1",
    "MixingStop2",       "BakeIn1",           "BakeIn2",           "BakeIn3",           "BakeIn4",
    "BakeIn5",           "BakeIn6",           "BakeOut1",          "BakeOut2",          "BakeOut3",
    "BakeOut4",          "BakeOut5",          "SuperHeat",         "SuperHeat",         "SuperHeat",
    "TakeFood1",         "TakeFood2",         "ServeFood1",        "ServeFood2",        "CollectDish1",
    "CollectDish2",      "PourWater",         "EnterOpenDoor",     "ExitOpenDoor",      "SeatUseToilet1",
    "SeatUseToilet2",    "SeatUseToilet3",    "SeatUseToilet4",    "StandUseToilet1",   "StandUseToilet2",
    "StandUseToilet3",   "StandUseToilet4",   "UseSink1",          "UseSink2",          "UseSink3",
    "WashUp1",           "WashUp2",           "WashUp3",           "WashUp4",           "WashUp5",
    "WashUp6",           "DishWasher1",       "DishWasher2",       "DishWasher3",       "OrderFood1",
    "OrderFood2",        "OrderFood3",        "OrderFood4",        "OrderFood5",        "TakeOrderV2",
    "TakeOrderV2",       "CSCheckingBill1",   "CSCheckingBill2",   "CSCheckingBill3",   "CheckingBill1",
    "CheckingBill2",     "CheckingBill3",     "CheckingBill4",     "GreetingGuest",     "idle",
    "DumbwaiterOut1",    "DumbwaiterOut2",    "DumbwaiterOut3",    "DumbwaiterIn1",     "DumbwaiterIn2",
    "DumbwaiterIn3",     "WaveHand_A",        "WaveHand_B",        "WaveHand_C",        "Win_A1",
    "Win_A2",            "Win_B1",            "Win_B2",            "Lose_A1",           "Lose_A2",
    "Lose_B1",           "Lose_B2",           "FacialTalk1",       "FacialTalk2",       "FacialTalk3",
    "FacialTalk_11",     "FacialTalk_12",     "FacialTalk_13",     "FacialTalk_2",      nullptr,
    nullptr,             nullptr,             nullptr,             nullptr,             nullptr,
    nullptr,             nullptr,             nullptr,             nullptr,             nullptr,
    nullptr,             nullptr,             nullptr,             nullptr,             nullptr,
    nullptr,             nullptr,             nullptr,             nullptr,             nullptr,
    nullptr,             nullptr,             nullptr,             nullptr,             nullptr,
    nullptr,             nullptr,             nullptr,             nullptr,             nullptr,
    nullptr,             nullptr,             nullptr,             nullptr,             nullptr,
    nullptr,             nullptr,             nullptr,             nullptr,             nullptr,
    nullptr,             nullptr,             nullptr,             nullptr,             nullptr,
    nullptr,             nullptr,             nullptr,             nullptr,             nullptr,
    nullptr,             nullptr,             nullptr,             nullptr,             nullptr,
    nullptr,             nullptr,             nullptr,             nullptr,             nullptr,
    nullptr,             nullptr,             nullptr,             nullptr,             nullptr,
    "chef_003_Idle",     "chef_004_Idle",     "chef_029_Idle",     "chef_007_Idle",     "chef_013_Idle",
    "chef_043_Idle",     "chef_023_Idle",     "chef_015_Idle",     "chef_006_Idle",     "Chef_Idle_N_A",
    "Chef_Idle_N_B",     "Chef_Idle_N_C",     "Chef_Walk2",        "Chef_Walk3",        "Chef_Walk4",
    "ChefTalk_N",        "talk_Fat",          "SitLisTalk1",       "SitTalkLis2",       "SitLisTalk3",
    "Intro_Flip1",       nullptr,             nullptr,             nullptr,             nullptr,
    nullptr,             nullptr,             nullptr,             nullptr,             nullptr,
    nullptr,             nullptr,             "walk1",             nullptr,             nullptr,
    nullptr,             "EatTooMuch",        "AttractWait1",      "AttractWait2",      "AttractWait3",
    "WaitLongTime",      "LikeFood",          "Satisfy_Pre",       "Satisfy_Middle",    "Satisfy_End",
    "DontLikeFood",      "ToastGlasses",      nullptr,             nullptr,             nullptr,
    nullptr,             "Norah_Found",       "Norah_FoundHold",   nullptr,             nullptr,
    "Norah_Run",         "Norah_RunHold",     nullptr,             nullptr,             nullptr,
    "Norah_Rest",        "Norah_RestUp",      "Norah_RestHold",    nullptr,             nullptr,
    "Norah_Kiss",        "Norah_KissHold",    nullptr,             nullptr,             nullptr,
    nullptr,             nullptr,             nullptr,             nullptr,             nullptr,
    nullptr,             nullptr,             nullptr,             nullptr,             nullptr,
    nullptr,             nullptr,             nullptr,             nullptr,             nullptr,
    nullptr,             nullptr,             nullptr,             "walk1",             nullptr,
    nullptr,             nullptr,             "uncle_walk1",       nullptr,             "Norah_SitTalk",
    nullptr,             nullptr,             nullptr,             nullptr,             nullptr,
    "icecream_1",        "icecream_2",        "icecream_3",        "blending_1",        "blending_2",
    "blending_3",        "brew_i_1",          "brew_i_2a",         "brew_i_2b",         "brew_t_1",
    "brew_t_3",          "brew_t_4",          "brew_t_5",          "brew_t_6",          "brew_c_1",
    "brew_c_2a",         "brew_c_2b",         "brew_c_2c",         "brew_c_2d",         "pour_cb_1",
    "pour_cb_2",         "pour_cb_3",         "sandwich_1",        "sandwich_2",        "sandwich_3",
    "deco_cf_1",         "deco_cf_2",         "deco_cf_3",         "dip_coat_1",        "dip_coat_2",
    "dip_coat_3",        "knead_1",           "knead_2",           "knead_3",           "knead_4",
    "knead_5",           "mic_c_1",           "mic_c_2",           "mic_c_3",           "mic_c_4",
    "mic_c_5",           "mic_c_6",           "mic_c_7",           "mic_c_8",           "mic_d_1",
    "mic_d_2",           "mic_d_2",           "mic_d_3",           "freeze_in",         "freeze_out",
    "idle",              "Drink_hot01",       "Drink_hot02",       "Drink_hot03",       "Drink_hot04",
    "Drink_hot05",       "SitIdle",           "Drink_ice01",       "Drink_ice02",       "Drink_ice03",
    "Drink_ice04",       "Drink_ice05",       "SitIdle",           "Drink_lat01",       "Drink_lat02",
    "Drink_lat03",       "Drink_lat04",       "Drink_lat05",       "SitIdle",           "Drink_mug01",
    "Drink_mug02",       "Drink_mug03",       "Drink_mug04",       "Drink_mug05",       "SitIdle",
    "Drink_spz01",       "Drink_spz02",       "Drink_spz03",       "Drink_spz04",       "Drink_spz05",
    "SitIdle",           "Drink_str01",       "Drink_str02",       "Drink_str03",       "Drink_str04",
    "Drink_str05",       "SitIdle",           "idle",              "idle",              "Win_F1",
    "Win_F2",            "walk1",             "idle",              "idle",
};
// clang-format on

// Items, by action number below 42; 41 is an item's own animation.
const char* const ITEM_NAMES[42] = {"idle",
                                    "idle",
                                    "dopening",
                                    "dopened",
                                    "dclosing",
                                    "idle",
                                    "Push",
                                    "Pull",
                                    "idle",
                                    "ToiletSeatEnter",
                                    "ToiletSeatExit",
                                    "ToiletStandEnter",
                                    "ToiletStandExit",
                                    "DW_DF_Out",
                                    "DW_DF_In",
                                    "DW_UF_Out",
                                    "DW_UF_In",
                                    "StoveBakeIn",
                                    "StoveBakeOut",
                                    "Vibrate",
                                    "microIn",
                                    "microOut",
                                    "electric",
                                    "electric",
                                    "freezerIn",
                                    "freezerOut",
                                    "Dishwasher_M",
                                    "Notebook_Open",
                                    "Notebook_Opened",
                                    "Notebook_Close",
                                    "makeice_a",
                                    "makeice_b",
                                    "makeice_c",
                                    "blending_a",
                                    "blending_b",
                                    "blending_c",
                                    "pull_bean",
                                    "grind_bean",
                                    "pour_tealeaves",
                                    "put_in",
                                    "put_out",
                                    "idle"};
// An item held in a hand.
const char* const HELD_NAMES[] = {"idle", "Menu_M"};
// Objects without a type.
const char* const PLAIN_NAMES[] = {"idle",        "pturnRL",     "pturnLR",     "BigHeadIdle",
                                   "norah_idle1", "BigHeadIdle", "Server_IdleE"};
// Pedestrians.
const char* const WALKER_NAMES[] = {"idle", "walk1"};

// Looks an action up in one of the name tables without ever returning null. The table's length is
// deduced from the array itself, so a table can grow or shrink without a bound to update here.
// This works only for real arrays: a plain pointer to names would not match the parameter.
template <size_t N> const char* pick(const char* const (&table)[N], int32_t action) {
    // The range test must come before the indexing, as action numbers arrive unchecked from
    // callers. Negative numbers and numbers past the end both become null here. With the two
    // walker names, action 1 gives "walk1" while action 2 is already out of range.
    const char* name = action >= 0 && action < int32_t(N) ? table[action] : nullptr;
    // This catches two cases at once: a number outside the table, and a gap inside it. Action 249
    // of the large table lies in range but holds null, so it too comes back as "idle".
    return name ? name : IDLE;
}

// A door of the two sliding kinds stands in its own closed pose.
const char* item_name(int32_t action, int32_t kind, const Item* item) {
    // The record is needed only to recognise the sliding doors. A kind without a record skips that
    // test and is still named from its action number below.
    const ItemInfo* info = item_res.find_record(kind);
    // The change applies to action 0 alone, so a sliding door that is opening, action 2, still
    // gets "dopening". It has to happen before the lookups, which read the changed number.
    if (info && info->item_class == 6 && (info->item_type == 59 || info->item_type == 60) && action == 0)
        action = 5;
    // This must be tested before the range below 42, which would otherwise answer with the table's
    // own entry for 41. The item's text is handed out without a copy, so the result depends on
    // that text staying in place. Without an item, or with an empty name, the answer is "idle".
    if (action == 41) return item && item->anim_name[0] ? item->anim_name : IDLE;
    // Negative actions also take this branch, and `pick` turns them into "idle".
    if (action < 42) return pick(ITEM_NAMES, action);
    // The number is used as it stands, not counted from 42 again, because items share the
    // numbering of people from there on. Action 43 therefore gives "StairUp" and action 72 gives
    // "Eat1".
    return pick(ACTION_NAMES, action);
}

} // namespace

// Finds the action number for a clip name, ignoring case, or -1 when no entry carries it. `word`
// must not be null, since it goes straight to the comparison.
int32_t find_action_name(const char* word) {
    // The search runs upwards and stops at the first hit, so a clip shared by several actions
    // reports the lowest number. "walk1" stands at 11, 20, 42 and further on, and always gives 11.
    for (int32_t i = 0; i < int32_t(std::size(ACTION_NAMES)); ++i)
        if (ACTION_NAMES[i] && strcasecmp(ACTION_NAMES[i], word) == 0) return i;
    return -1;
}

// Chooses the table by the type of object and looks the action up there, so the same number can
// mean different clips: action 1 is "pturnRL" for an object without a type, "Server_IdleA" for a
// person and "Menu_M" for something held. The result is never null. A null actor is accepted too;
// the types that need one fall back to a lookup without its details.
const char* get_action_anim_name(int32_t action, int32_t object_type, const Actor* actor) {
    switch (object_type) {
    case 0:
    case -1:
        // These names depend on the action alone, so the actor is not looked at. Action 4 gives
        // "norah_idle1", and 7, one past the last entry, gives "idle".
        return pick(PLAIN_NAMES, action);
    case 1: {
        // For this type the actor's `owner_recno` is the item's number in the item array. Both the
        // actor and the item can be missing here, and each is tested before use.
        const Item* item = actor ? item_array.get(actor->owner_recno) : nullptr;
        // The item itself goes along with its kind, because action 41 reads the name stored in the
        // item. With no item, kind 0 is passed and action 41 ends at "idle".
        return item_name(action, item ? item->item_id : 0, item);
    }
    case 21:
        // Here `owner_recno` is the kind itself, not a number in the item array as it is for type
        // 1. Looking it up in the array would find an unrelated item. As there is no single item
        // behind the actor, null is passed and action 41 gives "idle".
        return item_name(action, actor ? actor->owner_recno : 0, nullptr);
    case 10:
        // These two actions take their clip from the unit instead of the table, so they must be
        // caught before the lookup below. Only type 10 does this; types 22 and 23 read the table
        // for the same numbers.
        if (action == 502 || action == 503) {
            const Unit* unit = actor ? actor->owner_unit : nullptr;
            // The unit is asked only when there is one. A missing actor, a missing unit and a unit
            // that returns no name all leave `name` null, and the next line turns that into
            // "idle".
            const char* name = unit ? unit->get_custom_anim_name() : nullptr;
            return name ? name : IDLE;
        }
        return pick(ACTION_NAMES, action);
    case 12:
    case 13:
        // Only two actions have entries here: 0 gives "idle" and 1 gives "Menu_M". Any other
        // number falls back to "idle".
        return pick(HELD_NAMES, action);
    case 22:
    case 23:
        // These types share the people's table but have no custom clips, so the actor plays no
        // part in the answer.
        return pick(ACTION_NAMES, action);
    case 38:
        // Action 1 walks and every other number stands idle. The people's numbers do not carry
        // over: action 11, "walk1" in the large table, is "idle" here.
        return pick(WALKER_NAMES, action);
    default:
        // A type not listed above gets the idle clip for every action, so a new type needs its own
        // case before it can play anything else.
        return IDLE;
    }
}

// Turns a clip name back into an action number, ignoring case, with -1 for a null or unknown name.
// It does not undo `get_action_anim_name` exactly: action 20 gives "walk1", and "walk1" gives 11,
// the first action that plays it. Code that needs the original action must keep its number rather
// than the name.
int32_t unit_action_index_by_name(const char* name) {
    // Unlike `find_action_name`, this accepts null, and the test has to stand before the loop
    // because every pass compares against `name`.
    if (!name) return -1;
    for (int32_t action = 0; action < int32_t(std::size(ACTION_NAMES)); ++action) {
        // A gap counts as "idle", just as `pick` treats it, which also keeps null out of the
        // comparison. Searching for "idle" still gives 0, because entry 0 carries that name and is
        // reached before any gap.
        const char* own = ACTION_NAMES[action] ? ACTION_NAMES[action] : IDLE;
        if (!strcasecmp(own, name)) return action;
    }
    // Reached only after all 509 entries have failed to match. Since 0 is a real action, callers
    // must test for a negative result, not for zero.
    return -1;
}
