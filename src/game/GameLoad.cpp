// The fixed orders in which the game loads and releases its resources, and resets and
// empties the live game: tables before the objects that read them, views before the screens
// drawn over them. Each order is one table; a step whose object has nothing to load still
// shows its text, so the loading screen's step counts stay the same.
#include "audio/SoundMan.h"
#include "audio/SoundRes.h"
#include "city/CityArray.h"
#include "city/CityBoxArray.h"
#include "city/CityFileArray.h"
#include "city/CityRes.h"
#include "core/GameSet.h"
#include "food/FoodLift.h"
#include "food/IngreRes.h"
#include "food/RecipeRes.h"
#include "game/AwardArray.h"
#include "game/CampaignRes.h"
#include "game/CampaignVarArray.h"
#include "game/EconomyIndex.h"
#include "game/MessageArray.h"
#include "game/MessageRes.h"
#include "game/Game.h"
#include "game/TipsArray.h"
#include "game/TipsRes.h"
#include "game/Tutorial.h"
#include "game/TutorialPanel.h"
#include "interior/Place.h"
#include "item/ItemScreen.h"
#include "item/MHBRes.h"
#include "item/ModelRes.h"
#include "item/UnitNameRes.h"
#include "mesh/BoneNameRes.h"
#include "scene/particle/ParticleEmitterRes.h"
#include "screens/front/GameOpEx.h"
#include "screens/front/LoadingProgress.h"
#include "screens/front/MainMenu.h"
#include "screens/front/OpMenu.h"
#include "screens/front/SelCmp.h"
#include "script/DialogSystem.h"
#include "script/DialogTextRes.h"
#include "scene/LFlare.h"
#include "script/ScriptRes.h"
#include "shell/DisplayMode.h"
#include "shell/GameOption.h"
#include "tables/AdventUnitRes.h"
#include "tables/AnimationRes.h"
#include "tables/AwardRes.h"
#include "tables/BeverageRes.h"
#include "tables/BuildingNameRes.h"
#include "tables/BuildingRes.h"
#include "tables/CountryRes.h"
#include "tables/CustAnimRes.h"
#include "tables/FirmNameRes.h"
#include "tables/FirmRes.h"
#include "tables/FoodMenuBgRes.h"
#include "tables/ItemSetRes.h"
#include "tables/RoomRes.h"
#include "tables/SupplierRes.h"
#include "tables/TablewareRes.h"
#include "tables/TextureRes.h"
#include "tables/UniformRes.h"
#include "traffic/RoadRes2.h"
#include "traffic/StreetLightArray.h"
#include "ui/BmpRes.h"
#include "tables/EndCondRes.h"
#include "tables/RestaurantNameRes.h"
#include "tables/SDateRes.h"
#include "tables/ShadowRes.h"
#include "ui/BmpRes.h"
#include "view/CinematicsPanel.h"
#include "view/CityView.h"
#include "view/PlaceView.h"
#include "ui/BmpRes.h"
#include "ui/PopUpWin.h"

#include <cstdio>
#include <cstring>

namespace {
using Action = void (*)();

struct LoadStep {
    const char* name; // shown as "Loading " + name
    Action init;      // null: nothing to load for this step
};

// A release and the load step whose object it frees (0: always runs).
struct ReleaseStep {
    Action release;
    int32_t load_step;
};

constexpr int32_t MUSIC_STOP = 1;

// A screen of its own position and size, accepting input, hidden.
void create_hidden(Widget& widget) {
    widget.create(-1, -1, 0, 0, 0, 1, 0);
}

void create_full_screen(Widget& widget) {
    widget.create(0, 0, cur_display_mode.width, cur_display_mode.height, 0, 1, 0);
}

void free_campaign_book() {
    select_campaign_panel.destroy();
}

void free_restaurant_names() {
    restaurant_name_res.deinit();
}

const LoadStep LOAD_STEPS[Game::LOAD_STEP_COUNT] = {
    {"game_play_res", [] { cur_game.load_tuning(); }},
    {"script_res", [] { script_res.init(); }},
    {"particle_emitter_res", [] { particle_emitter_res.init(); }},
    {"road_res", nullptr},
    {"road_res_2", [] { road_res_2.init(); }},
    {"street_light_res", nullptr},
    {"bone_name_res", [] { bone_name_res.init(bone_name_builtin, BONE_NAME_BUILTIN_COUNT); }},
    {"animation_res", [] { animation_res.init(); }},
    {"country_res", [] { country_res.init(); }},
    {"firm_res.init_code", [] { firm_res.init_code(); }},
    {"building_res", [] { building_res.init(); }},
    {"place_res", nullptr},
    {"decor_info_array", nullptr},
    {"s_date_res", [] { s_date_res.init(); }},
    {"ingred_res", [] { ingred_res.init(); }},
    {"recipe_res", [] { recipe_res.init(); }},
    {"beverage_res", [] { beverage_res.init(); }},
    {"room_res", [] { room_res.init(); }},
    {"shadow_res", [] { shadow_res.init(); }},
    {"road_name_res", nullptr},
    {"building_name_res", [] { building_name_res.init(); }},
    {"place_name_res", nullptr},
    {"restaurant_name_res", [] { restaurant_name_res.init(); }},
    {"firm_name_res", [] { firm_name_res.init(); }},
    {"cust_anim_res", [] { cust_anim_res.load(); }},
    {"item_res", nullptr},
    {"item_set_res", [] { item_set_res.init(); }},
    {"map_item_res", nullptr},
    {"unit_res", nullptr},
    {"model_head_body_res, model_res",
     [] {
         model_head_body_res.init();
         model_res.init();
     }},
    {"uniform_res", [] { uniform_res.init(); }},
    {"unit_name_res", [] { unit_name_res.init(); }},
    {"staff_res", nullptr},
    {"advent_unit_res", [] { advent_unit_res.init(); }},
    {"city_res", [] { city_res.init(); }},
    {"car_res", nullptr},
    {"message_res", [] { message_res.init(); }},
    {"end_cond_res", [] { end_cond_res.init(); }},
    {"campaign_res", [] { campaign_res.init(); }},
    {"floor_texture_res", [] { floor_texture_res.init("FLOOR_T", "FLOORTHM", "USERDATA\\FLOOR_T\\"); }},
    {"wall_texture_res", [] { wall_texture_res.init("WALL_T", "WALLTHM", "USERDATA\\WALL_T\\"); }},
    {"land_tex_res", nullptr},
    {"traffic_light_res", nullptr},
    {"opinion_res", nullptr},
    {"furni_res", nullptr},
    {"supplier_res", [] { supplier_res.init(); }},
    {"furni_supplier_res", nullptr},
    {"firm_res.init_info", [] { firm_res.init_info(); }},
    {"firm_upgrade_item_res", nullptr},
    {"award_res", [] { award_res.init(); }},
    {"sound_res", [] { sound_res.init(); }},
    {"cook_cont_name_res", nullptr},
    {"cook_cont_comp_name_res", nullptr},
    {"dialog_text_res", [] { dialog_text_res.load(Game::DIALOG_TEXT_FILE); }},
    {"tips_res", [] { tips_res.init(); }},
    {"perform_group_res", nullptr},
    {"tableware_res", [] { tableware_res.init(); }},
    {"food_menu_bg_res", [] { food_menu_bg_res.init(); }},
    {"sound_man", [] { sound_man.init(); }},
    {"game_file_array", nullptr},
    {"city_file_array", [] { city_file_array.init(); }},
    {"firm_file_array", nullptr},
    {"mysterious_item_res", nullptr},
    {"BaseView", [] { base_view_init(); }},
    {"city_view", nullptr},
    {"place_view", nullptr},
    {"dialog_system", [] { dialog_system.init(); }},
    {"rt_popup_window", [] { PopUpWin::init_globals(); }},
    {"food_menu_interface", nullptr},
    {"recipe_menu_interface", nullptr},
    {"game_option_menu", nullptr},
    {"game_option_ex", [] { create_hidden(game_option_ex); }},
    {"beverage_panel", nullptr},
    {"chef_assignment_panel", nullptr},
    {"supplier_panel", nullptr},
    {"buy_ingredients_panel", nullptr},
    {"upgrade_exterior_panel", nullptr},
    {"message_panel", nullptr},
    {"tutorial_panel", [] { create_hidden(tutorial_panel); }},
    {"item_detail_panel", nullptr},
    {"perf_detail_panel", nullptr},
    {"building_resturant_building_detail_panel", nullptr},
    {"building_resturant_rename_panel", nullptr},
    {"building_resturant_independent_panel", nullptr},
    {"building_resturant_franchise_panel", nullptr},
    {"city_edit_menu", nullptr},
    {"place_edit_menu", nullptr},
    {"top_menu_bar", nullptr},
    {"bot_menu_bar", nullptr},
    {"chef_panel", nullptr},
    {"customer_panel", nullptr},
    {"performance_panel", nullptr},
    {"restaurant_panel", nullptr},
    {"adventure_panel", nullptr},
    {"mini_map", nullptr},
    {"end_of_month_report", nullptr},
    {"recipe_research_report", nullptr},
    {"option_menu",
     [] {
         option_menu.create(int16_t(cur_display_mode.width - 224), int16_t(cur_display_mode.height - 312),
                            216, 256, 0, 1, 0);
     }},
    {"close_firm_panel", nullptr},
    {"tips_panel", nullptr},
    {"report_panel", nullptr},
    {"report_management_panel", nullptr},
    {"report_list_panel", nullptr},
    {"report_report_panel", nullptr},
    {"report_goal_panel", nullptr},
    {"interior_panel", nullptr},
    {"credits_screen", nullptr},
    {"demo_screen", nullptr},
    {"win_lose_screen", nullptr},
    {"cook_cont_reg_panel", nullptr},
    {"cook_cont_cs_panel", nullptr},
    {"cook_cont_score_broad", nullptr},
    {"cook_cont_win_lose_panel", nullptr},
    {"cc_mini_game1_panel", nullptr},
    {"cc_mini_game2_panel", nullptr},
    {"cc_mini_game3_panel", nullptr},
    {"cc_mini_game4_panel", nullptr},
    {"cc_mini_game5_panel", nullptr},
    {"tile_game_panel", nullptr},
    {"tile_game_win_lose_panel", nullptr},
    {"sand_box_panel", nullptr},
    {"offer_favor_food_panel", nullptr},
    {"customer_dialog_panel", nullptr},
    {"customer_dialog_select_chef_panel", nullptr},
    {"cinematics_panel", [] { create_full_screen(cinematics_panel); }},
    {"main_menu", [] { main_menu.create(0, 0, 800, 600, 1, 1, 1); }},
    {"select_campaign_panel", [] { create_full_screen(select_campaign_panel); }},
    {"path_finder", nullptr},
    {"performance_stage", nullptr},
};

// Read between the last screen and the path finder, without a step of their own.
constexpr int32_t CLASS_SETTINGS_AFTER = 127;

void read_class_settings() {
    FoodLift::read_class_settings();
    Place::read_class_settings();
    ItemScreen::init_pictures();
}

// The interface bitmap sets that exist as objects, by their step and their set's code.
// The interface bitmap sets, in loading order; the credits array's one set is CREDITS0.
const char* const INTERFACE_BITMAPS[Game::INTERFACE_BITMAP_COUNT] = {
    "lens_flare_res",
    "recipe_menu_res",
    "recipe_preview_res",
    "ingredient_preview_res",
    "popup_win_res",
    "food_menu_res",
    "game_option_res",
    "beverage_panel_res",
    "chef_assignment_res",
    "supplier_panel_res",
    "main_menu_res",
    "select_campaign_panel_res",
    "top_bar_res",
    "bottom_bar_res",
    "chef_panel_res",
    "chef_hire_list_res",
    "customer_panel_res",
    "restaurant_panel_res",
    "mini_map_res",
    "adventure_panel_res",
    "chef_face_res",
    "chef_face_small_res",
    "chef_portrait_res",
    "end_of_month_report_res",
    "option_menu_res",
    "report_panel_res",
    "report_management_res",
    "report_list_res",
    "report_report_res",
    "report_goal_res",
    "interior_panel_res",
    "win_lose_screen_res",
    "beverage_preview_res",
    "close_panel_res",
    "tips_panel_res",
    "buy_ingredients_panel_res",
    "building_resturant_build_detail_res",
    "building_resturant_franchise_res",
    "building_resturant_independent_res",
    "building_resturant_rename_rt_res",
    "upgrade_exterior_panel_res",
    "message_panel_res",
    "tutorial_panel_res",
    "item_detail_panel_res",
    "performance_panel_res",
    "game_option_ex_res",
    "dialog_system_res",
    "place_view_bmp_res",
    "cook_cont_step1_res",
    "cook_cont_cs_res",
    "cook_cont_score_res",
    "cook_cont_winlose_res",
    "cook_cont_winlose_chef_res",
    "cook_cont_minigame1_res",
    "cook_cont_minigame2_res",
    "cook_cont_minigame3_res",
    "cook_cont_minigame4_res",
    "cook_cont_minigame5_res",
    "sand_box_panel_res",
    "offer_favor_food_panel_res",
    "customer_dialog_res",
    "customer_select_chef_res",
    "credits_screen_res[]",
    "demo_screen_res",
    "tile_game_res",
    "mysterious_item_preview_res",
};

// The sets of the list that have an object to load into, with their set codes.
struct LoadedBitmapSet {
    const char* name;
    BmpRes* set;
    const char* code;
};
const LoadedBitmapSet LOADED_BITMAPS[] = {
    {"lens_flare_res", &lens_flare_res, "LFLARE"},
    {"dialog_system_res", &dialog_system_res, "DLGSYS"},
    {"popup_win_res", &popup_win_res, "POPUPWIN"},
    {"main_menu_res", &main_menu_res, "MAINMENU"},
    {"select_campaign_panel_res", &select_campaign_panel_res, "SELCMP"},
    {"option_menu_res", &option_menu_res, "OPMENU"},
    {"tutorial_panel_res", &tutorial_panel_res, "TUTORIN"},
};

constexpr int32_t CLASS_SETTINGS_STEP = 128; // their (empty) releases go with the path finder

// Every release, each followed by one "Reloading..." step; the number is the load step of the
// object it frees, so that a load stopped part-way releases what it loaded.
const ReleaseStep RELEASE_STEPS[] = {
    {nullptr, 128},                            // path_finder
    {nullptr, 129},                            // performance_stage
    {nullptr, CLASS_SETTINGS_STEP},            // the food lifts' class setting
    {nullptr, CLASS_SETTINGS_STEP},            // the television's
    {nullptr, CLASS_SETTINGS_STEP},            // the places'
    {[] { main_menu.destroy(); }, 126},        // main_menu
    {free_campaign_book, 127},                 // select_campaign_panel
    {[] { cinematics_panel.destroy(); }, 125}, // cinematics_panel
    {[] { PopUpWin::deinit_globals(); }, 68},  // both pop-up windows
    {nullptr, 69},                             // food_menu_interface
    {nullptr, 70},                             // recipe_menu_interface
    {nullptr, 71},                             // game_option_menu
    {[] { game_option_ex.destroy(); }, 72},    // game_option_ex
    {nullptr, 73},                             // beverage_panel
    {nullptr, 74},                             // chef_assignment_panel
    {nullptr, 75},                             // supplier_panel
    {nullptr, 88},                             // top_menu_bar
    {nullptr, 89},                             // bot_menu_bar
    {nullptr, 90},                             // chef_panel
    {nullptr, 91},                             // customer_panel
    {nullptr, 92},                             // performance_panel
    {nullptr, 93},                             // restaurant_panel
    {nullptr, 94},                             // adventure_panel
    {nullptr, 95},                             // mini_map
    {nullptr, 96},                             // end_of_month_report
    {nullptr, 97},                             // recipe_research_report
    {[] { option_menu.destroy(); }, 98},       // option_menu
    {nullptr, 99},                             // close_firm_panel
    {nullptr, 100},                            // tips_panel
    {nullptr, 109},                            // win_lose_screen
    {nullptr, 107},                            // credits_screen
    {nullptr, 108},                            // demo_screen
    {nullptr, 106},                            // interior_panel
    {nullptr, 76},                             // buy_ingredients_panel
    {nullptr, 84},                             // building_resturant_independent_panel
    {nullptr, 85},                             // building_resturant_franchise_panel
    {nullptr, 83},                             // building_resturant_rename_panel
    {nullptr, 82},                             // building_resturant_building_detail_panel
    {nullptr, 77},                             // upgrade_exterior_panel
    {nullptr, 78},                             // message_panel
    {[] { tutorial_panel.destroy(); }, 79},    // tutorial_panel
    {nullptr, 80},                             // item_detail_panel
    {nullptr, 81},                             // perf_detail_panel
    {nullptr, 101},                            // report_panel
    {nullptr, 102},                            // report_management_panel
    {nullptr, 103},                            // report_list_panel
    {nullptr, 104},                            // report_report_panel
    {nullptr, 105},                            // report_goal_panel
    {nullptr, 110},                            // cook_cont_reg_panel
    {nullptr, 111},                            // cook_cont_cs_panel
    {nullptr, 112},                            // cook_cont_score_broad
    {nullptr, 113},                            // cook_cont_win_lose_panel
    {nullptr, 114},                            // cc_mini_game1_panel
    {nullptr, 115},                            // cc_mini_game2_panel
    {nullptr, 116},                            // cc_mini_game3_panel
    {nullptr, 117},                            // cc_mini_game4_panel
    {nullptr, 118},                            // cc_mini_game5_panel
    {nullptr, 119},                            // tile_game_panel
    {nullptr, 120},                            // tile_game_win_lose_panel
    {nullptr, 119},                            // the tile mini-game's board
    {nullptr, 121},                            // sand_box_panel
    {nullptr, 122},                            // offer_favor_food_panel
    {nullptr, 124},                            // customer_dialog_select_chef_panel
    {nullptr, 123},                            // customer_dialog_panel
    {[] { dialog_system.deinit(); }, 67},      // dialog_system
    {nullptr, 66},                             // place_view
    {nullptr, 65},                             // city_view
    {[] { base_view_deinit(); }, 64},          // BaseView
    {[] { cur_game.free_scene_actors(); }, 0}, // the test scene's actors
    {[] { sound_man.deinit(); }, 59},          // sound_man
    {nullptr, 0},                              // the cinematic video player
    {[] { uniform_res.deinit(); }, 31},        // uniform_res
    {[] {
         model_res.deinit();
         model_head_body_res.deinit();
     },
     30},                                      // model_res and model_head_body_res
    {nullptr, 29},                             // unit_res
    {[] { item_set_res.deinit(); }, 27},       // item_set_res
    {nullptr, 26},                             // item_res
    {nullptr, 63},                             // mysterious_item_res
    {nullptr, 28},                             // map_item_res
    {[] { room_res.deinit(); }, 18},           // room_res
    {[] { beverage_res.deinit(); }, 17},       // beverage_res
    {[] { recipe_res.deinit(); }, 16},         // recipe_res
    {[] { ingred_res.deinit(); }, 15},         // ingred_res
    {[] { advent_unit_res.deinit(); }, 34},    // advent_unit_res
    {nullptr, 33},                             // staff_res
    {[] { sound_res.deinit(); }, 51},          // sound_res
    {[] { award_res.deinit(); }, 50},          // award_res
    {nullptr, 52},                             // cook_cont_name_res
    {nullptr, 53},                             // cook_cont_comp_name_res
    {[] { dialog_text_res.deinit(); }, 54},    // dialog_text_res
    {[] { campaign_res.deinit(); }, 39},       // campaign_res
    {[] { end_cond_res.deinit(); }, 38},       // end_cond_res
    {[] { city_res.deinit(); }, 35},           // city_res
    {[] { s_date_res.deinit(); }, 14},         // s_date_res
    {nullptr, 13},                             // decor_info_array
    {[] { building_res.deinit(); }, 11},       // building_res
    {nullptr, 12},                             // place_res
    {[] { country_res.deinit(); }, 9},         // country_res
    {[] { animation_res.deinit(); }, 8},       // animation_res
    {nullptr, 36},                             // car_res
    {[] { message_res.deinit(); }, 37},        // message_res
    {[] { floor_texture_res.deinit(); }, 40},  // floor_texture_res
    {[] { wall_texture_res.deinit(); }, 41},   // wall_texture_res
    {nullptr, 42},                             // land_tex_res
    {nullptr, 6},                              // street_light_res
    {nullptr, 43},                             // traffic_light_res
    {[] { cur_game.free_tuning(); }, 1},       // game_play_res
    {nullptr, 4},                              // road_res
    {[] { road_res_2.deinit(); }, 5},          // road_res_2
    {[] { bone_name_res.clear(); }, 7},        // bone_name_res
    {nullptr, 44},                             // opinion_res
    {nullptr, 45},                             // furni_res
    {[] { supplier_res.deinit(); }, 46},       // supplier_res
    {nullptr, 47},                             // furni_supplier_res
    {nullptr, 20},                             // road_name_res
    {[] { building_name_res.deinit(); }, 21},  // building_name_res
    {nullptr, 22},                             // place_name_res
    {free_restaurant_names, 23},               // restaurant_name_res
    {[] { firm_name_res.deinit(); }, 24},      // firm_name_res
    {[] { cust_anim_res.deinit(); }, 25},      // cust_anim_res
    {[] { shadow_res.deinit(); }, 19},         // shadow_res
    {nullptr, 49},                             // firm_upgrade_item_res
    {[] { firm_res.deinit(); }, 10},           // firm_res
    {nullptr, 0},                              // bitmap set MESSAGIN
    {[] { tutorial_panel_res.free(); }, 0},    // bitmap set TUTORIN
    {nullptr, 0},                              // bitmap set IDETAIIN
    {nullptr, 0},                              // bitmap set PERFIN
    {nullptr, 0},                              // bitmap set GAMEOPEX
    {[] { unit_name_res.deinit(); }, 32},      // unit_name_res
    {[] { tips_res.deinit(); }, 55},           // tips_res
    {nullptr, 56},                             // perform_group_res
    {[] { tableware_res.deinit(); }, 57},      // tableware_res
    {[] { food_menu_bg_res.deinit(); }, 58},   // food_menu_bg_res
    {[] { particle_emitter_res.free(); }, 3},  // particle_emitter_res
    {[] { script_res.deinit(); }, 2},          // script_res
    {nullptr, 62},                             // firm_file_array
    {[] { city_file_array.deinit(); }, 61},    // city_file_array
    {nullptr, 60},                             // game_file_array
};

// The live game state, reset in this order at every start of a game (each followed by one
// "init ingame data..." step).
const Action INIT_GAME_DATA_STEPS[] = {
    nullptr, // special random customers
    nullptr, // popularity ranking
    [] {
        tutorial_state.free_boxes(); // a box array still held must not leak
        tutorial_state.clear();
    },
    [] { economy_index.init(); },
    nullptr, // performance groups
    [] { message_array.init_game(); },
    nullptr, // ingredients
    nullptr, // recipes
    nullptr, // recipe research
    nullptr, // food menus
    nullptr, // the firms' auxiliary records
    nullptr, // items
    nullptr, // units
    [] { city_array.init(); },
    nullptr, // inventory
    nullptr, // visitors
    nullptr, // walkers
    nullptr, // cars
    nullptr, // floors
    nullptr, // curves
    [] { city_box_array.init(); },
    nullptr, // franchises
    nullptr, // firms
    nullptr, // groups
    nullptr, // the two occupier arrays
    nullptr, // rooms
    nullptr, // land textures
    nullptr, // decor
    [] { street_light_array.init(); }, // street lights
    nullptr, // traffic lights
    nullptr, // opinions
    nullptr, // walker emitters
    nullptr, // food lifts
    nullptr, // firm upgrade items
    nullptr, // awards won
    [] { tips_array.init_game(); },
    nullptr, // campaign variables
    nullptr, // mysterious items
};

// The live arrays, emptied in this order at the end of a game (each followed by one
// "Reloading..." step).
const Action DEINIT_GAME_STEPS[] = {
    // campaign variables
    [] { campaign_var_array.clear(); }, [] { tips_array.clear(); },
    // awards won
    [] { award_array.clear(); },
    nullptr, // mysterious items
    nullptr, // walker emitters
    nullptr, // cars
    nullptr, // traffic lights
    [] { street_light_array.clear(); }, // street lights
    nullptr, // decor
    nullptr, // both occupier arrays
    nullptr, // groups
    nullptr, // firms
    nullptr, // franchises
    nullptr, // firm upgrade items
    nullptr, // food lifts
    nullptr, // opinions
    nullptr, // land textures
    [] { city_box_array.deinit(); },
    nullptr, // curves
    nullptr, // floors
    nullptr, // rooms
    nullptr, // walkers
    nullptr, // visitors
    nullptr, // inventory
    nullptr, // units
    nullptr, // items
    nullptr, // the firms' auxiliary records
    nullptr, // food menus
    nullptr, // recipe research
    nullptr, // recipes
    nullptr, // ingredients
    [] { message_array.clear(); },
    nullptr, // performance groups
    [] { economy_index.deinit(); },
    [] {
        tutorial_state.free_boxes();
        tutorial_state.clear();
    },
    nullptr, // popularity ranking
    nullptr, // special random customers
    nullptr, // the run-time part of staff_res
};

const char* const RELOADING = "Reloading...";
const char* const INIT_GAME_DATA = "init ingame data...";
} // namespace

static_assert(sizeof RELEASE_STEPS / sizeof RELEASE_STEPS[0] == Game::RELEASE_STEP_COUNT);
static_assert(sizeof INIT_GAME_DATA_STEPS / sizeof INIT_GAME_DATA_STEPS[0] ==
              Game::INIT_GAME_DATA_STEP_COUNT);
static_assert(sizeof DEINIT_GAME_STEPS / sizeof DEINIT_GAME_STEPS[0] == Game::DEINIT_GAME_STEP_COUNT);

void Game::progress(const char* text) {
    loading_progress.step(text);
}

void Game::load_resources() {
    if (resources_loaded) return;
    progress_res.load("PROGRESS");
    loading_progress.init(&progress_res);
    game_option.apply();
    load_interface_bitmaps();
    char text[96];
    for (int32_t step = 1; step <= LOAD_STEP_COUNT; ++step) {
        const LoadStep& s = LOAD_STEPS[step - 1];
        std::snprintf(text, sizeof text, "Loading %s", s.name);
        progress(text);
        if (s.init) s.init();
        loaded_step = step;
        if (step == CLASS_SETTINGS_AFTER) read_class_settings();
    }
    resources_loaded = 1;
}

// The sets come from the data set "INTERFAC", which is open only while they load.
void Game::load_interface_bitmaps() {
    if (bitmaps_loaded) return;
    const int32_t previous = game_set.set_open ? game_set.open_set_no : 0;
    const int32_t interface_set = game_set.find_set("INTERFAC");
    if (interface_set != previous) game_set.open_set(interface_set);
    char text[96];
    for (const char* name : INTERFACE_BITMAPS) {
        std::snprintf(text, sizeof text, "Loading %s", name);
        progress(text);
        for (const LoadedBitmapSet& b : LOADED_BITMAPS)
            if (std::strcmp(b.name, name) == 0) b.set->load(b.code);
    }
    if (!previous)
        game_set.close_set();
    else if (previous != game_set.open_set_no)
        game_set.open_set(previous);
    bitmaps_loaded = 1;
}

// Also after a load that stopped part-way: then only what was loaded is released.
void Game::unload_resources() {
    if (!resources_loaded && !loaded_step) return;
    sound_man.play_music(MUSIC_STOP);
    sound_man.stop_all(0, 1);
    for (const ReleaseStep& s : RELEASE_STEPS) {
        if (s.load_step > loaded_step) continue;
        if (s.release) s.release();
        progress(RELOADING);
    }
    loading_progress.deinit();
    unload_interface_bitmaps();
    loaded_step = 0;
    resources_loaded = 0;
}

void Game::unload_interface_bitmaps() {
    if (!bitmaps_loaded) return;
    for (const LoadedBitmapSet& b : LOADED_BITMAPS)
        b.set->free();
    progress_res.free();
    bitmaps_loaded = 0;
}

void Game::init_game_data() {
    if (in_game) return;
    for (Action reset : INIT_GAME_DATA_STEPS) {
        if (reset) reset();
        progress(INIT_GAME_DATA);
    }
    in_game = 1;
}

void Game::deinit_game() {
    if (!in_game) return;
    free_scene_actors();
    city_view.deactivate(1, 0);
    place_view.deactivate();
    dialog_system.del_all_dialog();
    free_end_conds();
    free_script();
    game_result = 0;
    game_event_id = 0;
    game_months = deadline_day = start_day = 0;
    tutorial_id = 0;
    std::memset(goal_history, 0, sizeof goal_history);
    script_reset = 0;
    bonus_score = 0;
    script_name[0] = 0;
    clear_tile_games();
    for (Action release : DEINIT_GAME_STEPS) {
        if (release) release();
        progress(RELOADING);
    }
    city_view.close_panels(1, 1, 1);
    place_view.close_panels();
    locked_actors.clear();
    tutorial_panel.reset();
    tutorial_state.reset();
    tutorial_state.set_finished();
    tutorial_state.free_boxes(); // which allows saving again
    city_view.deactivate(1, 1);
    city_array.deinit();
    loading_progress.add_fade_step();
    in_game = 0;
}
