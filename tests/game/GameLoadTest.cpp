// The game's load, release, live-data reset and end orders on the sample game folder, the
// phase flags that make each run once, and a load stopped by a missing file.
#include "tables/StaffRes.h"
#include "item/MysItemArray.h"
#include "food/RecipeResearch.h"
#include "food/PopRank.h"
#include "support/TestPaths.h"
#include "audio/MusicTestSupport.h"
#include "audio/Sound3d.h"
#include "audio/SoundRes.h"
#include "core/CallLog.h"
#include "core/ErrorReport.h"
#include "core/FileTestDir.h"
#include "core/GameSet.h"
#include "city/CityRes.h"
#include "city/MapItemRes.h"
#include "food/IngreRes.h"
#include "food/RecipeRes.h"
#include "food/OpinRes.h"
#include "item/MHBRes.h"
#include "item/ModelRes.h"
#include "item/UnitNameRes.h"
#include "unit/UnitRes.h"
#include "traffic/RoadNameRes.h"
#include "traffic/RoadRes.h"
#include "traffic/RoadRes2.h"
#include "food/FoodLift.h"
#include "game/Tutorial.h"
#include "game/EconomyIndex.h"
#include "game/Game.h"
#include "view/PlaceView.h"
#include "view/CityView.h"
#include "view/BaseView.h"
#include "game/TutorialPanel.h"
#include "screens/front/OpMenu.h"
#include "screens/front/MainMenu.h"
#include "screens/menu/OfferFd.h"
#include "screens/staff/Cust4Dlg.h"
#include "screens/staff/Cust4Sel.h"
#include "screens/staff/ChefAss.h"
#include "shell/DisplayMode.h"
#include "shell/DemoScreen.h"
#include "scene/View3D.h"
#include "game/TipsArray.h"
#include "game/MessageArray.h"
#include "interior/Place.h"
#include "item/ItemScreen.h"
#include "mesh/BoneNameRes.h"
#include "scene/particle/ParticleEmitterRes.h"
#include "screens/front/LoadingProgress.h"
#include "script/DialogSystem.h"
#include "script/ScriptRes.h"
#include "tables/FirmRes.h"
#include "tables/FoodMenuBgRes.h"
#include "tables/GamePlayRes.h"
#include "tables/SupplierRes.h"
#include "tables/TextureRes.h"
#include "contest/CCScore.h"
#include "contest/CCWinLos.h"
#include "contest/CCMGame1.h"
#include "contest/CCMGame4.h"
#include "contest/CCMGame5.h"
#include "contest/CCcksIn.h"
#include "ui/BmpRes.h"
#include "mesh/ModelDir.h"
#include "screens/hud/EndMonth.h"
#include "screens/hud/SuppList.h"
#include "screens/report/RepoRepo.h"
#include "screens/report/ReportIn.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace {
namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

const Lines load_names = {"game_play_res",
                          "script_res",
                          "particle_emitter_res",
                          "road_res",
                          "road_res_2",
                          "street_light_res",
                          "bone_name_res",
                          "animation_res",
                          "country_res",
                          "firm_res.init_code",
                          "building_res",
                          "place_res",
                          "decor_info_array",
                          "s_date_res",
                          "ingred_res",
                          "recipe_res",
                          "beverage_res",
                          "room_res",
                          "shadow_res",
                          "road_name_res",
                          "building_name_res",
                          "place_name_res",
                          "restaurant_name_res",
                          "firm_name_res",
                          "cust_anim_res",
                          "item_res",
                          "item_set_res",
                          "map_item_res",
                          "unit_res",
                          "model_head_body_res, model_res",
                          "uniform_res",
                          "unit_name_res",
                          "staff_res",
                          "advent_unit_res",
                          "city_res",
                          "car_res",
                          "message_res",
                          "end_cond_res",
                          "campaign_res",
                          "floor_texture_res",
                          "wall_texture_res",
                          "land_tex_res",
                          "traffic_light_res",
                          "opinion_res",
                          "furni_res",
                          "supplier_res",
                          "furni_supplier_res",
                          "firm_res.init_info",
                          "firm_upgrade_item_res",
                          "award_res",
                          "sound_res",
                          "cook_cont_name_res",
                          "cook_cont_comp_name_res",
                          "dialog_text_res",
                          "tips_res",
                          "perform_group_res",
                          "tableware_res",
                          "food_menu_bg_res",
                          "sound_man",
                          "game_file_array",
                          "city_file_array",
                          "firm_file_array",
                          "mysterious_item_res",
                          "BaseView",
                          "city_view",
                          "place_view",
                          "dialog_system",
                          "rt_popup_window",
                          "food_menu_interface",
                          "recipe_menu_interface",
                          "game_option_menu",
                          "game_option_ex",
                          "beverage_panel",
                          "chef_assignment_panel",
                          "supplier_panel",
                          "buy_ingredients_panel",
                          "upgrade_exterior_panel",
                          "message_panel",
                          "tutorial_panel",
                          "item_detail_panel",
                          "perf_detail_panel",
                          "building_resturant_building_detail_panel",
                          "building_resturant_rename_panel",
                          "building_resturant_independent_panel",
                          "building_resturant_franchise_panel",
                          "city_edit_menu",
                          "place_edit_menu",
                          "top_menu_bar",
                          "bot_menu_bar",
                          "chef_panel",
                          "customer_panel",
                          "performance_panel",
                          "restaurant_panel",
                          "adventure_panel",
                          "mini_map",
                          "end_of_month_report",
                          "recipe_research_report",
                          "option_menu",
                          "close_firm_panel",
                          "tips_panel",
                          "report_panel",
                          "report_management_panel",
                          "report_list_panel",
                          "report_report_panel",
                          "report_goal_panel",
                          "interior_panel",
                          "credits_screen",
                          "demo_screen",
                          "win_lose_screen",
                          "cook_cont_reg_panel",
                          "cook_cont_cs_panel",
                          "cook_cont_score_broad",
                          "cook_cont_win_lose_panel",
                          "cc_mini_game1_panel",
                          "cc_mini_game2_panel",
                          "cc_mini_game3_panel",
                          "cc_mini_game4_panel",
                          "cc_mini_game5_panel",
                          "tile_game_panel",
                          "tile_game_win_lose_panel",
                          "sand_box_panel",
                          "offer_favor_food_panel",
                          "customer_dialog_panel",
                          "customer_dialog_select_chef_panel",
                          "cinematics_panel",
                          "main_menu",
                          "select_campaign_panel",
                          "path_finder",
                          "performance_stage"};

const Lines bitmap_names = {"lens_flare_res",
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
                            "mysterious_item_preview_res"};

const std::string RELOADING = "step(Reloading...)";
const std::string INIT_DATA = "step(init ingame data...)";

// The loading screen's steps join the recorded calls, in their place among them.
void record_step(const char* text) {
    call_log.add("step(%s)", text);
}

Lines loading_texts(const Lines& names) {
    Lines out;
    for (const std::string& n : names)
        out.push_back("step(Loading " + n + ")");
    return out;
}

// The lines from `from` (inclusive) to `to` (exclusive) that start with `prefix`.
Lines lines_with(const std::string& prefix, int from = 0, int to = -1) {
    const Lines& all = call_log.lines();
    Lines out;
    for (int i = from; i < (to < 0 ? static_cast<int>(all.size()) : to); ++i)
        if (all[i].rfind(prefix, 0) == 0) out.push_back(all[i]);
    return out;
}

int count_of(const std::string& line) {
    int n = 0;
    for (const std::string& l : call_log.lines())
        n += l == line;
    return n;
}

// The recorded lines of each loading-screen step: those after its step line when the step's
// text comes before its work (loading), else those before it (releases and resets).
// Only the objects' own life-cycle calls count: the look-ups that a loading table makes into
// another one are its own business.
std::vector<Lines> lines_per_step(bool text_first) {
    static const std::regex life_cycle(
        "::(init|deinit|create|destroy|load_tuning|clear|reset|deactivate|close_panels|free_anim_defs|free_skins)\\(");
    std::vector<Lines> out;
    Lines current;
    bool started = !text_first;
    for (const std::string& l : call_log.lines()) {
        if (l.rfind("step(", 0) == 0) {
            if (text_first) {
                if (started) out.push_back(current);
                started = true;
            } else {
                out.push_back(current);
            }
            current.clear();
        } else if (std::regex_search(l, life_cycle)) {
            current.push_back(l);
        }
    }
    if ((text_first && started) || (!text_first && !current.empty())) out.push_back(current);
    return out;
}

Lines hidden_screen(const char* name) {
    return {std::string(name) + "::create(-1, -1, 0, 0, 0, 1, 0)"};
}
Lines screen_at(const char* name, int32_t x, int32_t y, int32_t w, int32_t h) {
    char line[96];
    std::snprintf(line, sizeof line, "%s::create(%d, %d, %d, %d, 0, 1, 0)", name, x, y, w, h);
    return {line};
}
Lines call(const std::string& line) {
    return {line};
}

// What each load step records of the objects that stand in for their owners; the steps of
// real owners record nothing and are checked by their state.
std::map<std::string, Lines> load_calls() {
    const DisplayMode& d = cur_display_mode;
    return {
        {"place_res", {}},      // a real owner: tests/interior
        {"place_name_res", {}}, // a real owner: tests/interior
        {"car_res", {}},
        {"land_tex_res", {}},   // a real owner: tests/item
        {"furni_res", {}},             // a real owner: tests/item
        {"furni_supplier_res", {}},    // a real owner: tests/item
        {"firm_upgrade_item_res", {}}, // a real owner: tests/item
        {"cook_cont_name_res", {}},      // a real owner: tests/contest
        {"cook_cont_comp_name_res", {}}, // a real owner: tests/contest
        {"perform_group_res", {}},   // a real owner: tests/item
        {"firm_file_array", {}},       // a real owner: tests/firm
        {"mysterious_item_res", {}}, // a real owner: tests/item
        {"city_view", {}}, // a real owner: its 3D view (tests/view)
        {"food_menu_interface", {}}, // a real owner: tests/screens/menu
        {"recipe_menu_interface", {}}, // a real owner: tests/screens/menu
        {"beverage_panel", {}}, // a real owner: tests/screens/build
        {"chef_assignment_panel", {}}, // a real owner: created hidden, centred by its init
        {"supplier_panel", {}}, // a real owner: tests/screens/hud
        {"buy_ingredients_panel", {}}, // a real owner: tests/screens/build
        {"upgrade_exterior_panel", {}}, // a real owner: tests/screens/hud
        {"message_panel", {}}, // a real owner: tests/screens/hud
        {"item_detail_panel", {}}, // a real owner: tests/screens/build
        {"perf_detail_panel", {}}, // a real owner: tests/screens/build
        {"building_resturant_building_detail_panel", {}},
        {"building_resturant_rename_panel", {}},
        {"building_resturant_independent_panel", {}},
        {"building_resturant_franchise_panel", {}},
        {"top_menu_bar", {}}, // a real owner: tests/screens/hud
        {"bot_menu_bar", {}},
        {"chef_panel", {}}, // a real owner: the staff screen (tests/screens/staff)
        {"customer_panel", {}}, // a real owner: tests/screens/staff
        {"performance_panel", {}}, // a real owner: tests/screens/build
        {"restaurant_panel", {}}, // a real owner: tests/screens/report
        {"adventure_panel", {}}, // a real owner: tests/screens/hud
        {"mini_map", {}},        // a real owner: tests/screens/hud
        {"end_of_month_report", {}}, // a real owner: created scaled and visible, hidden by its init
        {"recipe_research_report", {}}, // a real owner: tests/screens/menu
        {"close_firm_panel", {}}, // a real owner: tests/screens/build
        {"tips_panel", {}}, // a real owner: tests/screens/hud
        {"report_management_panel", {}}, // a real owner: tests/screens/report
        {"report_list_panel", {}}, // a real owner: tests/screens/report
        {"report_report_panel", {}}, // a real owner: tests/screens/report
        {"report_goal_panel", {}}, // a real owner: tests/screens/report
        {"interior_panel", {}}, // a real owner: tests/screens/build
        {"win_lose_screen", {}}, // a real owner: tests/screens/front
        {"cook_cont_reg_panel", {}}, // a real owner: tests/contest
        {"cook_cont_cs_panel", {}}, // a real owner: created hidden, checked below
        {"cook_cont_score_broad", {}}, // a real owner: created hidden, checked below
        {"cook_cont_win_lose_panel", {}}, // a real owner: created hidden, checked below
        {"cc_mini_game1_panel", {}}, // a real owner: created hidden, checked below
        {"cc_mini_game2_panel", {}}, // a real owner: created hidden, checked below
        {"cc_mini_game3_panel", {}}, // a real owner: created hidden, checked below
        {"cc_mini_game4_panel", {}}, // a real owner: created hidden, checked below
        {"cc_mini_game5_panel", {}}, // a real owner: created hidden, checked below
        {"tile_game_panel", {}},          // a real owner: tests/contest
        {"tile_game_win_lose_panel", {}}, // a real owner: tests/contest
        {"offer_favor_food_panel", {}}, // a real owner: created on the full screen, centred by its init
        {"customer_dialog_panel", {}},              // a real owner: lays out its boxes at the bottom left
        {"customer_dialog_select_chef_panel", {}}, // a real owner: created hidden, centred by its init
        {"path_finder", {}}, // a real owner: tests/interior
        {"performance_stage", {}}, // a real owner: tests/item
    };
}

// Every release in order, with what it records (nothing: a real owner, checked by its state).
const std::vector<Lines> release_calls = {
    {}, // the path finder
    {}, // the performance stage (tests/item)
    {},
    {},
    {}, // three class settings
    {},
    {},
    {},
    {}, // main menu, campaign book, cinematics, pop-ups
    {}, // the food-menu book, a real owner
    {}, // the recipe book, a real owner
    {},
    {},
    {}, // the beverage window, a real owner
    {}, // the chef assignment window, a real owner
    {},
    {}, // the top bar, a real owner
    {},
    {}, // the staff screen, a real owner
    {}, // the customer panel, a real owner
    {}, // the performer list, a real owner
    {}, // the restaurant pane, a real owner
    {}, // the adventure panel, a real owner
    {}, // the minimap, a real owner
    {},
    {}, // the research report, a real owner
    {},
    {}, // the close dialog, a real owner
    {},
    {}, // the won/lost screen, a real owner
    {},
    {},
    {},
    {}, // the ingredient window, a real owner
    {},
    {},
    {},
    {}, // the two editor menus, real owners
    {},
    {},
    {}, // the upgrade screen, a real owner
    {},
    {},
    {}, // the item detail panel, a real owner
    {}, // the performer detail, a real owner
    call("ReportIn::destroy()"),
    {}, // the management tab, a real owner
    {}, // the lists tab, a real owner
    {},
    {}, // the goal tab, a real owner
    {}, // the contest registration window, a real owner
    {}, // the contest cooking screen, a real owner
    {}, // the contest score board, a real owner
    {}, // the contest result window, a real owner
    {}, {}, {}, {}, {}, // the five mini-games, real owners
    {}, // the tile game's screen, a real owner
    {}, // its result window, a real owner
    {}, // the tile game's board, a real owner
    {},
    {}, // the dish-offer dialog, a real owner
    {}, // the dialogue's chef selector, a real owner
    {}, // the dialogue box, a real owner
    {}, // dialog system
    {},
    {},
    {}, // place view, city view, the shared actors
    {"AnimationRes::free_anim_defs()", "AnimationRes::free_skins()"},
    {},
    {}, // test scene, sound, video
    {},
    {},
    {},
    {},
    call("ItemRes::deinit()"),
    {}, // mysterious_item_res, a real owner
    call("MapItemRes::deinit()"),
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    call("RoadNameRes::deinit()"),
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {}, // the performance groups (tests/item)
    {},
    {},
    {},
    {},
    {},
    {},
    {},
};

class GameLoad : public ::testing::Test {
protected:
    fs::path here = fs::current_path();
    void SetUp() override {
        fs::current_path(MV_GAME_DIR);
        // The models are found as the game finds them after start-up (items check theirs).
        model_dir.init();
        for (const char* folder : {"item", "unit", "anim", "model"})
            model_dir.add_folder(folder, 1, nullptr);
        model_dir.rescan(1);
        loading_progress.step_observer = record_step;
        game_set.init();
        game_set.open_set(game_set.find_set("STD"));
    }
    void TearDown() override {
        call_log.stop();
        loading_progress.step_observer = nullptr;
        loading_progress.end();
        cur_game.deinit_game();
        cur_game.unload_resources();
        cur_game.deinit();
        main_menu.visible = 0; // its load shows it; later tests start with the front end closed
        game_set.deinit();
        fs::current_path(here);
    }
};
} // namespace

// 129 steps, the two edit menus among them, after the 66 bitmap sets, which load from the
// interface data set; the data set open before is open again after them.
TEST_F(GameLoad, LoadsEveryObjectInOrderOnce) {
    ASSERT_EQ(load_names.size(), 129u);
    ASSERT_EQ(bitmap_names.size(), 66u);
    select_display_mode(current_display_mode);
    call_log.start();
    cur_game.load_resources();
    const Lines shown = lines_with("step(");
    Lines expected = loading_texts(bitmap_names);
    for (const std::string& l : loading_texts(load_names))
        expected.push_back(l);
    EXPECT_EQ(shown, expected);
    // Each step reached its object in its place: what stands in for an owner recorded its call.
    const std::vector<Lines> calls = lines_per_step(true);
    ASSERT_EQ(calls.size(), 66u + 129u);
    const std::map<std::string, Lines> expected_calls = load_calls();
    for (size_t i = 0; i < load_names.size(); ++i) {
        SCOPED_TRACE(load_names[i]);
        const auto it = expected_calls.find(load_names[i]);
        EXPECT_EQ(calls[66 + i], it == expected_calls.end() ? Lines{} : it->second);
    }
    // The report centre is created hidden and lays out its own frame.
    EXPECT_EQ(report_panel.created, 1);
    EXPECT_EQ(report_panel.visible, 0);
    EXPECT_EQ(report_panel.w, 631);
    EXPECT_EQ(report_panel.h, 407);
    // The report tab is created hidden with its page buttons laid out.
    EXPECT_EQ(report_report_panel.created, 1);
    EXPECT_EQ(report_report_panel.visible, 0);
    EXPECT_EQ(report_report_panel.page_buttons[0].created, 1);
    // The month summary: an empty rectangle that only its own input test can hit, hidden.
    EXPECT_EQ(end_of_month_report.created, 1);
    EXPECT_EQ(end_of_month_report.visible, 0);
    EXPECT_EQ(end_of_month_report.scale, 1);
    EXPECT_EQ(end_of_month_report.w, 0);
    EXPECT_EQ(end_of_month_report.bitmaps, &end_of_month_report_res);
    // The chef assignment window and the dish-offer dialog are created hidden and centre themselves.
    EXPECT_EQ(chef_assignment_panel.created, 1);
    EXPECT_EQ(chef_assignment_panel.visible, 0);
    EXPECT_EQ(chef_assignment_panel.x1, (cur_display_mode.width - ChefAss::WIDTH) / 2);
    EXPECT_EQ(offer_favor_food_panel.created, 1);
    EXPECT_EQ(offer_favor_food_panel.visible, 0);
    EXPECT_EQ(offer_favor_food_panel.w, OfferFd::WIDTH);
    // The dialogue box starts at the bottom left in its default size, its chef selector centred.
    EXPECT_EQ(customer_dialog_panel.created, 1);
    EXPECT_EQ(customer_dialog_panel.visible, 0);
    EXPECT_EQ(customer_dialog_panel.y1, cur_display_mode.height - 275);
    EXPECT_EQ(customer_dialog_panel.h, 225);
    EXPECT_EQ(customer_dialog_select_chef_panel.created, 1);
    EXPECT_EQ(customer_dialog_select_chef_panel.visible, 0);
    EXPECT_EQ(customer_dialog_select_chef_panel.x1, (cur_display_mode.width - Cust4Sel::WIDTH) / 2);
    // The contest cooking screen: hidden, laid out on its own sets, its preview made.
    EXPECT_EQ(cook_cont_cs_panel.created, 1);
    EXPECT_EQ(cook_cont_cs_panel.visible, 0);
    EXPECT_EQ(cook_cont_cs_panel.cook_set, &cook_cont_cs_res);
    EXPECT_EQ(cook_cont_cs_panel.go_button.x1, (cur_display_mode.width - 103) / 2);
    EXPECT_NE(cook_cont_cs_panel.preview_view, nullptr);
    EXPECT_EQ(cook_cont_score_broad.created, 1);
    EXPECT_EQ(cook_cont_score_broad.visible, 0);
    EXPECT_EQ(cook_cont_score_broad.score_set, &cook_cont_score_res);
    EXPECT_EQ(cook_cont_win_lose_panel.created, 1);
    EXPECT_EQ(cook_cont_win_lose_panel.visible, 0);
    EXPECT_EQ(cook_cont_win_lose_panel.portrait_bitmaps, &cook_cont_winlose_chef_res);
    // The mini-games lay out their panels for the screen, hidden, on their bitmap sets.
    EXPECT_EQ(cc_mini_game1_panel.created, 1);
    EXPECT_EQ(cc_mini_game1_panel.visible, 0);
    EXPECT_EQ(cc_mini_game1_panel.bitmap_set, &cook_cont_minigame1_res);
    EXPECT_EQ(cc_mini_game4_panel.window.y2 - cc_mini_game4_panel.window.y1 + 1, 390);
    EXPECT_EQ(cc_mini_game5_panel.exit_button.created, 1);
    // The supplier dialog lays out its own rectangle, hidden.
    EXPECT_EQ(supplier_panel.created, 1);
    EXPECT_EQ(supplier_panel.visible, 0);
    EXPECT_EQ(supplier_panel.w, 599);
    // Every interface bitmap set loaded, the credits' array as CREDITS0.
    for (const BmpRes* set : {&recipe_menu_res, &top_bar_res, &cook_cont_minigame5_res, &demo_screen_res,
                              &mysterious_item_preview_res, &credits_screen_res[0]}) {
        EXPECT_TRUE(set->loaded);
        EXPECT_GT(set->count, 0);
    }
    EXPECT_NE(credits_screen_res[0].find("panel"), nullptr);
    // The views and what they share; the demo screen's own set; the saved-game list.
    ASSERT_NE(base_view_actors, nullptr);
    ASSERT_NE(city_view.view3d, nullptr);
    ASSERT_NE(place_view.view3d, nullptr);
    EXPECT_EQ(city_view.view3d->scene, nullptr); // no city shown yet
    EXPECT_FLOAT_EQ(city_view.view3d->camera.distance, 1500.0f); // DEF_CAM cam_dist of the sample
    EXPECT_FLOAT_EQ(city_view.view3d->near_plane, 10.0f);
    EXPECT_FLOAT_EQ(place_view.view3d->far_perspective, 3000.0f);
    EXPECT_TRUE(demo_screen.bitmaps.loaded);
    EXPECT_TRUE(option_menu.created);
    EXPECT_TRUE(tutorial_panel.created);
    // The loading screen started with the start-up kind and the set "PROGRESS".
    EXPECT_EQ(loading_progress.kind, LoadingProgress::KIND_START_UP);
    EXPECT_EQ(loading_progress.bitmaps, &progress_res);
    EXPECT_TRUE(progress_res.loaded);
    EXPECT_TRUE(main_menu_res.loaded);
    EXPECT_EQ(cur_game.resources_loaded, 1);
    EXPECT_EQ(cur_game.bitmaps_loaded, 1);
    EXPECT_EQ(std::string(game_set.sets[game_set.open_set_no - 1].code), "STD");
    EXPECT_TRUE(game_set.set_open);
    // The tables that exist loaded; the class settings were read between the last two screens.
    EXPECT_GT(game_play_res.section_count, 0);
    EXPECT_EQ(script_res.loaded, 1);
    EXPECT_EQ(particle_emitter_res.loaded, 1);
    EXPECT_EQ(FoodLift::max_order, 4);
    EXPECT_EQ(Place::max_area, 8);
    EXPECT_FLOAT_EQ(ItemScreen::period, 30.0f);
    // Both phases of the firm kinds ran, the second after the tables it names.
    EXPECT_EQ(firm_res.info_loaded, 1);
    EXPECT_GT(floor_texture_res.rec_count, 0);
    EXPECT_EQ(food_menu_bg_res.count, 2);
    // The owners that are real show their load by their state.
    EXPECT_GT(ingred_res.get_count(), 0);
    EXPECT_GT(recipe_res.get_count(), 0);
    EXPECT_EQ(opinion_res.opinion_count(), 53);
    EXPECT_GT(city_res.rec_count, 0);
    EXPECT_EQ(model_head_body_res.loaded, 1);
    EXPECT_EQ(model_res.loaded, 1);
    EXPECT_EQ(unit_name_res.loaded, 1);
    EXPECT_EQ(road_res_2.loaded, 1);
    EXPECT_EQ(road_res.count, 84); // the road-tile table, lanes and walkways
    EXPECT_EQ(road_res.count2, 84);
    EXPECT_EQ(road_name_res.find("HARBST"), 1);
    EXPECT_GT(map_item_res.count, 0);
    EXPECT_EQ(unit_res.rec_count, 14);
    EXPECT_EQ(unit_res.find_code("chef"), 2);

    call_log.start();
    cur_game.load_resources();
    EXPECT_TRUE(call_log.lines().empty());
}

TEST_F(GameLoad, TheInterfaceSetIsOpenWhileTheBitmapSetsLoad) {
    loading_progress.begin(LoadingProgress::KIND_START_UP);
    call_log.start();
    cur_game.load_interface_bitmaps();
    EXPECT_EQ(lines_with("step("), loading_texts(bitmap_names));
    EXPECT_EQ(std::string(game_set.sets[game_set.open_set_no - 1].code), "STD");
    // Without a set open before, none is open after.
    cur_game.unload_interface_bitmaps();
    game_set.close_set();
    cur_game.load_interface_bitmaps();
    EXPECT_FALSE(game_set.set_open);
}

TEST_F(GameLoad, ReleasesAfterStoppingTheSoundOnceAndOnlyWhenLoaded) {
    call_log.start();
    cur_game.unload_resources();
    EXPECT_TRUE(call_log.lines().empty());

    cur_game.load_resources();
    EXPECT_EQ(sound_res.count, 29); // the sample's sound table
    // The music stops on the way out.
    const CueMusicScope cue_music;
    ASSERT_NE(music_script, nullptr);
    music_script->run_routine("MusicTitleTrack");
    loading_progress.begin(LoadingProgress::KIND_QUIT);
    call_log.start();
    cur_game.unload_resources();
    EXPECT_FALSE(music_plays("TITLE.WAV"));
    const Lines& all = call_log.lines();
    ASSERT_GE(all.size(), 1u);
    EXPECT_EQ(all.back(), RELOADING);
    EXPECT_EQ(loading_progress.sheet_texture, nullptr); // released
    EXPECT_FALSE(progress_res.loaded);
    // One step per release: the objects, the class settings, both pop-ups as one, the tile
    // game's board, the test scene's actors, the video player and five bitmap sets.
    EXPECT_EQ(count_of(RELOADING), 139);
    EXPECT_EQ(lines_with("step("), Lines(139, RELOADING));
    EXPECT_EQ(cur_game.resources_loaded, 0);
    EXPECT_EQ(cur_game.bitmaps_loaded, 0);
    EXPECT_EQ(game_play_res.section_count, 0);
    EXPECT_EQ(script_res.loaded, 0);
    EXPECT_EQ(particle_emitter_res.loaded, 0);
    EXPECT_EQ(road_res.count, 0);
    EXPECT_EQ(road_res.count2, 0);
    EXPECT_EQ(sound_res.count, 0);
    EXPECT_EQ(firm_res.rec_count, 0);
    EXPECT_EQ(road_name_res.rec_count, 0);
    EXPECT_EQ(map_item_res.count, 0);
    EXPECT_EQ(unit_res.loaded, 0);
    EXPECT_EQ(supplier_res.rec_count, 0);
    EXPECT_EQ(food_menu_bg_res.count, 0);
    EXPECT_EQ(customer_dialog_panel.created, 0);
    EXPECT_EQ(customer_dialog_select_chef_panel.created, 0);

    call_log.start();
    cur_game.unload_resources();
    EXPECT_TRUE(call_log.lines().empty());
}

// A load stopped part-way (its loader ended the program) still releases what it loaded, and
// nothing else.
TEST_F(GameLoad, AStoppedLoadReleasesWhatItLoaded) {
    cur_game.load_tuning();
    script_res.init();
    cur_game.loaded_step = 2;
    loading_progress.begin(LoadingProgress::KIND_QUIT);
    call_log.start();
    cur_game.unload_resources();
    // game_play_res and script_res, and the releases that do not depend on a load step.
    EXPECT_EQ(count_of(RELOADING), 2 + 7);
    EXPECT_EQ(game_play_res.section_count, 0);
    EXPECT_EQ(script_res.loaded, 0);
    EXPECT_EQ(cur_game.loaded_step, 0);
}

// Without the interface data set the bitmap sets cannot load: the report names the set.
TEST_F(GameLoad, TheBitmapSetsNeedTheInterfaceSet) {
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    FileTestDir tmp;
    fs::create_directories(fs::path(tmp.dir) / "RESOURCE");
    fs::copy_file(fs::path(MV_GAME_DIR) / "RESOURCE" / "STD.SET", fs::path(tmp.dir) / "RESOURCE" / "STD.SET");
    auto load = [&] {
        fs::current_path(tmp.dir);
        game_set.deinit();
        game_set.init();
        game_set.open_set(game_set.find_set("STD"));
        cur_game.load_interface_bitmaps();
        std::exit(0);
    };
    EXPECT_EXIT(load(), ::testing::ExitedWithCode(254), "INTERFAC.SET");
}

TEST_F(GameLoad, AMissingFileStopsTheLoadNamingIt) {
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    FileTestDir tmp;
    fs::create_directories(fs::path(tmp.dir) / "RESOURCE");
    for (const char* name : {"GAMEPLAY.RES", "STD.SET", "INTERFAC.SET"})
        fs::copy_file(fs::path(MV_GAME_DIR) / "RESOURCE" / name, fs::path(tmp.dir) / "RESOURCE" / name);
    for (const char* name : ScriptRes::PACK_FILES)
        fs::copy_file(fs::path(MV_GAME_DIR) / "RESOURCE" / name, fs::path(tmp.dir) / "RESOURCE" / name);
    auto load = [&] {
        fs::current_path(tmp.dir);
        game_set.deinit();
        game_set.init();
        game_set.open_set(game_set.find_set("STD"));
        cur_game.load_resources();
        std::exit(0);
    };
    EXPECT_EXIT(load(), ::testing::ExitedWithCode(254), "PSCRIPT.RES");
}

// Every reset and every release of the live data is one step; each runs once per game.
TEST_F(GameLoad, LiveDataResetAndEndOnceEach) {
    cur_game.load_tuning();
    economy_index.rate = 0;
    loading_progress.begin(LoadingProgress::KIND_NEW_SANDBOX);
    call_log.start();
    cur_game.init_game_data();
    EXPECT_EQ(lines_with("step("), Lines(38, INIT_DATA));
    // Each reset in its place; the real owners by their state.
    const std::vector<Lines> resets = {{}, // the special customers (tests/food)
                                       {}, // built from the staff table (below)
                                       {},
                                       {},
                                       {}, // the hired groups (tests/item)
                                       {},
                                       {}, // emptied (tests/food)
                                       {}, // emptied (tests/food)
                                       {}, // the 30 lines (below)
                                       {}, // emptied (tests/food)
                                       {}, // emptied (tests/food)
                                       {}, // the item array has nothing to set up
                                       {},
                                       {},
                                       {}, // the inventory has nothing to set up
                                       {}, // the visitors are emptied (tests/traffic)
                                       {},
                                       {}, // the car tuning keeps no call
                                       {}, // the floor array has nothing to set up
                                       {}, // the curve array has nothing to set up
                                       {},
                                       {}, // the chains: emptied (tests/firm)
                                       {},
                                       {},
                                       {}, // both occupier arrays are already empty
                                       {},
                                       {}, // no land textures are kept
                                       {},
                                       {},
                                       {},
                                       {},
                                       {},
                                       {}, // emptied (tests/food)
                                       {},
                                       {},
                                       {},
                                       {},
                                       {}}; // nothing held
    EXPECT_EQ(lines_per_step(false), resets);
    EXPECT_EQ(recipe_research.line_count(), RecipeResearch::LINE_COUNT);
    EXPECT_EQ(mysterious_item_array.count(), 0);
    int32_t chefs = 0;
    for (int32_t id = 1; id <= staff_res.get_count(); ++id)
        chefs += staff_res.get_staff(id)->unit_id == StaffRes::CHEF && staff_res.get_staff(id)->head_model == 0;
    EXPECT_EQ(pop_rank.chef_count, chefs) << "every chef of the table drawn with one whole model";
    mysterious_item_array.add(1, 1);
    cur_game.free_tuning();
    EXPECT_EQ(cur_game.in_game, 1);
    EXPECT_FLOAT_EQ(economy_index.rate, 5.0f); // ECONOMY DEFLI of the sample
    call_log.start();
    cur_game.init_game_data();
    EXPECT_TRUE(call_log.lines().empty());

    dialog_system.add_dialog(0, "One");
    dialog_system.add_dialog(0, "Two");
    message_array.add(1, "kept until the end", 0);
    tips_array.add_tip(1);
    ASSERT_GT(message_array.count, 0);
    tutorial_state.tutorial_number = 4, tutorial_state.step = 3, tutorial_state.finished = 0;
    call_log.start();
    cur_game.deinit_game();
    EXPECT_EQ(lines_with("step("), Lines(38, RELOADING));
    EXPECT_EQ(tutorial_state.finished, 1) << "a tutorial running at the end is over";
    EXPECT_EQ(tutorial_state.tutorial_number + tutorial_state.step, 0);
    // The interior view's leaving and its closing of the panels show in their effects below
    // (the option menu's save entry back on, the dialogue boxes gone).
    const std::vector<Lines> ends = {{},
                                     {},
                                     {},
                                     {}, // nothing held (below)
                                     {},
                                     {},
                                     {},
                                     {},
                                     {},
                                     {},
                                     {},
                                     {},
                                     {}, // the chains: deleted (tests/firm)
                                     {},
                                     {}, // emptied (tests/food)
                                     {},
                                     {},
                                     {},
                                     {}, // the curves are deleted (tests/view)
                                     {}, // the floors are freed (tests/interior)
                                     {},
                                     {},
                                     {},
                                     {}, // the inventory entries are freed (tests/item)
                                     {},
                                     {}, // the items are freed (tests/item)
                                     {}, // emptied (tests/food)
                                     {}, // emptied (tests/food)
                                     {}, // emptied (below)
                                     {}, // emptied (tests/food)
                                     {}, // emptied (tests/food)
                                     {},
                                     {}, // the hired groups (tests/item)
                                     {},
                                     {},
                                     {}, // emptied (below)
                                     {}, // the special customers (tests/food)
                                     {}};
    const std::vector<Lines> calls = lines_per_step(false);
    ASSERT_EQ(calls.size(), ends.size());
    for (size_t i = 0; i < ends.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(calls[i], ends[i]);
    }
    EXPECT_EQ(message_array.count, 0);
    EXPECT_EQ(tips_array.count, 0);
    EXPECT_EQ(recipe_research.line_count(), 0);
    EXPECT_EQ(pop_rank.chef_count, 0);
    EXPECT_EQ(mysterious_item_array.count(), 0);
    EXPECT_EQ(loading_progress.fade_count, 1); // the picture darkens partway
    EXPECT_EQ(dialog_system.get_dialog_count(), 0);
    EXPECT_EQ(option_menu.save_allowed, 1);
    EXPECT_EQ(cur_game.in_game, 0);
    call_log.start();
    cur_game.deinit_game();
    EXPECT_TRUE(call_log.lines().empty());
}

// Ending a game clears the game's values and keeps the phase flags, the numbers of the
// campaign, scenario and difficulty and the busy state.
TEST_F(GameLoad, EndingAGameClearsExactlyTheGameValues) {
    std::vector<bool> cleared(sizeof(GameRecord), false);
    auto mark = [&](size_t from, size_t size) {
        for (size_t i = from; i < from + size; ++i)
            cleared[i] = true;
    };
    mark(3, 1);                          // game in progress
    mark(4, 1);                          // result
    mark(5, 2);                          // event number
    mark(7, 10);                         // both goal lists
    mark(17, 12);                        // length, deadline, start day
    mark(33, 2);                         // tutorial
    mark(37, 480);                       // goal history
    mark(517, 1);                        // script name's first character
    mark(778, 8);                        // script slots
    mark(786, 1);                        // reset request
    mark(787, 4);                        // bonus score
    mark(795, 3 * sizeof(TileGameSlot)); // tile-game slots

    GameRecord& record = cur_game;
    std::memset(&record, 0x5A, sizeof record);
    cur_game.in_game = 1;
    cur_game.end_cond_slot_0 = cur_game.end_cond_slot_1 = 1;
    cur_game.script_slot = cur_game.script_texts_slot = 0;
    cur_game.deinit_game();
    const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
    for (size_t i = 0; i < sizeof record; ++i) {
        SCOPED_TRACE(i);
        if (cleared[i])
            EXPECT_EQ(bytes[i], 0);
        else
            EXPECT_EQ(bytes[i], i == 3 ? 0 : 0x5A);
    }
    std::memset(&record, 0, sizeof record);
}

TEST(BoneTable, HoldsTheElevenBuiltInBones) {
    ASSERT_EQ(BONE_NAME_BUILTIN_COUNT, 11);
    for (int32_t i = 0; i < BONE_NAME_BUILTIN_COUNT; ++i)
        EXPECT_EQ(bone_name_builtin[i].id, i + 1);
    EXPECT_STREQ(bone_name_builtin[0].name, "bip01 head");
    EXPECT_STREQ(bone_name_builtin[3].name, "bip01");
    EXPECT_STREQ(bone_name_builtin[10].name, "Bone Jaw");
}
