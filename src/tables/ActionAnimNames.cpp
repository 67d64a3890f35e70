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
constexpr const char* IDLE = "idle";

// Every action of people and of items from action 42 on, by action number; an action
// without a name of its own plays the idle.
// clang-format off
const char* const ACTION_NAMES[509] = {
    "idle",             "Server_IdleA",      "Server_IdleB",   "Server_IdleC",   "Server_IdleD",
    "Server_IdleE",     nullptr,             nullptr,          nullptr,          nullptr,
    nullptr,            "walk1",             "Walk_female",    nullptr,          nullptr,
    nullptr,            nullptr,             "WalkWFood",      "stop",           nullptr,
    "walk1",            nullptr,             "sit1",           "sit1",           "sit2",
    "sit3",             "sit4",              "sit5",           "SitBooth_Left",  "SitBooth_Right",
    "SitIdle",          nullptr,             "SitIdle",        "sit1",           "SitIdle",
    "leave1",           "leave2",            "leave3",         "leave4",         "leave5",
    "LeaveBooth_Left",  "LeaveBooth_Right",  nullptr,          "StairUp",        nullptr,
    nullptr,            nullptr,             nullptr,          nullptr,          nullptr,
    "StairDown",        nullptr,             nullptr,          nullptr,          nullptr,
    nullptr,            nullptr,             nullptr,          nullptr,          nullptr,
    nullptr,            nullptr,             nullptr,          nullptr,          nullptr,
    nullptr,            nullptr,             nullptr,          nullptr,          nullptr,
    "StairUpWFood",     nullptr,             "Eat1",           nullptr,          nullptr,
    nullptr,            nullptr,             nullptr,          nullptr,          "DrinkSoup1",
    nullptr,            nullptr,             nullptr,          nullptr,          nullptr,
    nullptr,            nullptr,             nullptr,          nullptr,          nullptr,
    nullptr,            nullptr,             nullptr,          nullptr,          nullptr,
    "SitLisTalk1",      nullptr,             nullptr,          nullptr,          nullptr,
    nullptr,            nullptr,             nullptr,          nullptr,          nullptr,
    nullptr,            nullptr,             nullptr,          nullptr,          nullptr,
    nullptr,            nullptr,             nullptr,          nullptr,          nullptr,
    nullptr,            nullptr,             "OrderFood3",     nullptr,          nullptr,
    nullptr,            nullptr,             nullptr,          nullptr,          nullptr,
    nullptr,            nullptr,             "ChopFood1",      nullptr,          nullptr,
    "CookPan1",         nullptr,             nullptr,          nullptr,          nullptr,
    nullptr,            nullptr,             nullptr,          nullptr,          nullptr,
    nullptr,            nullptr,             nullptr,          nullptr,          nullptr,
    nullptr,            nullptr,             "GrillFood1",     nullptr,          nullptr,
    nullptr,            nullptr,             nullptr,          nullptr,          nullptr,
    nullptr,            nullptr,             nullptr,          nullptr,          nullptr,
    nullptr,            nullptr,             nullptr,          nullptr,          nullptr,
    nullptr,            "BakeIn1",           nullptr,          nullptr,          nullptr,
    nullptr,            nullptr,             nullptr,          nullptr,          nullptr,
    nullptr,            nullptr,             nullptr,          nullptr,          nullptr,
    "TakeFood1",        nullptr,             "ServeFood1",     nullptr,          "CollectDish1",
    nullptr,            nullptr,             "EnterOpenDoor",  nullptr,          "SeatUseToilet1",
    nullptr,            nullptr,             nullptr,          nullptr,          nullptr,
    nullptr,            nullptr,             nullptr,          nullptr,          nullptr,
    nullptr,            nullptr,             nullptr,          nullptr,          nullptr,
    nullptr,            "DishWasher1",       nullptr,          nullptr,          nullptr,
    nullptr,            nullptr,             nullptr,          nullptr,          "TakeOrderV2",
    nullptr,            nullptr,             nullptr,          nullptr,          nullptr,
    nullptr,            nullptr,             nullptr,          "GreetingGuest",  nullptr,
    "DumbwaiterOut1",   nullptr,             nullptr,          nullptr,          nullptr,
    nullptr,            "WaveHand_A",        nullptr,          nullptr,          "Win_A1",
    nullptr,            nullptr,             nullptr,          "Lose_A1",        nullptr,
    nullptr,            nullptr,             "FacialTalk1",    nullptr,          nullptr,
    nullptr,            nullptr,             nullptr,          nullptr,          nullptr,
    nullptr,            nullptr,             nullptr,          nullptr,          nullptr,
    nullptr,            nullptr,             nullptr,          nullptr,          nullptr,
    nullptr,            nullptr,             nullptr,          nullptr,          nullptr,
    nullptr,            nullptr,             nullptr,          nullptr,          nullptr,
    nullptr,            nullptr,             nullptr,          nullptr,          nullptr,
    nullptr,            nullptr,             nullptr,          nullptr,          nullptr,
    nullptr,            nullptr,             nullptr,          nullptr,          nullptr,
    nullptr,            nullptr,             nullptr,          nullptr,          nullptr,
    nullptr,            nullptr,             nullptr,          nullptr,          nullptr,
    nullptr,            nullptr,             nullptr,          nullptr,          nullptr,
    nullptr,            nullptr,             nullptr,          nullptr,          nullptr,
    nullptr,            nullptr,             nullptr,          nullptr,          nullptr,
    nullptr,            nullptr,             nullptr,          nullptr,          nullptr,
    "chef_003_Idle",    "chef_004_Idle",     "chef_029_Idle",  "chef_007_Idle",  "chef_013_Idle",
    "chef_043_Idle",    "chef_023_Idle",     "chef_015_Idle",  "chef_006_Idle",  "Chef_Idle_N_A",
    "Chef_Idle_N_B",    "Chef_Idle_N_C",     nullptr,          nullptr,          nullptr,
    "ChefTalk_N",       nullptr,             nullptr,          nullptr,          nullptr,
    "Intro_Flip1",      nullptr,             nullptr,          nullptr,          nullptr,
    nullptr,            nullptr,             nullptr,          nullptr,          nullptr,
    nullptr,            nullptr,             nullptr,          nullptr,          nullptr,
    nullptr,            "EatTooMuch",        nullptr,          nullptr,          nullptr,
    nullptr,            "LikeFood",          nullptr,          nullptr,          nullptr,
    "DontLikeFood",     "ToastGlasses",      nullptr,          nullptr,          nullptr,
    nullptr,            "Norah_Found",       "Norah_FoundHold", nullptr,          nullptr,
    "Norah_Run",        "Norah_RunHold",     nullptr,          nullptr,          nullptr,
    "Norah_Rest",       "Norah_RestUp",      "Norah_RestHold", nullptr,          nullptr,
    "Norah_Kiss",       "Norah_KissHold",    nullptr,          nullptr,          nullptr,
    nullptr,            nullptr,             nullptr,          nullptr,          nullptr,
    nullptr,            nullptr,             nullptr,          nullptr,          nullptr,
    nullptr,            nullptr,             nullptr,          nullptr,          nullptr,
    nullptr,            nullptr,             nullptr,          nullptr,          nullptr,
    nullptr,            nullptr,             nullptr,          nullptr,          "Norah_SitTalk",
    nullptr,            nullptr,             nullptr,          nullptr,          nullptr,
    "icecream_1",       nullptr,             nullptr,          nullptr,          nullptr,
    nullptr,            "brew_i_1",          nullptr,          nullptr,          nullptr,
    nullptr,            nullptr,             nullptr,          nullptr,          nullptr,
    nullptr,            nullptr,             nullptr,          nullptr,          nullptr,
    nullptr,            nullptr,             nullptr,          nullptr,          nullptr,
    nullptr,            nullptr,             nullptr,          nullptr,          nullptr,
    nullptr,            "knead_1",           nullptr,          nullptr,          nullptr,
    nullptr,            nullptr,             nullptr,          nullptr,          nullptr,
    nullptr,            nullptr,             nullptr,          nullptr,          nullptr,
    nullptr,            nullptr,             nullptr,          "freeze_in",      nullptr,
    nullptr,            "Drink_hot01",       nullptr,          nullptr,          nullptr,
    nullptr,            nullptr,             "Drink_ice01",    nullptr,          nullptr,
    nullptr,            nullptr,             nullptr,          "Drink_lat01",    nullptr,
    nullptr,            nullptr,             nullptr,          nullptr,          "Drink_mug01",
    nullptr,            nullptr,             nullptr,          nullptr,          nullptr,
    "Drink_spz01",      nullptr,             nullptr,          nullptr,          nullptr,
    nullptr,            "Drink_str01",       nullptr,          nullptr,          nullptr,
    nullptr,            nullptr,             "idle",           "idle",           "Win_F1",
    nullptr,            "walk1",             nullptr,          nullptr,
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

template <size_t N> const char* pick(const char* const (&table)[N], int32_t action) {
    const char* name = action >= 0 && action < int32_t(N) ? table[action] : nullptr;
    return name ? name : IDLE;
}

// A door of the two sliding kinds stands in its own closed pose.
const char* item_name(int32_t action, int32_t kind, const Item* item) {
    const ItemInfo* info = item_res.find_record(kind);
    if (info && info->item_class == 6 && (info->item_type == 59 || info->item_type == 60) && action == 0)
        action = 5;
    if (action == 41) return item && item->anim_name[0] ? item->anim_name : IDLE;
    if (action < 42) return pick(ITEM_NAMES, action);
    return pick(ACTION_NAMES, action);
}

// The kitchen's moves step by step: the cooking methods (127-165, 177), the oven (166-176),
// washing up by hand and at the dishwasher (200-208), the food lift (225-230) and the drink,
// dessert and sandwich making (415-465), each step its own clip.
const char* kitchen_move_name(int32_t action) {
    static const char* const OVEN[] = {"BakeIn1",  "BakeIn2",  "BakeIn3",  "BakeIn4",  "BakeIn5", "BakeIn6",
                                       "BakeOut1", "BakeOut2", "BakeOut3", "BakeOut4", "BakeOut5"};
    static const char* const WASHING[] = {"WashUp1", "WashUp2",     "WashUp3",     "WashUp4",    "WashUp5",
                                          "WashUp6", "DishWasher1", "DishWasher2", "DishWasher3"};
    static const char* const LIFT[] = {"DumbwaiterOut1", "DumbwaiterOut2", "DumbwaiterOut3",
                                       "DumbwaiterIn1",  "DumbwaiterIn2",  "DumbwaiterIn3"};
    static const char* const MAKING[] = {
        "icecream_1", "icecream_2", "icecream_3", "blending_1", "blending_2", "blending_3", "brew_i_1",
        "brew_i_2a",  "brew_i_2b",  "brew_t_1",   "brew_t_3",   "brew_t_4",   "brew_t_5",   "brew_t_6",
        "brew_c_1",   "brew_c_2a",  "brew_c_2b",  "brew_c_2c",  "brew_c_2d",  "pour_cb_1",  "pour_cb_2",
        "pour_cb_3",  "sandwich_1", "sandwich_2", "sandwich_3", "deco_cf_1",  "deco_cf_2",  "deco_cf_3",
        "dip_coat_1", "dip_coat_2", "dip_coat_3", "knead_1",    "knead_2",    "knead_3",    "knead_4",
        "knead_5",    "mic_c_1",    "mic_c_2",    "mic_c_3",    "mic_c_4",    "mic_c_5",    "mic_c_6",
        "mic_c_7",    "mic_c_8",    "mic_d_1",    "mic_d_2",    "mic_d_2",    "mic_d_3",    "freeze_in",
        "freeze_out", "idle"};
    // The cooking methods at the stove, the freezer, the microwave and the mixer (127-165).
    static const char* const COOKING[] = {
        "ChopFood1",     "ChopFood2",     "ChopFood3",     "CookPan1",       "CookPan2",       "CookPan3",
        "CookPan4",      "CookSoup1",     "CookSoup2",     "CookSoup3",      "CookSoup4",      "CookSoup1",
        "CookSoup3",     "CookSoup4",     "PourContainer1", "PourContainer2", "PourContainer3", "Sprinkle1",
        "Sprinkle2",     "Sprinkle3",     "GrillFood1",    "GrillFood2",     "GrillFood3",     "FreezeIn1",
        "FreezeIn2",     "FreezeIn3",     "FreezeOut1",    "FreezeOut2",     "FreezeOut3",     "MicrowaveIn1",
        "MicrowaveIn2",  "MicrowaveIn3",  "MicrowaveOut1", "MicrowaveOut2",  "MicrowaveOut3",  "MixingStart1",
        "MixingStart2",  "MixingStop1",   "MixingStop2"};
    static_assert(std::size(OVEN) == 11 && std::size(WASHING) == 9 && std::size(LIFT) == 6 && std::size(MAKING) == 51);
    static_assert(std::size(COOKING) == 39);
    if (action >= 127 && action <= 165) return COOKING[action - 127];
    if (action == 177) return "SuperHeat";
    if (action >= 166 && action <= 176) return OVEN[action - 166];
    if (action >= 200 && action <= 208) return WASHING[action - 200];
    if (action >= 225 && action <= 230) return LIFT[action - 225];
    if (action >= 415 && action <= 465) return MAKING[action - 415];
    return nullptr;
}
} // namespace

int32_t find_action_name(const char* word) {
    for (int32_t i = 0; i < int32_t(std::size(ACTION_NAMES)); ++i)
        if (ACTION_NAMES[i] && strcasecmp(ACTION_NAMES[i], word) == 0) return i;
    return -1;
}

const char* get_action_anim_name(int32_t action, int32_t object_type, const Actor* actor) {
    switch (object_type) {
    case 0:
    case -1:
        return pick(PLAIN_NAMES, action);
    case 1: {
        const Item* item = actor ? item_array.get(actor->owner_recno) : nullptr;
        return item_name(action, item ? item->item_id : 0, item);
    }
    case 21:
        return item_name(action, actor ? actor->owner_recno : 0, nullptr);
    case 10:
        if (action == 502 || action == 503) {
            const Unit* unit = actor ? actor->owner_unit : nullptr;
            const char* name = unit ? unit->get_custom_anim_name() : nullptr;
            return name ? name : IDLE;
        }
        if (const char* kitchen = kitchen_move_name(action)) return kitchen;
        return pick(ACTION_NAMES, action);
    case 12:
    case 13:
        return pick(HELD_NAMES, action);
    case 22:
    case 23:
        return pick(ACTION_NAMES, action);
    case 38:
        return pick(WALKER_NAMES, action);
    default:
        return IDLE;
    }
}

int32_t unit_action_index_by_name(const char* name) {
    if (!name) return -1;
    for (int32_t action = 0; action < int32_t(std::size(ACTION_NAMES)); ++action) {
        const char* own = kitchen_move_name(action);
        if (!own) own = ACTION_NAMES[action] ? ACTION_NAMES[action] : IDLE;
        if (!strcasecmp(own, name)) return action;
    }
    return -1;
}
