#include "script/ScriptFuncFamily.h"

#include "core/Misc.h"
#include "script/ScriptCallArgs.h"
#include "script/ScriptCompanyBuiltins.h"
#include "script/ScriptFuncNode.h"
#include "script/ScriptStaffBuiltins.h"

#include <cctype>
#include <string>
#include <unordered_map>

namespace {
using namespace script_language;

// Every FUNC built-in. The names of the place, staff, company, game-state and interface
// families are registered here and filled in by those families.
const ScriptFuncFamily::Entry ENTRIES[] = {
    // the language
    {"hello", hello, nullptr},
    {"convert_to_string", convert_to_string, nullptr},
    {"random", random, nullptr},
    {"get_time", get_time, nullptr},
    {"wait_time", nullptr, poll_wait_time},
    {"get_screen_width", get_screen_width, nullptr},
    {"get_screen_height", get_screen_height, nullptr},
    // places: floors, items, units, decor, lights, curves, areas and clicks
    {"load_floor_map", nullptr, nullptr},
    {"set_floor_loc", nullptr, nullptr},
    {"add_item", nullptr, nullptr},
    {"del_item", nullptr, nullptr},
    {"add_set", nullptr, nullptr},
    {"del_set", nullptr, nullptr},
    {"add_unit", nullptr, nullptr},
    {"set_unit", nullptr, nullptr},
    {"set_unit_item", nullptr, nullptr},
    {"unset_unit_item", nullptr, nullptr},
    {"set_unit_delete", nullptr, nullptr},
    {"del_unit", nullptr, nullptr},
    {"set_player_unit", nullptr, nullptr},
    {"is_unit_sitting", nullptr, nullptr},
    {"unit_is_in_area", nullptr, nullptr},
    {"add_area", nullptr, nullptr},
    {"del_area", nullptr, nullptr},
    {"add_decor", nullptr, nullptr},
    {"adjust_decor", nullptr, nullptr},
    {"decorinfo_set_shadow", nullptr, nullptr},
    {"add_light", nullptr, nullptr},
    {"del_light", nullptr, nullptr},
    {"add_curve_straight", nullptr, nullptr},
    {"add_curve_bezier", nullptr, nullptr},
    {"del_curve", nullptr, nullptr},
    {"item_is_clicked", nullptr, nullptr},
    {"unit_is_clicked", nullptr, nullptr},
    {"decor_is_clicked", nullptr, nullptr},
    {"show_unit_arrow", nullptr, nullptr},
    {"hide_unit_arrow", nullptr, nullptr},
    {"create_subplace", nullptr, nullptr},
    {"goto_subplace", nullptr, nullptr},
    {"set_script_name", nullptr, nullptr},
    {"load_animation", nullptr, nullptr},
    {"unload_animation", nullptr, nullptr},
    // staff, customers, visitors and inventories
    {"add_staff", nullptr, nullptr},
    {"del_staff", nullptr, nullptr},
    {"hide_staff", nullptr, nullptr},
    {"unhide_staff", nullptr, nullptr},
    {"set_chef_main_character_flag", script_staff::set_chef_main_character_flag, nullptr},
    {"set_chef_recipe_course_skill", nullptr, nullptr},
    {"add_chef_recipe_course_skill_randomly", nullptr, nullptr},
    {"add_firm_recipe_course_skill", nullptr, nullptr},
    {"set_staff_reputation", script_staff::set_staff_reputation, nullptr},
    {"get_staff_reputation", script_staff::get_staff_reputation, nullptr},
    {"set_staff_salary", script_staff::set_staff_salary, nullptr},
    {"set_staff_morale", script_staff::set_staff_morale, nullptr},
    {"modify_celebrity_rating", script_staff::modify_celebrity_rating, nullptr},
    {"modify_celebrity_rating_multi", script_staff::modify_celebrity_rating_multi, nullptr},
    {"get_main_character_recno", script_staff::get_main_character_recno, nullptr},
    {"get_staff_recno", script_staff::get_staff_recno, nullptr},
    {"get_customer_recno", script_staff::get_customer_recno, nullptr},
    {"get_visitor_recno", script_staff::get_visitor_recno, nullptr},
    {"visitor_exists", script_staff::visitor_exists, nullptr},
    {"get_unit_name", script_staff::get_unit_name, nullptr},
    {"add_special_customer", script_staff::add_special_customer, nullptr},
    {"set_visitor_favorite_recipe", script_staff::set_visitor_favorite_recipe, nullptr},
    {"set_unit_customer_script", script_staff::set_unit_customer_script, nullptr},
    {"set_visitor_script", script_staff::set_visitor_script, nullptr},
    {"has_eaten_food", nullptr, nullptr},
    {"has_ordered_favorite_food", nullptr, nullptr},
    {"is_customer_status", script_staff::is_customer_status, nullptr},
    {"get_average_food_rating", nullptr, nullptr},
    {"get_favorite_food_rating", nullptr, nullptr},
    {"get_satisfaction", nullptr, nullptr},
    {"get_firm_chef_count", nullptr, nullptr},
    {"get_recipe_with_missing_optional_ingredient", nullptr, nullptr},
    {"get_recipe_with_highest_rating", nullptr, nullptr},
    {"get_recipe_worth", script_staff::get_recipe_worth, nullptr},
    {"add_inventory", script_staff::add_inventory, nullptr},
    {"del_inventory", script_staff::del_inventory, nullptr},
    {"use_inventory", script_staff::use_inventory, nullptr},
    {"count_inventory", script_staff::count_inventory, nullptr},
    // the company, restaurants, places and recipes
    {"add_cash", script_company::add_cash, nullptr},
    {"set_cash", script_company::set_cash, nullptr},
    {"get_cash", script_company::get_cash, nullptr},
    {"set_credit_limit", script_company::set_credit_limit, nullptr},
    {"set_interest_rate", script_company::set_interest_rate, nullptr},
    {"set_company_name", script_company::set_company_name, nullptr},
    {"set_training_multiplier", script_company::set_training_multiplier, nullptr},
    {"set_enable_all_upgrade_item_flag", script_company::set_enable_all_upgrade_item_flag, nullptr},
    {"add_award", script_company::add_award, nullptr},
    {"has_award", script_company::has_award, nullptr},
    {"add_supplier", script_company::add_supplier, nullptr},
    {"get_supplier_name", script_company::get_supplier_name, nullptr},
    {"add_perform_group", nullptr, nullptr},
    {"get_perform_group_name", nullptr, nullptr},
    {"add_furni_supplier", nullptr, nullptr},
    {"get_furni_supplier_name", nullptr, nullptr},
    {"add_mysterious_item", nullptr, nullptr},
    {"add_firm", script_company::add_firm, nullptr},
    {"upgrade_firm", script_company::upgrade_firm, nullptr},
    {"set_ai_firm_script", nullptr, nullptr},
    {"get_firm_recipe_id", script_company::get_firm_recipe_id, nullptr},
    {"get_firm_rating_in_star_level", script_company::get_firm_rating_in_star_level, nullptr},
    {"add_place", nullptr, nullptr},
    {"del_place", nullptr, nullptr},
    {"set_place_script", script_company::set_place_script, nullptr},
    {"set_place_access", script_company::set_place_access, nullptr},
    {"add_recipe", script_company::add_recipe, nullptr},
    {"del_recipe", nullptr, nullptr},
    {"get_recipe_recno", script_company::get_recipe_recno, nullptr},
    {"set_recipe_name", nullptr, nullptr},
    {"get_recipe_name", nullptr, nullptr},
    {"get_recipe_id_name", script_company::get_recipe_id_name, nullptr},
    {"get_recipe_id_eng_name", script_company::get_recipe_id_eng_name, nullptr},
    {"get_recipe_quality", script_company::get_recipe_quality, nullptr},
    {"get_ingredient_name", script_company::get_ingredient_name, nullptr},
    {"get_missing_optional_ingredient_from_recipe",
     script_company::get_missing_optional_ingredient_from_recipe, nullptr},
    {"get_missing_optional_ingredient_names_from_recipe", nullptr, nullptr},
    {"add_missing_optional_ingredient_to_recipe", script_company::add_missing_optional_ingredient_to_recipe,
     nullptr},
    {"add_ingredient_to_recipe", script_company::add_ingredient_to_recipe, nullptr},
    {"add_all_ingredients_to_recipe", script_company::add_all_ingredients_to_recipe, nullptr},
    // game state, views, scenarios, contests and tile games
    {"is_game_time", nullptr, nullptr},
    {"is_game_event_id", nullptr, nullptr},
    {"set_game_event_id", nullptr, nullptr},
    {"get_scenario_id", nullptr, nullptr},
    {"set_game_speed", nullptr, nullptr},
    {"restore_game_speed", nullptr, nullptr},
    {"set_view_mode", nullptr, nullptr},
    {"set_place_view_mode", nullptr, nullptr},
    {"exit_place_view", nullptr, nullptr},
    {"set_city_view_camera_control", nullptr, nullptr},
    {"close_city_view_interfaces", nullptr, nullptr},
    {"add_end_condition", nullptr, nullptr},
    {"set_end_condition_para", nullptr, nullptr},
    {"del_end_condition", nullptr, nullptr},
    {"move_end_condition", nullptr, nullptr},
    {"run_tutorial", nullptr, nullptr},
    {"set_cook_cont_file_name", nullptr, nullptr},
    {"cook_cont_has_started", nullptr, nullptr},
    {"cook_cont_has_ended", nullptr, nullptr},
    {"show_cook_cont_register_interface", nullptr, nullptr},
    {"is_cooking_contest_recipe", nullptr, nullptr},
    {"clear_all_tile_game", nullptr, nullptr},
    {"set_tile_game", nullptr, nullptr},
    {"start_tile_game", nullptr, nullptr},
    {"is_tile_game_finished", nullptr, nullptr},
    // the interface, cinematics, sound and movies
    {"open_ingredients_panel", nullptr, nullptr},
    {"set_ingredients_panel_buyer", nullptr, nullptr},
    {"open_recipe_menu", nullptr, nullptr},
    {"open_customer_dialog_panel", nullptr, nullptr},
    {"close_customer_dialog_panel", nullptr, nullptr},
    {"close_customer_dialog_select_chef_panel", nullptr, nullptr},
    {"get_customer_dialog_panel_chef_recno", nullptr, nullptr},
    {"enable_customer_dialog_panel_chef_select", nullptr, nullptr},
    {"disable_customer_dialog_panel_chef_select", nullptr, nullptr},
    {"open_cinematics", nullptr, nullptr},
    {"close_cinematics", nullptr, nullptr},
    {"set_cinematics_dialog", nullptr, nullptr},
    {"unset_cinematics_dialog", nullptr, nullptr},
    {"set_cinematics_background_fade", nullptr, nullptr},
    {"set_cinematics_text_fade", nullptr, nullptr},
    {"set_cinematics_text_texture_name", nullptr, nullptr},
    {"set_cinematics_text_paragraph_text", nullptr, nullptr},
    {"set_cinematics_display_black_bars_flag", nullptr, nullptr},
    {"play_music", nullptr, nullptr},
    {"play_sound", nullptr, nullptr},
    {"stop_sound", nullptr, nullptr},
    {"is_sound_playing", nullptr, nullptr},
    {"play_movie", nullptr, nullptr},
};
constexpr int32_t ENTRY_COUNT = int32_t(sizeof ENTRIES / sizeof ENTRIES[0]);

std::string lower(const char* text) {
    std::string s(text);
    for (char& c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

const std::unordered_map<std::string, const ScriptFuncFamily::Entry*>& index() {
    static const auto map = [] {
        std::unordered_map<std::string, const ScriptFuncFamily::Entry*> m;
        for (const auto& e : ENTRIES)
            m.emplace(e.name, &e);
        return m;
    }();
    return map;
}
} // namespace

const ScriptFuncFamily::Entry* ScriptFuncFamily::find(const char* name) {
    const auto& map = index();
    auto it = map.find(lower(name));
    return it == map.end() ? nullptr : it->second;
}

int32_t ScriptFuncFamily::entry_count() {
    return ENTRY_COUNT;
}

const ScriptFuncFamily::Entry* ScriptFuncFamily::get_entry(int32_t i) {
    return i >= 1 && i <= ENTRY_COUNT ? &ENTRIES[i - 1] : nullptr;
}

void ScriptFuncFamily::execute(ScriptFuncNode& call, uint8_t owner_kind, void* owner) {
    const Entry* e = find(call.name.text);
    if (!e || !e->execute) return;
    ScriptCallArgs args(call, owner_kind, owner);
    e->execute(args);
}

bool ScriptFuncFamily::poll(ScriptFuncNode& call, void* owner) {
    const Entry* e = find(call.name.text);
    if (!e || !e->poll) return true;
    ScriptCallArgs args(call, call.owner_kind, owner);
    return e->poll(args);
}
