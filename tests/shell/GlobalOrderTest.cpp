// The definition list of the global objects against the game's order of construction: every
// object of the order that exists stands at its place, pairs of one class together, and every
// other global is marked as one of our own.
#include "shell/GlobalNames.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {
// The whole order, objects not built yet included, under the names the code gives them.
const char* const CONSTRUCTION_ORDER[] = {
    // core and engine objects
    "mem", "error_report", "misc", "misc_alt", "game_time", "sys3d", "vga_display", "vga_buf", "vga_buf_back",
    "texture_manager", "async_file_man", "main_scene", "light_sys", "message_queue", "game_event_sys",
    "main_view", "view_2d", "msg_box", "input_device", "mouse_cursor", "help", "video_player", "screen_fader",
    "game_set",
    // the fonts
    "font_futura_12_bold_outline", "font_futura_14_bold", "font_cc_large", "font_verdana_10",
    "font_verdana_10_bold", "font_verdana10_reg_outline", "font_verdana10_bold_outline",
    "font_verdana10_reg_outline_shadow", "font_verdana10_bold_outline_shadow", "font_verdana_12",
    "font_verdana_12_bold", "font_verdana12_bold_outline", "font_verdana12_bold_outline_shadow",
    "font_zapf_chancery_20", "font_poster_bodoni_20", "font_impact_20", "font_blacklight_20",
    "font_baker_signet_14", "font_square721_14", "font_glass_gauge_14", "font_futura_xblk_12",
    "font_futura_xblk_20",
    // the text tables
    "t_basic", "t_ckcont", "t_mess", "t_rg", "t_inter", "t_gameop", "t_help", "t_help2", "t_help3",
    "t_idetail", "t_pdetail", "t_chefin", "t_botbar", "t_recipe", "t_sandb", "t_custin", "t_advent",
    "t_progre", "t_error", "t_restin", "t_chefas", "t_cust4", "t_winlos", "t_tipsin", "t_new", "t_new2",
    "t_tgame",
    // dialogue, pop-up windows and the first tables
    "dialog_system", "rt_popup_window", "rt_popup_window_2", "economy_index", "game_play_res",
    "bone_name_res", "animation_res", "item_res", "item_set_res", "mysterious_item_res", "map_item_res",
    "building_res", "place_res",
    // the bitmap sets
    "lens_flare_res", "recipe_menu_res", "recipe_preview_res", "ingredient_preview_res", "popup_win_res",
    "food_menu_res", "game_option_res", "beverage_panel_res", "chef_assignment_res", "supplier_panel_res",
    "sand_box_panel_res", "progress_res", "offer_favor_food_panel_res", "customer_dialog_res",
    "customer_select_chef_res", "credits_screen_res", "demo_screen_res", "main_menu_res",
    "select_campaign_panel_res", "top_bar_res", "bottom_bar_res", "chef_panel_res", "chef_hire_list_res",
    "customer_panel_res", "restaurant_panel_res", "mini_map_res", "adventure_panel_res", "chef_face_res",
    "chef_face_small_res", "chef_portrait_res", "interior_panel_res", "win_lose_screen_res",
    "end_of_month_report_res", "option_menu_res", "beverage_preview_res", "close_panel_res", "tips_panel_res",
    "building_resturant_build_detail_res", "building_resturant_franchise_res",
    "building_resturant_independent_res", "building_resturant_rename_rt_res", "buy_ingredients_panel_res",
    "upgrade_exterior_panel_res", "message_panel_res", "tutorial_panel_res", "item_detail_panel_res",
    "report_panel_res", "report_management_res", "report_list_res", "report_report_res", "report_goal_res",
    "performance_panel_res", "game_option_ex_res", "dialog_system_res", "place_view_bmp_res",
    "cook_cont_step1_res", "cook_cont_cs_res", "cook_cont_score_res", "cook_cont_winlose_res",
    "cook_cont_winlose_chef_res", "cook_cont_minigame1_res", "cook_cont_minigame2_res",
    "cook_cont_minigame3_res", "cook_cont_minigame4_res", "cook_cont_minigame5_res", "tile_game_res",
    "mysterious_item_preview_res",
    // the remaining tables
    "ingred_res", "recipe_res", "beverage_res", "unit_res", "uniform_res", "model_res", "model_head_body_res",
    "car_res", "road_res", "road_res_2", "floor_texture_res", "wall_texture_res", "land_tex_res", "room_res",
    "street_light_res", "traffic_light_res", "decor_info_array", "s_date_res", "staff_res", "country_res",
    "city_res", "opinion_res", "supplier_res", "furni_res", "furni_supplier_res", "road_name_res",
    "place_name_res", "restaurant_name_res", "cust_anim_res", "building_name_res", "firm_res",
    "firm_name_res", "shadow_res", "firm_upgrade_item_res", "message_res", "end_cond_res", "campaign_res",
    "unit_name_res", "award_res", "cook_cont_name_res", "cook_cont_comp_name_res", "sound_res",
    "dialog_text_res", "tips_res", "perform_group_res", "tableware_res", "food_menu_bg_res", "script_res",
    "advent_unit_res", "game_file_array", "city_file_array", "firm_file_array",
    // the arrays of live objects
    "ingredient_array", "recipe_array", "recipe_research", "inventory_array", "visitor_array",
    "food_menu_array", "food_order_array", "item_array", "map_item_array", "city_array", "walker_array",
    "car_array", "floor_array", "curve_array", "city_box_array", "water_array", "franchise_array",
    "firm_array", "group_array", "occupier_array", "road_occupier_array", "unit_array", "room_array",
    "land_tex_array", "street_light_array", "traffic_light_array", "decor_array", "opinion_array",
    "upgrade_item_array", "walker_emitter_array", "food_lift_array", "message_array", "award_array",
    "tips_array", "perform_group_array", "campaign_var_array", "mysterious_item_array",
    // the interface screens and editor menus
    "main_menu", "select_campaign_panel", "cinematics_panel", "food_menu_interface", "recipe_menu_interface",
    "beverage_panel", "city_edit_menu", "place_edit_menu", "game_option_menu", "game_option_ex",
    "chef_assignment_panel", "supplier_panel", "debug_menu", "debug_hooks", "sand_box_panel",
    "offer_favor_food_panel", "customer_dialog_panel", "customer_dialog_select_chef_panel", "top_menu_bar",
    "bot_menu_bar", "chef_panel", "customer_panel", "performance_panel", "restaurant_panel",
    "adventure_panel", "mini_map", "end_of_month_report", "recipe_research_report", "option_menu",
    "close_firm_panel", "tips_panel", "interior_panel", "win_lose_screen", "credits_screen", "demo_screen",
    "buy_ingredients_panel", "building_resturant_building_detail_panel", "building_resturant_franchise_panel",
    "building_resturant_independent_panel", "building_resturant_rename_panel", "upgrade_exterior_panel",
    "message_panel", "tutorial_panel", "item_detail_panel", "perf_detail_panel", "report_panel",
    "report_management_panel", "report_list_panel", "report_report_panel", "report_goal_panel",
    "cook_cont_reg_panel", "cook_cont_cs_panel", "cook_cont_score_broad", "cook_cont_win_lose_panel",
    "cc_mini_game1_panel", "cc_mini_game2_panel", "cc_mini_game3_panel", "cc_mini_game4_panel",
    "cc_mini_game5_panel", "tile_game_panel", "tile_game_win_lose_panel",
    // the game, the views and the remaining engine objects
    "tile_game", "performance_stage", "city_view", "place_view", "cpu_usage", "mem_usage", "path_finder",
    "cur_game", "tutorial_state", "pop_rank", "rand_cust", "model_dir", "texture_control_res",
    "texture_transform_res", "texture_effect_res", "hdr_effect", "shadow_map_support", "texture_dir",
    "physics_world", "mesh_region_table", "particle_emitter_manager", "particle_emitter_res",
    "item_preview_array", "music_player", "sound_man", "sys", "sound3d", "audio", "crash_reporter",
    "firm_candidate_list", "anim_lock_list"};

// Objects of one class that are defined one right after the other.
const std::pair<const char*, const char*> PAIRS[] = {{"misc", "misc_alt"},
                                                     {"vga_buf", "vga_buf_back"},
                                                     {"rt_popup_window", "rt_popup_window_2"},
                                                     {"occupier_array", "road_occupier_array"},
                                                     {"city_edit_menu", "place_edit_menu"}};

// Copies the global array into a vector in its own order, with our own objects included, so an
// index here is an index in global_names. A count of zero gives an empty vector. Both tests take
// their list from here.
std::vector<GlobalName> defined() {
    return std::vector<GlobalName>(global_names, global_names + global_name_count);
}
} // namespace

// Walks the definition list once and compares each object's rank in CONSTRUCTION_ORDER with that
// of the ordered object before it. Only relative order counts: ranks 0, 2, 7 pass, so an object of
// the order that isn't built yet leaves a gap and no failure. The checks inside the loop don't
// stop the test, so one run reports every misplaced name.
TEST(GlobalOrder, EveryObjectOfTheOrderStandsAtItsPlace) {
    // Maps a name to its index in the order. The std::string key makes lookups compare text; the
    // two lists hold separate literals, whose addresses need not match.
    std::map<std::string, int> rank;
    // The map's size before the insertion is the next rank: "mem" gets 0, "error_report" 1, "misc"
    // 2. emplace refuses a name already present, and the assertion then ends the test, since a
    // name with two places has no single rank to compare against.
    for (const char* name : CONSTRUCTION_ORDER)
        ASSERT_TRUE(rank.emplace(name, int(rank.size())).second) << name << " twice in the order";

    std::set<std::string> seen;
    // One below the lowest rank, so the first ordered object passes the comparison even at rank 0.
    int previous_rank = -1;
    // Used only in the failure message, to name the neighbour that the misplaced object follows.
    std::string previous = "(start)";
    // The temporary vector lives until the loop ends, so the references into it stay valid.
    for (const GlobalName& g : defined()) {
        // Checked before our own objects are skipped, so a repeated name is caught among them too.
        // A repeated object of the order can also fail the rank check: directly after itself its
        // rank is equal, not greater.
        EXPECT_TRUE(seen.insert(g.name).second) << g.name << " defined twice";
        const auto at = rank.find(g.name);
        // One of our own objects has no rank. It may stand between any two objects of the order,
        // and skipping it leaves previous_rank alone, so the objects on either side are still
        // compared with each other.
        if (g.ours) {
            EXPECT_EQ(at, rank.end()) << g.name << " is an object of the order, not one of ours";
            continue;
        }
        // A global has to be in exactly one camp: listed in the order or marked as ours. An
        // unmarked, unlisted name fails here, and the continue keeps the end iterator from being
        // dereferenced below.
        if (at == rank.end()) {
            ADD_FAILURE() << g.name << " is no object of the order: mark it as one of ours";
            continue;
        }
        EXPECT_GT(at->second, previous_rank) << g.name << " stands after " << previous;
        // Updated even after a failure, so each object is measured against its direct predecessor.
        // With ranks 0, 5, 3, 4 only the 3 is reported; keeping the highest rank seen would report
        // the 4 as well.
        previous_rank = at->second;
        previous = g.name;
    }
    // The memory manager is first (and so destroyed last).
    ASSERT_GT(global_name_count, 0);
    // The loop alone would accept a list without "mem", or one with an object of ours ahead of it,
    // so the first entry is checked by name. The assertion above keeps index 0 within the array.
    EXPECT_STREQ(global_names[0].name, "mem");
}

// Stricter than the order test, which lets one of our own objects stand between the two halves of
// a pair. Here the second must take the very next index: with "misc" at 2, "misc_alt" has to be at
// 3.
TEST(GlobalOrder, ObjectsOfOneClassStandTogether) {
    const std::vector<GlobalName> all = defined();
    // Finds a name's index by linear search, or gives -1 when it is not defined. Building a
    // std::string on one side makes the comparison one of characters, not of pointers.
    auto position = [&](const char* name) {
        for (size_t i = 0; i < all.size(); ++i)
            if (all[i].name == std::string(name)) return int(i);
        return -1;
    };
    for (const auto& [first, second] : PAIRS) {
        // Adds the pair's first name to a failure message, which would otherwise show only two
        // indices.
        SCOPED_TRACE(first);
        const int a = position(first), b = position(second);
        // A name in PAIRS must be spelled exactly as in the definition list: an unknown name gives
        // -1 and its pair is skipped without a failure.
        if (a < 0 || b < 0) continue; // a pair is checked once both exist
        // Checks direction as well as distance: the second object right before the first fails
        // too.
        EXPECT_EQ(b, a + 1);
    }
}
