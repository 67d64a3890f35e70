// The fixed orders in which the game loads and releases its resources, and resets and
// empties the live game: tables before the objects that read them, views before the screens
// drawn over them. Each order is one table; a step whose object has nothing to load still
// shows its text, so the loading screen's step counts stay the same.
#include "audio/SoundMan.h"
#include "audio/SoundRes.h"
#include "audio/Video.h"
#include "city/CityArray.h"
#include "city/CityBoxArray.h"
#include "city/CityFileArray.h"
#include "city/CityRes.h"
#include "city/DecorArray.h"
#include "city/DecorRes.h"
#include "city/MapItemRes.h"
#include "contest/CCCoNRes.h"
#include "contest/CCMGame1.h"
#include "contest/CCMGame2.h"
#include "contest/CCMGame3.h"
#include "contest/CCMGame4.h"
#include "contest/CCMGame5.h"
#include "contest/CCNamRes.h"
#include "contest/CCRegIn.h"
#include "contest/CCScore.h"
#include "contest/CCWinLos.h"
#include "contest/CCcksIn.h"
#include "contest/TileGame.h"
#include "contest/TileGameIn.h"
#include "contest/TileWinLos.h"
#include "core/GameSet.h"
#include "core/KeptFiles.h"
#include "firm/FirmArray.h"
#include "firm/FirmFileArray.h"
#include "firm/FranchiseArray.h"
#include "firm/GroupArray.h"
#include "food/FoodLift.h"
#include "food/FoodLiftArray.h"
#include "food/FoodMenuArray.h"
#include "food/FoodOrderArray.h"
#include "food/IngreRes.h"
#include "food/IngredientArray.h"
#include "food/OpinRes.h"
#include "food/OpinionArray.h"
#include "food/PopRank.h"
#include "food/RandCust.h"
#include "food/RecipeArray.h"
#include "food/RecipeRes.h"
#include "food/RecipeResearch.h"
#include "game/AwardArray.h"
#include "game/CampaignRes.h"
#include "game/CampaignVarArray.h"
#include "game/EconomyIndex.h"
#include "game/Game.h"
#include "game/MessageArray.h"
#include "game/MessageRes.h"
#include "game/TipsArray.h"
#include "game/TipsRes.h"
#include "game/Tutorial.h"
#include "game/TutorialPanel.h"
#include "interior/FloorArray.h"
#include "interior/OccupierArray.h"
#include "interior/PathFinder.h"
#include "interior/Place.h"
#include "interior/PlaceRes.h"
#include "item/FSuppRes.h"
#include "item/FUpgrRes.h"
#include "item/FurniRes.h"
#include "item/InventoryArray.h"
#include "item/ItemArray.h"
#include "item/PlacedItemSet.h"
#include "item/ItemRes.h"
#include "item/ItemScreen.h"
#include "item/LandTexArray.h"
#include "item/LandTexRes.h"
#include "item/MHBRes.h"
#include "item/ModelRes.h"
#include "item/MysItRes.h"
#include "item/MysItemArray.h"
#include "item/PerfGRes.h"
#include "item/PerformGroupArray.h"
#include "item/PerformanceStage.h"
#include "item/UnitNameRes.h"
#include "item/FirmUpgradeArray.h"
#include "mesh/BoneNameRes.h"
#include "people/UnitCustomer.h"
#include "save/GameFileArray.h"
#include "scene/LFlare.h"
#include "scene/particle/ParticleEmitterRes.h"
#include "screens/build/BIngreIn.h"
#include "screens/build/BeverIn.h"
#include "screens/build/BuilBdIn.h"
#include "screens/build/BuilFcIn.h"
#include "screens/build/BuilIpIn.h"
#include "screens/build/BuilRrIn.h"
#include "screens/build/CloseIn.h"
#include "screens/build/IDetaiIn.h"
#include "screens/build/InterIn.h"
#include "screens/build/PDetaiIn.h"
#include "screens/build/PerfIn.h"
#include "screens/front/Credits.h"
#include "screens/front/GameOpEx.h"
#include "screens/front/GameOpti.h"
#include "screens/front/LoadingProgress.h"
#include "screens/front/MainMenu.h"
#include "screens/front/OpMenu.h"
#include "screens/front/SandBoxP.h"
#include "screens/front/SelCmp.h"
#include "screens/front/WinLosIn.h"
#include "screens/hud/AdventIn.h"
#include "screens/hud/BotBar.h"
#include "screens/hud/EndMonth.h"
#include "screens/hud/MessagIn.h"
#include "screens/hud/MiniMap.h"
#include "screens/hud/SuppList.h"
#include "screens/hud/TipsIn.h"
#include "screens/hud/TopBar.h"
#include "screens/hud/UgExtIn.h"
#include "screens/menu/FdMenuIn.h"
#include "screens/menu/OfferFd.h"
#include "screens/menu/RecipRep.h"
#include "screens/menu/RecipeIn.h"
#include "screens/report/RepoGoal.h"
#include "screens/report/RepoList.h"
#include "screens/report/RepoMana.h"
#include "screens/report/RepoRepo.h"
#include "screens/report/ReportIn.h"
#include "screens/report/RestPane.h"
#include "screens/staff/ChefAss.h"
#include "screens/staff/ChefIn.h"
#include "city/EditMenu.h"
#include "screens/staff/Cust4Dlg.h"
#include "screens/staff/Cust4Sel.h"
#include "screens/staff/CustomIn.h"
#include "script/DialogSystem.h"
#include "script/DialogTextRes.h"
#include "script/ScriptRes.h"
#include "shell/DemoScreen.h"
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
#include "tables/EndCondRes.h"
#include "tables/FirmNameRes.h"
#include "tables/FirmRes.h"
#include "tables/FoodMenuBgRes.h"
#include "tables/ItemSetRes.h"
#include "tables/PlaceNameRes.h"
#include "tables/RestaurantNameRes.h"
#include "tables/RoomArray.h"
#include "tables/RoomRes.h"
#include "tables/SDateRes.h"
#include "tables/ShadowRes.h"
#include "tables/StaffRes.h"
#include "tables/SupplierRes.h"
#include "tables/TablewareRes.h"
#include "tables/TextureRes.h"
#include "tables/UniformRes.h"
#include "traffic/CarArray.h"
#include "traffic/CarRes.h"
#include "traffic/RoadNameRes.h"
#include "traffic/RoadRes.h"
#include "traffic/RoadRes2.h"
#include "traffic/StreetLightArray.h"
#include "traffic/StreetLightRes.h"
#include "traffic/TrafficLightArray.h"
#include "traffic/TrafficLightRes.h"
#include "traffic/VisitorArray.h"
#include "traffic/WalkerArray.h"
#include "traffic/WalkerEmitterArray.h"
#include "ui/BmpRes.h"
#include "ui/PopUpWin.h"
#include "unit/UnitArray.h"
#include "unit/UnitRes.h"
#include "view/BaseView.h"
#include "view/CinematicsPanel.h"
#include "view/CityView.h"
#include "view/CurveArray.h"
#include "view/PlaceView.h"

#include <cstdio>
#include <cstring>

namespace {
using Action = void (*)();

// A load step is known by its position in LOAD_STEPS, counted from 1. The name has two uses:
// load_resources shows it, and the interface rebuild finds steps by it, so rewording a name can
// change what a rebuild touches.
struct LoadStep {
    const char* name; // shown as "Loading " + name
    Action init;      // null: nothing to load for this step
};

// A release and the load step whose object it frees (0: always runs).
struct ReleaseStep {
    // Null for a row that only shows its progress text; the callers test for this before they call
    // it.
    Action release;
    // Compared with loaded_step, the last step that finished: a row runs when its number is no
    // greater. With loaded_step at 70 the row for step 70 runs, the row for 71 is skipped, and a
    // row with 0 passes.
    int32_t load_step;
};

constexpr int32_t MUSIC_STOP = 1;

// A screen of its own position and size, accepting input, hidden.
template <class Screen> void create_hidden(Screen& screen) {
    // The template asks only for a create method that takes these seven arguments, so the screens
    // need no common base class.
    screen.create(-1, -1, 0, 0, 0, 1, 0);
}

// Makes a hidden screen over the whole display mode. The size is read when the step runs, so a
// rebuild after a change from 800 by 600 to 1024 by 768 makes the screen at the new size.
template <class Screen> void create_full_screen(Screen& screen) {
    screen.create(0, 0, int16_t(cur_display_mode.width), int16_t(cur_display_mode.height), 0, 1, 0);
}

// A screen at the rectangle that the display mode gives it, hidden.
template <class Screen> void create_at(Screen& screen, int32_t x1, int32_t y1, int32_t w, int32_t h) {
    // The rectangle arrives as 32-bit numbers and is narrowed to 16 bits, so each value must lie
    // between -32768 and 32767.
    screen.create(int16_t(x1), int16_t(y1), int16_t(w), int16_t(h), 0, 1, 0);
}

// The row positions are the step numbers that RELEASE_STEPS, CLASS_SETTINGS_AFTER and
// CLASS_SETTINGS_STEP rely on. A row inserted at position 70 moves the later ones up by one, so
// each of those numbers from 70 on must rise with it, and nothing checks this at compile time. The
// length comes from Game: a row too many does not compile, while a row too few leaves a null name,
// which snprintf and strcmp must not be given.
const LoadStep LOAD_STEPS[Game::LOAD_STEP_COUNT] = {
    {"game_play_res", [] { cur_game.load_tuning(); }},
    {"script_res", [] { script_res.init(); }},
    {"particle_emitter_res", [] { particle_emitter_res.init(); }},
    {"road_res", [] { road_res.init(); }},
    {"road_res_2", [] { road_res_2.init(); }},
    {"street_light_res", [] { street_light_res.init(); }},
    {"bone_name_res", [] { bone_name_res.init(bone_name_builtin, BONE_NAME_BUILTIN_COUNT); }},
    {"animation_res", [] { animation_res.init(); }},
    {"country_res", [] { country_res.init(); }},
    {"firm_res.init_code", [] { firm_res.init_code(); }},
    {"building_res", [] { building_res.init(); }},
    {"place_res", [] { place_res.init(); }},
    {"decor_info_array", [] { decor_info_array.init(); }},
    {"s_date_res", [] { s_date_res.init(); }},
    {"ingred_res", [] { ingred_res.init(); }},
    {"recipe_res", [] { recipe_res.init(); }},
    {"beverage_res", [] { beverage_res.init(); }},
    {"room_res", [] { room_res.init(); }},
    {"shadow_res", [] { shadow_res.init(); }},
    {"road_name_res", [] { road_name_res.init(); }},
    {"building_name_res", [] { building_name_res.init(); }},
    {"place_name_res", [] { place_name_res.init(); }},
    {"restaurant_name_res", [] { restaurant_name_res.init(); }},
    {"firm_name_res", [] { firm_name_res.init(); }},
    {"cust_anim_res", [] { cust_anim_res.load(); }},
    {"item_res", [] { item_res.init(); }},
    {"item_set_res", [] { item_set_res.init(); }},
    {"map_item_res", [] { map_item_res.init(); }},
    {"unit_res", [] { unit_res.init(); }},
    {"model_head_body_res, model_res",
     [] {
         // Both tables share one step and so one progress text. The release for step 30 frees them
         // in the opposite order.
         model_head_body_res.init();
         model_res.init();
     }},
    {"uniform_res", [] { uniform_res.init(); }},
    {"unit_name_res", [] { unit_name_res.init(); }},
    {"staff_res", [] { staff_res.init(); }},
    {"advent_unit_res", [] { advent_unit_res.init(); }},
    {"city_res", [] { city_res.init(); }},
    {"car_res", [] { car_res.init(); }},
    {"message_res", [] { message_res.init(); }},
    {"end_cond_res", [] { end_cond_res.init(); }},
    {"campaign_res", [] { campaign_res.init(); }},
    {"floor_texture_res", [] { floor_texture_res.init("FLOOR_T", "FLOORTHM", "USERDATA\\FLOOR_T\\"); }},
    {"wall_texture_res", [] { wall_texture_res.init("WALL_T", "WALLTHM", "USERDATA\\WALL_T\\"); }},
    {"land_tex_res", [] { land_tex_res.init(); }},
    {"traffic_light_res", [] { traffic_light_res.init(); }},
    {"opinion_res", [] { opinion_res.init(); }},
    {"furni_res", [] { furni_res.init(); }},
    {"supplier_res", [] { supplier_res.init(); }},
    {"furni_supplier_res", [] { furni_supplier_res.init(); }},
    {"firm_res.init_info", [] { firm_res.init_info(); }},
    {"firm_upgrade_item_res", [] { firm_upgrade_item_res.init(); }},
    {"award_res", [] { award_res.init(); }},
    {"sound_res", [] { sound_res.init(); }},
    {"cook_cont_name_res", [] { cook_cont_name_res.init(); }},
    {"cook_cont_comp_name_res", [] { cook_cont_comp_name_res.init(); }},
    {"dialog_text_res", [] { dialog_text_res.load(Game::DIALOG_TEXT_FILE); }},
    {"tips_res", [] { tips_res.init(); }},
    {"perform_group_res", [] { perform_group_res.init(); }},
    {"tableware_res", [] { tableware_res.init(); }},
    {"food_menu_bg_res", [] { food_menu_bg_res.init(); }},
    {"sound_man", [] { sound_man.init(); }},
    {"game_file_array", [] { game_file_array.init(); }},
    {"city_file_array", [] { city_file_array.init(); }},
    {"firm_file_array", [] { firm_file_array.init(); }},
    {"mysterious_item_res", [] { mysterious_item_res.init(); }},
    {"BaseView", base_view_init},
    {"city_view", [] { city_view.init(); }},
    {"place_view", [] { place_view.init(); }},
    {"dialog_system", [] { dialog_system.init(); }},
    {"rt_popup_window", [] { PopUpWin::init_globals(); }},
    {"food_menu_interface", [] { food_menu_interface.init(); }},
    {"recipe_menu_interface", [] { recipe_menu_interface.init(); }},
    {"game_option_menu", [] { game_option_menu.init(); }},
    {"game_option_ex", [] { create_hidden(game_option_ex); }},
    {"beverage_panel", [] { create_hidden(beverage_panel); }},
    {"chef_assignment_panel", [] { create_hidden(chef_assignment_panel); }},
    {"supplier_panel", [] { create_hidden(supplier_panel); }},
    {"buy_ingredients_panel", [] { create_hidden(buy_ingredients_panel); }},
    {"upgrade_exterior_panel", [] { create_hidden(upgrade_exterior_panel); }},
    {"message_panel", [] { create_hidden(message_panel); }},
    {"tutorial_panel", [] { create_hidden(tutorial_panel); }},
    {"item_detail_panel", [] { create_hidden(item_detail_panel); }},
    {"perf_detail_panel", [] { create_hidden(perf_detail_panel); }},
    {"building_resturant_building_detail_panel",
     [] { create_hidden(building_resturant_building_detail_panel); }},
    {"building_resturant_rename_panel", [] { create_hidden(building_resturant_rename_panel); }},
    {"building_resturant_independent_panel", [] { create_hidden(building_resturant_independent_panel); }},
    {"building_resturant_franchise_panel", [] { create_hidden(building_resturant_franchise_panel); }},
    {"city_edit_menu", [] { city_edit_menu.init(); }},
    {"place_edit_menu", [] { place_edit_menu.init(); }},
    {"top_menu_bar", [] { top_menu_bar.init(); }},
    {"bot_menu_bar", [] { bot_menu_bar.init(); }},
    {"chef_panel", [] { chef_panel.init(); }},
    {"customer_panel", [] { customer_panel.init(); }},
    {"performance_panel", [] { create_hidden(performance_panel); }},
    {"restaurant_panel", [] { restaurant_panel.init(); }},
    {"adventure_panel", [] { adventure_panel.init(); }},
    {"mini_map", [] { mini_map.init(); }},
    {"end_of_month_report", [] { end_of_month_report.create(-1, -1, 0, 0, 1, 1, 1); }},
    {"recipe_research_report", [] { create_hidden(recipe_research_report); }},
    {"option_menu",
     [] {
         // With a mode 768 high the menu starts at 768 - 312 = 456 and, being 256 high, ends at
         // 712, which leaves 56 below it; that distance is the same at other heights. The left
         // edge is counted back from the right side of the mode in the same way.
         option_menu.create(int16_t(cur_display_mode.width - OpMenu::WIDTH - OpMenu::RIGHT_MARGIN), int16_t(cur_display_mode.height - 312),
                            216, 256, 0, 1, 0);
     }},
    {"close_firm_panel", [] { create_hidden(close_firm_panel); }},
    {"tips_panel", [] { create_hidden(tips_panel); }},
    {"report_panel", [] { create_hidden(report_panel); }},
    {"report_management_panel", [] { create_hidden(report_management_panel); }},
    {"report_list_panel", [] { create_hidden(report_list_panel); }},
    {"report_report_panel", [] { create_hidden(report_report_panel); }},
    {"report_goal_panel", [] { create_hidden(report_goal_panel); }},
    {"interior_panel",
     [] {
         // The rectangle is read when the step runs, not when the table is set up, so a rebuild
         // picks up the values of the mode then in use.
         const DisplayMode& d = cur_display_mode;
         create_at(interior_panel, d.interior_x1, d.interior_y1, d.interior_w, d.interior_h);
     }},
    {"credits_screen",
     [] {
         // Passes one less than the mode in both directions, 1023 by 767 for a mode of 1024 by
         // 768, where create_full_screen passes the full size.
         credits_screen.create(0, 0, int16_t(cur_display_mode.width - 1),
                               int16_t(cur_display_mode.height - 1), 0, 1, 0);
     }},
    {"demo_screen", [] { demo_screen.init(); }},
    {"win_lose_screen",
     [] {
         // Takes the mode's result rectangle where the interior panel takes its interior one, so a
         // display mode has to fill in both groups of fields.
         const DisplayMode& d = cur_display_mode;
         create_at(win_lose_screen, d.result_x1, d.result_y1, d.result_w, d.result_h);
     }},
    {"cook_cont_reg_panel", [] { cook_cont_reg_panel.init(); }},
    {"cook_cont_cs_panel", [] { create_hidden(cook_cont_cs_panel); }},
    {"cook_cont_score_broad", [] { create_hidden(cook_cont_score_broad); }},
    {"cook_cont_win_lose_panel", [] { create_hidden(cook_cont_win_lose_panel); }},
    {"cc_mini_game1_panel", [] { create_hidden(cc_mini_game1_panel); }},
    {"cc_mini_game2_panel", [] { create_hidden(cc_mini_game2_panel); }},
    {"cc_mini_game3_panel", [] { create_hidden(cc_mini_game3_panel); }},
    {"cc_mini_game4_panel", [] { create_hidden(cc_mini_game4_panel); }},
    {"cc_mini_game5_panel", [] { create_hidden(cc_mini_game5_panel); }},
    {"tile_game_panel", [] { create_hidden(tile_game_panel); }},
    {"tile_game_win_lose_panel", [] { create_hidden(tile_game_win_lose_panel); }},
    {"sand_box_panel", [] { create_full_screen(sand_box_panel); }},
    {"offer_favor_food_panel", [] { create_full_screen(offer_favor_food_panel); }},
    {"customer_dialog_panel", [] { create_full_screen(customer_dialog_panel); }},
    {"customer_dialog_select_chef_panel", [] { create_full_screen(customer_dialog_select_chef_panel); }},
    {"cinematics_panel", [] { create_full_screen(cinematics_panel); }},
    {"main_menu", [] { main_menu.create(0, 0, 800, 600, 1, 1, 1); }},
    {"select_campaign_panel", [] { create_full_screen(select_campaign_panel); }},
    {"path_finder", [] { path_finder.init(); }},
    {"performance_stage", [] { performance_stage.init(); }},
};

// Read between the last screen and the path finder, without a step of their own.
constexpr int32_t CLASS_SETTINGS_AFTER = 127;

// Called from load_resources alone, once step 127 has finished. rebuild_interface makes the
// screens up to step 127 again but does not come here, so these settings are not read a second
// time by a rebuild.
void read_class_settings() {
    FoodLift::read_class_settings();
    Place::read_class_settings();
    ItemScreen::init_pictures();
}

// The interface bitmap sets, in loading order, with their set codes; the credits' array of
// one set takes the digit of its index in place of the code's "?".
struct InterfaceBitmapSet {
    // Serves the progress text only; the bitmaps themselves are found by the code.
    const char* name;
    // Points at a global set that the table does not own: load and free work on its contents,
    // while the object itself stays. The credits row names an array, which turns into a pointer to
    // its first element.
    BmpRes* set;
    // load_interface_bitmaps copies the code into a buffer of 16, so a code may have up to 15
    // characters; a longer one would be cut short without an error.
    const char* code;
};
// Loading and unloading both walk this table from the top. Its length is fixed by Game, so a row
// too few would still compile and leave a row of null pointers, which both loops would follow.
const InterfaceBitmapSet INTERFACE_BITMAPS[Game::INTERFACE_BITMAP_COUNT] = {
    {"lens_flare_res", &lens_flare_res, "LFLARE"},
    {"recipe_menu_res", &recipe_menu_res, "RECIPGEN"},
    {"recipe_preview_res", &recipe_preview_res, "RECIPREV"},
    {"ingredient_preview_res", &ingredient_preview_res, "INGRPREV"},
    {"popup_win_res", &popup_win_res, "POPUPWIN"},
    {"food_menu_res", &food_menu_res, "FOODMENU"},
    {"game_option_res", &game_option_res, "GAMEOPTI"},
    {"beverage_panel_res", &beverage_panel_res, "BEVERIN"},
    {"chef_assignment_res", &chef_assignment_res, "CHEFASS"},
    {"supplier_panel_res", &supplier_panel_res, "SUPPLIST"},
    {"main_menu_res", &main_menu_res, "MAINMENU"},
    {"select_campaign_panel_res", &select_campaign_panel_res, "SELCMP"},
    {"top_bar_res", &top_bar_res, "TOPBAR"},
    {"bottom_bar_res", &bottom_bar_res, "BOTBAR"},
    {"chef_panel_res", &chef_panel_res, "CHEF"},
    {"chef_hire_list_res", &chef_hire_list_res, "CHEFHLST"},
    {"customer_panel_res", &customer_panel_res, "CUSTOM"},
    {"restaurant_panel_res", &restaurant_panel_res, "RESTPANE"},
    {"mini_map_res", &mini_map_res, "MINIMAP"},
    {"adventure_panel_res", &adventure_panel_res, "ADVENT"},
    {"chef_face_res", &chef_face_res, "CFACE"},
    {"chef_face_small_res", &chef_face_small_res, "CFACES"},
    {"chef_portrait_res", &chef_portrait_res, "CHEFPORT"},
    {"end_of_month_report_res", &end_of_month_report_res, "ENDMONTH"},
    {"option_menu_res", &option_menu_res, "OPMENU"},
    {"report_panel_res", &report_panel_res, "REPORT"},
    {"report_management_res", &report_management_res, "REPOMANA"},
    {"report_list_res", &report_list_res, "REPOLIST"},
    {"report_report_res", &report_report_res, "REPOREPO"},
    {"report_goal_res", &report_goal_res, "REPOGOAL"},
    {"interior_panel_res", &interior_panel_res, "INTERIN"},
    {"win_lose_screen_res", &win_lose_screen_res, "WINLOSIN"},
    {"beverage_preview_res", &beverage_preview_res, "BEVEPREV"},
    {"close_panel_res", &close_panel_res, "CLOSEIN"},
    {"tips_panel_res", &tips_panel_res, "TIPSIN"},
    {"buy_ingredients_panel_res", &buy_ingredients_panel_res, "BINGREIN"},
    {"building_resturant_build_detail_res", &building_resturant_build_detail_res, "BUILBDIN"},
    {"building_resturant_franchise_res", &building_resturant_franchise_res, "BUILFCIN"},
    {"building_resturant_independent_res", &building_resturant_independent_res, "BUILIPIN"},
    {"building_resturant_rename_rt_res", &building_resturant_rename_rt_res, "BUILRRIN"},
    {"upgrade_exterior_panel_res", &upgrade_exterior_panel_res, "UGEXTIN"},
    {"message_panel_res", &message_panel_res, "MESSAGIN"},
    {"tutorial_panel_res", &tutorial_panel_res, "TUTORIN"},
    {"item_detail_panel_res", &item_detail_panel_res, "IDETAIIN"},
    {"performance_panel_res", &performance_panel_res, "PERFIN"},
    {"game_option_ex_res", &game_option_ex_res, "GAMEOPEX"},
    {"dialog_system_res", &dialog_system_res, "DLGSYS"},
    {"place_view_bmp_res", &place_view_bmp_res, "PLACEV"},
    {"cook_cont_step1_res", &cook_cont_step1_res, "CCSTEP1"},
    {"cook_cont_cs_res", &cook_cont_cs_res, "CCCOOKS"},
    {"cook_cont_score_res", &cook_cont_score_res, "CCSCORE"},
    {"cook_cont_winlose_res", &cook_cont_winlose_res, "CCWINLOS"},
    {"cook_cont_winlose_chef_res", &cook_cont_winlose_chef_res, "CCWLCHEF"},
    {"cook_cont_minigame1_res", &cook_cont_minigame1_res, "CCMGAME1"},
    {"cook_cont_minigame2_res", &cook_cont_minigame2_res, "CCMGAME2"},
    {"cook_cont_minigame3_res", &cook_cont_minigame3_res, "CCMGAME3"},
    {"cook_cont_minigame4_res", &cook_cont_minigame4_res, "CCMGAME4"},
    {"cook_cont_minigame5_res", &cook_cont_minigame5_res, "CCMGAME5"},
    {"sand_box_panel_res", &sand_box_panel_res, "SANDBOXP"},
    {"offer_favor_food_panel_res", &offer_favor_food_panel_res, "OFFERFD"},
    {"customer_dialog_res", &customer_dialog_res, "CUST4DLG"},
    {"customer_select_chef_res", &customer_select_chef_res, "CUST4SEL"},
    {"credits_screen_res[]", credits_screen_res, "CREDITS?"},
    {"demo_screen_res", &demo_screen_res, "DEMO"},
    {"tile_game_res", &tile_game_res, "TILEGAME"},
    {"mysterious_item_preview_res", &mysterious_item_preview_res, "ITEMPREV"},
};

// The three null rows with this number free nothing but still move the loading screen on. They
// share it with the path finder, the step that comes after the settings are read, so a load that
// stopped at 127 skips their texts even though the settings were read.
constexpr int32_t CLASS_SETTINGS_STEP = 128; // their (empty) releases go with the path finder

// Every release, each followed by one "Reloading..." step; the number is the load step of the
// object it frees, so that a load stopped part-way releases what it loaded.
const ReleaseStep RELEASE_STEPS[] = {
    {[] { path_finder.deinit(); }, 128},
    {[] { performance_stage.deinit(); }, 129},
    {nullptr, CLASS_SETTINGS_STEP}, // the food lifts' class setting
    {nullptr, CLASS_SETTINGS_STEP}, // the television's
    {nullptr, CLASS_SETTINGS_STEP}, // the places'
    {[] { main_menu.destroy(); }, 126},
    {[] { select_campaign_panel.destroy(); }, 127},
    {[] { cinematics_panel.destroy(); }, 125},
    {[] { PopUpWin::deinit_globals(); }, 68},
    {[] { food_menu_interface.deinit(); }, 69},
    {[] { recipe_menu_interface.deinit(); }, 70},
    {[] { game_option_menu.deinit(); }, 71},
    {[] { game_option_ex.destroy(); }, 72},
    {[] { beverage_panel.destroy(); }, 73},
    {[] { chef_assignment_panel.destroy(); }, 74},
    {[] { supplier_panel.destroy(); }, 75},
    {[] { top_menu_bar.deinit(); }, 88},
    {[] { bot_menu_bar.deinit(); }, 89},
    {[] { chef_panel.deinit(); }, 90},
    {[] { customer_panel.deinit(); }, 91},
    {[] { performance_panel.destroy(); }, 92},
    {[] { restaurant_panel.deinit(); }, 93},
    {[] { adventure_panel.deinit(); }, 94},
    {[] { mini_map.deinit(); }, 95},
    {[] { end_of_month_report.destroy(); }, 96},
    {[] { recipe_research_report.destroy(); }, 97},
    {[] { option_menu.destroy(); }, 98},
    {[] { close_firm_panel.destroy(); }, 99},
    {[] { tips_panel.destroy(); }, 100},
    {[] { win_lose_screen.destroy(); }, 109},
    {[] { credits_screen.destroy(); }, 107},
    {[] { demo_screen.deinit(); }, 108},
    {[] { interior_panel.destroy(); }, 106},
    {[] { buy_ingredients_panel.destroy(); }, 76},
    {[] { building_resturant_independent_panel.destroy(); }, 84},
    {[] { building_resturant_franchise_panel.destroy(); }, 85},
    {[] { city_edit_menu.deinit(); }, 86},
    {[] { place_edit_menu.deinit(); }, 87},
    {[] { building_resturant_rename_panel.destroy(); }, 83},
    {[] { building_resturant_building_detail_panel.destroy(); }, 82},
    {[] { upgrade_exterior_panel.destroy(); }, 77},
    {[] { message_panel.destroy(); }, 78},
    {[] { tutorial_panel.destroy(); }, 79},
    {[] { item_detail_panel.destroy(); }, 80},
    {[] { perf_detail_panel.destroy(); }, 81},
    {[] { report_panel.destroy(); }, 101},
    {[] { report_management_panel.destroy(); }, 102},
    {[] { report_list_panel.destroy(); }, 103},
    {[] { report_report_panel.destroy(); }, 104},
    {[] { report_goal_panel.destroy(); }, 105},
    {[] { cook_cont_reg_panel.deinit(); }, 110},
    {[] { cook_cont_cs_panel.destroy(); }, 111},
    {[] { cook_cont_score_broad.destroy(); }, 112},
    {[] { cook_cont_win_lose_panel.destroy(); }, 113},
    {[] { cc_mini_game1_panel.destroy(); }, 114},
    {[] { cc_mini_game2_panel.destroy(); }, 115},
    {[] { cc_mini_game3_panel.destroy(); }, 116},
    {[] { cc_mini_game4_panel.destroy(); }, 117},
    {[] { cc_mini_game5_panel.destroy(); }, 118},
    {[] { tile_game_panel.destroy(); }, 119},
    {[] { tile_game_win_lose_panel.destroy(); }, 120},
    {[] { tile_game.deinit(); }, 119}, // the tile mini-game's board
    {[] { sand_box_panel.destroy(); }, 121},
    {[] { offer_favor_food_panel.destroy(); }, 122},
    {[] { customer_dialog_select_chef_panel.destroy(); }, 124},
    {[] { customer_dialog_panel.destroy(); }, 123},
    {[] { dialog_system.deinit(); }, 67},
    {[] { place_view.deinit(); }, 66},
    {[] { city_view.deinit(); }, 65},
    {base_view_deinit, 64},
    {[] { cur_game.free_scene_actors(); }, 0},
    {[] { sound_man.deinit(); }, 59},
    {[] { video_player.close(); }, 0},
    {[] { uniform_res.deinit(); }, 31},
    {[] {
         // The reverse of load step 30, which sets up model_head_body_res first.
         model_res.deinit();
         model_head_body_res.deinit();
     },
     30},
    {[] { unit_res.deinit(); }, 29},
    {[] { item_set_res.deinit(); }, 27},
    {[] { item_res.deinit(); }, 26},
    {[] { mysterious_item_res.deinit(); }, 63},
    {[] { map_item_res.deinit(); }, 28},
    {[] { room_res.deinit(); }, 18},
    {[] { beverage_res.deinit(); }, 17},
    {[] { recipe_res.deinit(); }, 16},
    {[] { ingred_res.deinit(); }, 15},
    {[] { advent_unit_res.deinit(); }, 34},
    {[] { staff_res.deinit(); }, 33},
    {[] { sound_res.deinit(); }, 51},
    {[] { award_res.deinit(); }, 50},
    {[] { cook_cont_name_res.deinit(); }, 52},
    {[] { cook_cont_comp_name_res.deinit(); }, 53},
    {[] { dialog_text_res.deinit(); }, 54},
    {[] { campaign_res.deinit(); }, 39},
    {[] { end_cond_res.deinit(); }, 38},
    {[] { city_res.deinit(); }, 35},
    {[] { s_date_res.deinit(); }, 14},
    {[] { decor_info_array.deinit(); }, 13},
    {[] { building_res.deinit(); }, 11},
    {[] { place_res.deinit(); }, 12},
    {[] { country_res.deinit(); }, 9},
    {[] { animation_res.deinit(); }, 8},
    {[] { car_res.deinit(); }, 36},
    {[] { message_res.deinit(); }, 37},
    {[] { floor_texture_res.deinit(); }, 40},
    {[] { wall_texture_res.deinit(); }, 41},
    {[] { land_tex_res.deinit(); }, 42},
    {[] { street_light_res.deinit(); }, 6},
    {[] { traffic_light_res.deinit(); }, 43},
    {[] { cur_game.free_tuning(); }, 1},
    {[] { road_res.deinit(); }, 4},
    {[] { road_res_2.deinit(); }, 5},
    {[] { bone_name_res.clear(); }, 7},
    {[] { opinion_res.deinit(); }, 44},
    {[] { furni_res.deinit(); }, 45},
    {[] { supplier_res.deinit(); }, 46},
    {[] { furni_supplier_res.deinit(); }, 47},
    {[] { road_name_res.deinit(); }, 20},
    {[] { building_name_res.deinit(); }, 21},
    {[] { place_name_res.deinit(); }, 22},
    {[] { restaurant_name_res.deinit(); }, 23},
    {[] { firm_name_res.deinit(); }, 24},
    {[] { cust_anim_res.deinit(); }, 25},
    {[] { shadow_res.deinit(); }, 19},
    {[] { firm_upgrade_item_res.deinit(); }, 49},
    {[] { firm_res.deinit(); }, 10},
    {[] { message_panel_res.free(); }, 0},
    {[] { tutorial_panel_res.free(); }, 0},
    {[] { item_detail_panel_res.free(); }, 0},
    {[] { performance_panel_res.free(); }, 0},
    {[] { game_option_ex_res.free(); }, 0},
    {[] { unit_name_res.deinit(); }, 32},
    {[] { tips_res.deinit(); }, 55},
    {[] { perform_group_res.deinit(); }, 56},
    {[] { tableware_res.deinit(); }, 57},
    {[] { food_menu_bg_res.deinit(); }, 58},
    {[] { particle_emitter_res.free(); }, 3},
    {[] { script_res.deinit(); }, 2},
    {[] { firm_file_array.deinit(); }, 62},
    {[] { city_file_array.deinit(); }, 61},
    {[] { game_file_array.deinit(); }, 60},
};

// The live game state, reset in this order at every start of a game (each followed by one
// "init ingame data..." step).
const Action INIT_GAME_DATA_STEPS[] = {
    [] { rand_cust.init(); },
    [] { pop_rank.init(); },
    [] {
        tutorial_state.free_boxes(); // a box array still held must not leak
        // Comes second because the boxes have to be freed while tutorial_state still holds them.
        tutorial_state.clear();
    },
    [] { economy_index.init(); },
    [] { perform_group_array.init(); },
    [] { message_array.init_game(); },
    [] { ingredient_array.init(); },
    [] { recipe_array.init(); },
    [] { recipe_research.init(); },
    [] { food_menu_array.init(); },
    [] { food_order_array.init(); }, // the firms' auxiliary records
    [] { item_array.init(); },
    [] {
        unit_array.init();
        // Called without a unit, so it concerns the customers as a whole; the step resets it
        // together with the unit array.
        UnitCustomer::forget_complaint_item();
    },
    [] { city_array.init(); },
    [] { inventory_array.init(); },
    [] {
        visitor_array.init();
        // Read at each start of a game rather than once with the resources, since this step
        // belongs to init_game_data.
        visitor_array.load_hourly_tables();
    },
    [] {
        walker_array.init();
        // Read anew for each game, like the visitors' tables. The cars' step that follows loads
        // tuning only: car_array has no init there and is emptied by its clear in
        // DEINIT_GAME_STEPS.
        walker_array.load_tuning();
    },
    [] { car_array.load_tuning(); },
    [] { floor_array.init(); },
    [] { curve_array.init(); },
    [] { city_box_array.init(); },
    [] { franchise_array.init(); },
    [] { firm_array.init(); },
    [] { group_array.init(); },
    [] {
        // The two arrays count as one step here and again in DEINIT_GAME_STEPS, so the pair moves
        // the loading screen once. Splitting them would change both tables' step counts, which the
        // assertions below compare with the constants in Game.
        occupier_array.init();
        road_occupier_array.init();
    },
    [] { room_array.init(); },
    [] { land_tex_array.init(); },
    [] { decor_array.init(); },
    [] { street_light_array.init(); },
    [] { traffic_light_array.init(); },
    [] { opinion_array.init(); },
    [] { walker_emitter_array.init(); },
    [] { food_lift_array.init(); },
    [] { upgrade_item_array.init(); },
    [] { award_array.init(); },
    [] { tips_array.init_game(); },
    [] { campaign_var_array.init(); },
    [] { mysterious_item_array.init(); },
};

// The live arrays, emptied in this order at the end of a game (each followed by one
// "Reloading..." step).
const Action DEINIT_GAME_STEPS[] = {
    [] { campaign_var_array.clear(); },
    [] { tips_array.clear(); },
    [] { award_array.clear(); },
    [] { mysterious_item_array.deinit(); },
    [] { walker_emitter_array.free_all(); },
    [] { car_array.clear(); },
    [] { traffic_light_array.clear(); },
    [] { street_light_array.clear(); },
    [] { decor_array.deinit(); },
    [] {
        // The same pair as in the init step. Both are emptied before the groups, firms and
        // franchises, whose rows follow.
        occupier_array.free_all();
        road_occupier_array.free_all();
    },
    [] { group_array.deinit(); },
    [] { firm_array.deinit(); },
    [] { franchise_array.deinit(); },
    [] { upgrade_item_array.deinit(); },
    [] { food_lift_array.deinit(); },
    [] { opinion_array.deinit(); },
    [] { land_tex_array.deinit(); },
    [] { city_box_array.deinit(); },
    [] { curve_array.deinit(); },
    [] { floor_array.free_all(); },
    [] {
        // The rooms go before the sets that were placed in them. The floors, which also carry such
        // sets, were emptied in the row before, so no floor or room is left when the sets are
        // cleared.
        room_array.free_all();
        placed_item_set_array.clear(); // the sets placed on floors and in rooms
    },
    [] { walker_array.deinit(); },
    [] { visitor_array.deinit(); },
    [] { inventory_array.deinit(); },
    [] { unit_array.deinit(); },
    [] { item_array.free_all(); },
    [] { food_order_array.deinit(); }, // the firms' auxiliary records
    [] { food_menu_array.deinit(); },
    [] { recipe_research.deinit(); },
    [] { recipe_array.deinit(); },
    [] { ingredient_array.deinit(); },
    [] { message_array.clear(); },
    [] { perform_group_array.deinit(); },
    [] { economy_index.deinit(); },
    [] {
        // Frees the boxes before the clear, as the init step does. deinit_game still calls
        // set_finished and reset on tutorial_state after this step, so it must be left in a usable
        // state.
        tutorial_state.free_boxes();
        tutorial_state.clear();
    },
    [] { pop_rank.deinit(); },
    [] { rand_cust.deinit(); },
    [] { staff_res.reset(); },
};

// Shown by unload_resources and by deinit_game alike, so the text alone does not tell which of the
// two is running.
const char* const RELOADING = "Reloading...";
// One text for the whole table, unlike the load steps, which each show their own name.
const char* const INIT_GAME_DATA = "init ingame data...";
} // namespace

// The release table takes its length from its rows, so adding or dropping one fails to compile
// until the constant in Game is changed as well. Only the number of rows is checked, not the load
// step numbers inside them.
static_assert(sizeof RELEASE_STEPS / sizeof RELEASE_STEPS[0] == Game::RELEASE_STEP_COUNT);
// init_game_data makes one progress call per row, so this constant is also the number of steps
// that it shows. Two resets written into one row count once.
static_assert(sizeof INIT_GAME_DATA_STEPS / sizeof INIT_GAME_DATA_STEPS[0] ==
              Game::INIT_GAME_DATA_STEP_COUNT);
// This table is not an exact mirror of the init one. staff_res.reset has no partner there, and
// city_array has an init row but none here, because deinit_game empties it itself near its end.
static_assert(sizeof DEINIT_GAME_STEPS / sizeof DEINIT_GAME_STEPS[0] == Game::DEINIT_GAME_STEP_COUNT);

// The loops that load, release, reset and empty all report through here, one step per call. A call
// added or left out makes the steps shown differ from the counts kept in Game. load_resources sets
// up loading_progress before its first call.
void Game::progress(const char* text) {
    loading_progress.step(text);
}

// Runs the whole load: the loading screen first, then the interface bitmaps, then the numbered
// steps. Two fields record the outcome for a later unload: loaded_step tells how far the load
// came, resources_loaded that it reached the end.
void Game::load_resources() {
    if (resources_loaded) return;
    // Loaded apart from the bitmap table and before it, since the loading screen is given this set
    // and already reports the loading of that table. unload_interface_bitmaps frees it with the
    // rest.
    progress_res.load("PROGRESS");
    loading_progress.init(&progress_res);
    game_option.apply();
    load_interface_bitmaps();
    char text[96];
    // Steps count from 1, so that 0 is free to mean "nothing loaded" in loaded_step and "always
    // runs" in a release row. The table index is therefore one less.
    for (int32_t step = 1; step <= LOAD_STEP_COUNT; ++step) {
        const LoadStep& s = LOAD_STEPS[step - 1];
        // Step 4 shows "Loading road_res". The buffer takes names of up to 87 characters after the
        // prefix, and snprintf cuts a longer one.
        std::snprintf(text, sizeof text, "Loading %s", s.name);
        // The text goes up before the work starts, so the loading screen names the step in
        // progress and not the one just done.
        progress(text);
        if (s.init) s.init();
        // Set only after the step has returned. If step 70 broke off, loaded_step would still be
        // 69 and unload_resources would leave out the release for 70.
        loaded_step = step;
        // Holds once per load, between select_campaign_panel at 127 and path_finder at 128. Since
        // loaded_step is already 127 here, the settings have no number of their own.
        if (step == CLASS_SETTINGS_AFTER) read_class_settings();
    }
    // From here on another call returns at once, and rebuild_interface is allowed to work.
    resources_loaded = 1;
    // Records the size the screens were made for, which rebuild_interface_if_resized compares with
    // the current mode.
    interface_width = cur_display_mode.width, interface_height = cur_display_mode.height;
}

namespace {
// The load steps of the interface objects a rebuild makes again: the loading order from the
// pop-up windows to the campaign choice, without the options dialog (it stays open through
// the rebuild), the editor menus (only texts) and the tile game's result screen.
constexpr const char* FIRST_REBUILT = "rt_popup_window";
// The range runs from step 68 to step 127, both included. Finding the bounds by name keeps it
// right when rows are inserted before or within it, which the plain numbers in RELEASE_STEPS do
// not manage.
constexpr const char* LAST_REBUILT = "select_campaign_panel";
// Both passes of the rebuild ask this, so a kept object is neither released nor made a second
// time. The names, those of steps 72, 86, 87 and 120, must match LOAD_STEPS letter for letter; a
// misspelt one would let its step be rebuilt with the others.
bool kept_through_rebuild(const char* name) {
    for (const char* kept : {"game_option_ex", "city_edit_menu", "place_edit_menu", "tile_game_win_lose_panel"})
        if (!std::strcmp(name, kept)) return true;
    return false;
}
// Gives the position counted from 1: "rt_popup_window" gives 68. An unknown name gives 0, which is
// no valid step, so the two bounds of the rebuild must name existing rows.
int32_t load_step_named(const char* name) {
    for (int32_t step = 1; step <= Game::LOAD_STEP_COUNT; ++step)
        if (!std::strcmp(LOAD_STEPS[step - 1].name, name)) return step;
    return 0;
}
// The first release of a load step's object (the tile game's panel also has its board's).
Action release_of(int32_t step) {
    // Several rows can share a step, and the first match wins. Step 119 has the tile game's panel
    // and, further down, its board, so a rebuild destroys the panel and leaves the board alone;
    // the panel's row must stay above the board's for that.
    for (const ReleaseStep& r : RELEASE_STEPS)
        if (r.load_step == step) return r.release;
    // Some steps have no release under their own number: firm_res.init_info is step 48, while
    // firm_res is freed under step 10. The caller tests for null.
    return nullptr;
}
} // namespace

// Makes the interface screens again for the present display mode. Of steps 68 to 127, less the
// kept ones, it runs the releases and then the inits; the tables and views of the earlier steps
// are not run again. The bitmap sets stay loaded throughout, and no progress text is shown.
void Game::rebuild_interface() {
    // Before a finished load some screens of the range may not have been created yet, so there
    // would be nothing to release for them.
    if (!resources_loaded) return;
    const int32_t first = load_step_named(FIRST_REBUILT), last = load_step_named(LAST_REBUILT);
    // A title menu made again shows itself; over a game it stays as hidden as it was.
    const bool title_shown = main_menu.is_visible();
    // All releases come before the first init instead of going in pairs, so no new screen is made
    // while an old one due for release still stands. They follow the loading order here, not the
    // order of RELEASE_STEPS.
    for (int32_t step = first; step <= last; ++step)
        if (!kept_through_rebuild(LOAD_STEPS[step - 1].name))
            if (Action release = release_of(step)) release();
    // The same range and exceptions as in the first pass. The steps read cur_display_mode again as
    // they run, and this is what gives the screens their new sizes and positions.
    for (int32_t step = first; step <= last; ++step)
        if (!kept_through_rebuild(LOAD_STEPS[step - 1].name) && LOAD_STEPS[step - 1].init)
            LOAD_STEPS[step - 1].init();
    // title_shown was taken before the release, while the old menu could still answer; this test
    // asks the new one. A menu that was showing before the rebuild is left showing.
    if (!title_shown && main_menu.is_visible()) main_menu.close();
    // The options dialog is placed again by its next open; an open one is opened again now.
    const int32_t placement = game_option_ex.mode;
    // The old value had to be saved first, because the open below needs it. A hidden dialog keeps
    // the 0 until it is next opened.
    game_option_ex.mode = 0;
    if (game_option_ex.is_visible()) {
        // The dialog was kept through the rebuild and still stands where it was placed for the old
        // size, so it is closed and then opened afresh with the saved placement.
        game_option_ex.close();
        game_option_ex.open(placement);
    }
    // Without this the size check in rebuild_interface_if_resized would go on finding a difference
    // and rebuild at each call.
    interface_width = cur_display_mode.width, interface_height = cur_display_mode.height;
    // Counts finished rebuilds only; a call that returned early does not raise it.
    ++interface_rebuilds;
}

void Game::rebuild_interface_if_resized() {
    // Width and height must both agree to skip the rebuild. An interface made at 800 by 600 is
    // left alone in a mode of 800 by 600 and rebuilt in one of 1024 by 768. Only the size is
    // compared, so a mode that differs in something else does not cause a rebuild.
    if (interface_width == cur_display_mode.width && interface_height == cur_display_mode.height) return;
    rebuild_interface();
}

// The sets come from the data set "INTERFAC", which is open only while they load.
void Game::load_interface_bitmaps() {
    // The bitmaps have a flag of their own, apart from resources_loaded, and
    // unload_interface_bitmaps tests and clears the same one.
    if (bitmaps_loaded) return;
    // Remembers which data set was open, with 0 for none, so that it can be opened again at the
    // end. This relies on an open set having a number other than 0.
    const int32_t previous = game_set.set_open ? game_set.open_set_no : 0;
    const int32_t interface_set = game_set.find_set("INTERFAC");
    // Skipped when "INTERFAC" is the open set already.
    if (interface_set != previous) game_set.open_set(interface_set);
    char text[96];
    for (const InterfaceBitmapSet& b : INTERFACE_BITMAPS) {
        std::snprintf(text, sizeof text, "Loading %s", b.name);
        progress(text);
        char code[16];
        // The code in the table is constant, so the mark is replaced in a copy: "CREDITS?" becomes
        // "CREDITS0", while a code without the mark is used unchanged.
        std::snprintf(code, sizeof code, "%s", b.code);
        if (char* digit = std::strchr(code, '?')) *digit = '0'; // the array's only set
        b.set->load(code);
    }
    // Puts back what was open before. With no set open earlier, the interface set is closed; with
    // another set open, say number 3, number 3 is opened again; if the interface set itself was
    // open, neither branch applies and it stays open.
    if (!previous)
        game_set.close_set();
    else if (previous != game_set.open_set_no)
        game_set.open_set(previous);
    bitmaps_loaded = 1;
}

// Also after a load that stopped part-way: then only what was loaded is released.
void Game::unload_resources() {
    // loaded_step is tested too because resources_loaded stays 0 until the last step is done: a
    // load that stopped after step 40 still has 40 steps to undo. With both at 0 the call returns,
    // so a second unload in a row does nothing.
    if (!resources_loaded && !loaded_step) return;
    // The sound is stopped while sound_man still stands; its own release, for step 59, comes in
    // the loop below.
    sound_man.play_music(MUSIC_STOP);
    sound_man.stop_all(0, 1);
    // Follows the table's own order, which is not the loading order reversed. It begins with the
    // path finder, goes on to the screens and then the views, and ends with the tables and the
    // file arrays.
    for (const ReleaseStep& s : RELEASE_STEPS) {
        // A skipped row shows no text either, so after a partial load fewer steps are shown than
        // RELEASE_STEP_COUNT. Rows with 0 always pass, since loaded_step does not go below 0.
        if (s.load_step > loaded_step) continue;
        if (s.release) s.release();
        progress(RELOADING);
    }
    // Has to follow the loop, which still reports progress, and to precede the next call, which
    // frees progress_res: the loading screen was given the address of that set.
    loading_progress.deinit();
    unload_interface_bitmaps();
    forget_kept_files(); // what the games of the session kept of the data files
    // Both fields go back to 0, so that load_resources can run again from step 1.
    loaded_step = 0;
    resources_loaded = 0;
}

void Game::unload_interface_bitmaps() {
    if (!bitmaps_loaded) return;
    for (const InterfaceBitmapSet& b : INTERFACE_BITMAPS)
        b.set->free(); // those the release order freed already hold nothing
    // Not a row of the table: load_resources loads this set by itself, so it is freed separately
    // here.
    progress_res.free();
    bitmaps_loaded = 0;
}

// Brings the live arrays to their starting state for a new game. It works only while no game is
// live: deinit_game must have cleared in_game first, otherwise the call returns and the existing
// data stays.
void Game::init_game_data() {
    if (in_game) return;
    for (Action reset : INIT_GAME_DATA_STEPS) {
        // The null test allows a row with nothing to do, which still shows its text and counts as
        // a step.
        if (reset) reset();
        progress(INIT_GAME_DATA);
    }
    // Set after the last reset; until then deinit_game would return without emptying anything.
    in_game = 1;
}

// Ends the live game in a fixed order: the actors and views first, then the fields of Game, the
// live arrays, the panels and the tutorial, and at last the cities. The loaded resources stay, so
// init_game_data can start another game without a new load.
void Game::deinit_game() {
    if (!in_game) return;
    // unload_resources calls this as well, through its row with step 0, so it must also work when
    // the actors have already gone.
    free_scene_actors();
    // The place view's previews live in the actor array the city view empties next: they go
    // first, or the place view, left after it, would delete them again.
    place_view.release_previews();
    // The city view is deactivated twice. This first call passes 0 as its second argument and
    // comes before the arrays are emptied; the one near the end passes 1, once the arrays are
    // empty and the panels closed.
    city_view.deactivate(1, 0);
    place_view.deactivate();
    dialog_system.del_all_dialog();
    // check_end and get_goal_value walk these lists, so conditions left here would be judged in
    // the next game too.
    free_end_conds();
    free_script();
    // check_end judges a game by itself only while the result is 0. The 255 of a lost game, if
    // left here, would keep the next game from being won or lost at its monthly check.
    game_result = 0;
    game_event_id = 0;
    // For check_end a deadline_day of 0 is already reached on day 0, so a new game needs a real
    // deadline before its goals are judged.
    game_months = deadline_day = start_day = 0;
    tutorial_id = 0;
    // record_goal_history only moves the values along by one month at a time, so scores left here
    // would stay in the next game's history for up to GOAL_HISTORY_MONTHS months.
    std::memset(goal_history, 0, sizeof goal_history);
    script_reset = 0;
    // get_goal_value starts the goal points from this number, so a bonus left over would count
    // towards the next game's score.
    bonus_score = 0;
    // Ends the string at its first character, which is enough to make it empty; the characters
    // behind it are not wiped.
    script_name[0] = 0;
    clear_tile_games();
    // The arrays are emptied only now, after the views were deactivated and the dialogs deleted.
    // in_game is still 1 during these steps.
    for (Action release : DEINIT_GAME_STEPS) {
        if (release) release();
        progress(RELOADING);
    }
    // By now the live arrays have been emptied, so the code that closes the panels cannot count on
    // finding the game's records in them.
    city_view.close_all_panels(true, true, true);
    place_view.close_panels();
    locked_actors.clear();
    locked_anims.clear();
    tutorial_panel.reset();
    tutorial_state.set_finished();
    tutorial_state.reset(); // its boxes go, which allows saving again
    city_view.deactivate(1, 1);
    // The cities have no row in DEINIT_GAME_STEPS; they are kept until the city view has been
    // deactivated for the second time.
    city_array.deinit(); // every city goes
    loading_progress.add_fade_step();
    // Cleared last, which lets the next init_game_data run and makes a second deinit_game return
    // at once.
    in_game = 0;
}
