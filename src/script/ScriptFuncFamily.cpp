/*
 * Maps the script name of each FUNC built-in to its functions and dispatches calls to them. One
 * constant table holds a name, an execute function and a poll function per built-in, and either
 * function may be null. A hash index over the table, built at the first lookup, serves execute and
 * poll, which both find the entry by the call's name, wrap the call in a ScriptCallArgs and hand
 * it on. Execute does the work of a call, and poll tells whether the call is finished. The table
 * can also be walked by position, through a count and a 1-based getter.
 */
#include "script/ScriptFuncFamily.h"

#include "core/Misc.h"
#include "script/ScriptCallArgs.h"
#include "script/ScriptCompanyBuiltins.h"
#include "script/ScriptFuncNode.h"
#include "script/ScriptGameStateFamily.h"
#include "script/ScriptInterfaceFamily.h"
#include "script/ScriptMenuBuiltins.h"
#include "script/ScriptPlaceFamily.h"
#include "script/ScriptStaffBuiltins.h"

#include <cctype>
#include <string>
#include <unordered_map>

namespace {
using namespace script_language;

// Every FUNC built-in, each family's built-ins in their own source file.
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
    {"load_floor_map", script_place::load_floor_map, nullptr},
    {"set_floor_loc", script_place::set_floor_loc, nullptr},
    {"add_item", script_place::add_item, nullptr},
    {"del_item", script_place::del_item, nullptr},
    {"add_set", script_place::add_set, nullptr},
    {"del_set", script_place::del_set, nullptr},
    {"add_unit", script_place::add_unit, nullptr},
    {"set_unit", script_place::set_unit, nullptr},
    {"set_unit_item", script_place::set_unit_item, nullptr},
    {"unset_unit_item", script_place::unset_unit_item, nullptr},
    {"set_unit_delete", script_place::set_unit_delete, nullptr},
    {"del_unit", script_place::del_unit, nullptr},
    {"set_player_unit", script_place::set_player_unit, nullptr},
    {"is_unit_sitting", script_place::is_unit_sitting, nullptr},
    {"unit_is_in_area", script_place::unit_is_in_area, nullptr},
    {"add_area", script_place::add_area, nullptr},
    {"del_area", script_place::del_area, nullptr},
    {"add_decor", script_place::add_decor, nullptr},
    {"adjust_decor", script_place::adjust_decor, nullptr},
    {"decorinfo_set_shadow", script_place::decorinfo_set_shadow, nullptr},
    {"add_light", script_place::add_light, nullptr},
    {"del_light", script_place::del_light, nullptr},
    {"add_curve_straight", script_place::add_curve_straight, nullptr},
    {"add_curve_bezier", script_place::add_curve_bezier, nullptr},
    {"del_curve", script_place::del_curve, nullptr},
    {"item_is_clicked", script_place::item_is_clicked, nullptr},
    {"unit_is_clicked", script_place::unit_is_clicked, nullptr},
    {"decor_is_clicked", script_place::decor_is_clicked, nullptr},
    {"show_unit_arrow", script_place::show_unit_arrow, nullptr},
    {"hide_unit_arrow", script_place::hide_unit_arrow, nullptr},
    {"create_subplace", script_place::create_subplace, nullptr},
    {"goto_subplace", script_place::goto_subplace, nullptr},
    {"set_script_name", script_place::set_script_name, nullptr},
    {"load_animation", script_place::load_animation, nullptr},
    {"unload_animation", script_place::unload_animation, nullptr},
    // staff, customers, visitors and inventories
    {"add_staff", script_staff::add_staff, nullptr},
    {"del_staff", script_staff::del_staff, nullptr},
    {"hide_staff", script_staff::hide_staff, nullptr},
    {"unhide_staff", script_staff::unhide_staff, nullptr},
    {"set_chef_main_character_flag", script_staff::set_chef_main_character_flag, nullptr},
    {"set_chef_recipe_course_skill", script_staff::set_chef_recipe_course_skill, nullptr},
    {"add_chef_recipe_course_skill_randomly", script_staff::add_chef_recipe_course_skill_randomly, nullptr},
    {"add_firm_recipe_course_skill", script_staff::add_firm_recipe_course_skill, nullptr},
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
    {"has_eaten_food", script_staff::has_eaten_food, nullptr},
    {"has_ordered_favorite_food", script_staff::has_ordered_favorite_food, nullptr},
    {"is_customer_status", script_staff::is_customer_status, nullptr},
    {"get_average_food_rating", script_staff::get_average_food_rating, nullptr},
    {"get_favorite_food_rating", script_staff::get_favorite_food_rating, nullptr},
    {"get_satisfaction", script_staff::get_satisfaction, nullptr},
    {"get_firm_chef_count", script_staff::get_firm_chef_count, nullptr},
    {"get_recipe_with_missing_optional_ingredient", script_staff::get_recipe_with_missing_optional_ingredient,
     nullptr},
    {"get_recipe_with_highest_rating", script_staff::get_recipe_with_highest_rating, nullptr},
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
    {"add_perform_group", script_company::add_perform_group, nullptr},
    {"get_perform_group_name", script_company::get_perform_group_name, nullptr},
    {"add_furni_supplier", script_company::add_furni_supplier, nullptr},
    {"get_furni_supplier_name", script_company::get_furni_supplier_name, nullptr},
    {"add_mysterious_item", script_company::add_mysterious_item, nullptr},
    {"add_firm", script_company::add_firm, nullptr},
    {"upgrade_firm", script_company::upgrade_firm, nullptr},
    {"set_ai_firm_script", nullptr, nullptr}, // accepted with any arguments; does nothing
    {"get_firm_recipe_id", script_company::get_firm_recipe_id, nullptr},
    {"get_firm_rating_in_star_level", script_company::get_firm_rating_in_star_level, nullptr},
    {"add_place", script_company::add_place, nullptr},
    {"del_place", script_company::del_place, nullptr},
    {"set_place_script", script_company::set_place_script, nullptr},
    {"set_place_access", script_company::set_place_access, nullptr},
    {"add_menu_dish", script_menu::add_menu_dish, nullptr},
    {"add_menu_beverage", script_menu::add_menu_beverage, nullptr},
    {"open_restaurant", script_menu::open_restaurant, nullptr},
    {"add_recipe", script_company::add_recipe, nullptr},
    {"del_recipe", script_company::del_recipe, nullptr},
    {"get_recipe_recno", script_company::get_recipe_recno, nullptr},
    {"set_recipe_name", script_company::set_recipe_name, nullptr},
    {"get_recipe_name", script_company::get_recipe_name, nullptr},
    {"get_recipe_id_name", script_company::get_recipe_id_name, nullptr},
    {"get_recipe_id_eng_name", script_company::get_recipe_id_eng_name, nullptr},
    {"get_recipe_quality", script_company::get_recipe_quality, nullptr},
    {"get_ingredient_name", script_company::get_ingredient_name, nullptr},
    {"get_missing_optional_ingredient_from_recipe",
     script_company::get_missing_optional_ingredient_from_recipe, nullptr},
    {"get_missing_optional_ingredient_names_from_recipe",
     script_company::get_missing_optional_ingredient_names_from_recipe, nullptr},
    {"add_missing_optional_ingredient_to_recipe", script_company::add_missing_optional_ingredient_to_recipe,
     nullptr},
    {"add_ingredient_to_recipe", script_company::add_ingredient_to_recipe, nullptr},
    {"add_all_ingredients_to_recipe", script_company::add_all_ingredients_to_recipe, nullptr},
    // game state, views, scenarios, contests and tile games
    {"is_game_time", script_game_state::is_game_time, nullptr},
    {"is_game_event_id", script_game_state::is_game_event_id, nullptr},
    {"set_game_event_id", script_game_state::set_game_event_id, nullptr},
    {"get_scenario_id", script_game_state::get_scenario_id, nullptr},
    {"set_game_speed", script_game_state::set_game_speed, nullptr},
    {"restore_game_speed", script_game_state::restore_game_speed, nullptr},
    {"set_view_mode", script_game_state::set_view_mode, nullptr},
    {"set_place_view_mode", script_game_state::set_place_view_mode, nullptr},
    {"exit_place_view", script_game_state::exit_place_view, nullptr},
    {"set_city_view_camera_control", script_game_state::set_city_view_camera_control, nullptr},
    {"close_city_view_interfaces", script_game_state::close_city_view_interfaces, nullptr},
    {"add_end_condition", script_game_state::add_end_condition, nullptr},
    {"set_end_condition_para", script_game_state::set_end_condition_para, nullptr},
    {"del_end_condition", script_game_state::del_end_condition, nullptr},
    {"move_end_condition", script_game_state::move_end_condition, nullptr},
    {"run_tutorial", script_game_state::run_tutorial, nullptr},
    {"is_tutorial_finished", script_game_state::is_tutorial_finished, script_game_state::poll_tutorial_finished},
    {"set_cook_cont_file_name", script_game_state::set_cook_cont_file_name, nullptr},
    {"cook_cont_has_started", script_game_state::cook_cont_has_started, nullptr},
    {"cook_cont_has_ended", script_game_state::cook_cont_has_ended, nullptr},
    {"show_cook_cont_register_interface", script_game_state::show_cook_cont_register_interface, nullptr},
    {"is_cooking_contest_recipe", script_game_state::is_cooking_contest_recipe, nullptr},
    {"clear_all_tile_game", script_game_state::clear_all_tile_game, nullptr},
    {"set_tile_game", script_game_state::set_tile_game, nullptr},
    {"start_tile_game", script_game_state::start_tile_game, nullptr},
    {"is_tile_game_finished", script_game_state::is_tile_game_finished,
     script_game_state::poll_tile_game_finished},
    // the interface, cinematics, sound and movies
    {"open_ingredients_panel", script_interface::open_ingredients_panel,
     script_interface::poll_ingredients_panel},
    {"set_ingredients_panel_buyer", script_interface::set_ingredients_panel_buyer, nullptr},
    {"open_recipe_menu", script_interface::open_recipe_menu, script_interface::poll_recipe_menu},
    {"open_customer_dialog_panel", script_interface::open_customer_dialog_panel, nullptr},
    {"close_customer_dialog_panel", script_interface::close_customer_dialog_panel, nullptr},
    {"close_customer_dialog_select_chef_panel", script_interface::close_customer_dialog_select_chef_panel,
     nullptr},
    {"get_customer_dialog_panel_chef_recno", script_interface::get_customer_dialog_panel_chef_recno, nullptr},
    {"enable_customer_dialog_panel_chef_select", script_interface::enable_customer_dialog_panel_chef_select,
     nullptr},
    {"disable_customer_dialog_panel_chef_select", script_interface::disable_customer_dialog_panel_chef_select,
     nullptr},
    {"open_cinematics", script_interface::open_cinematics, nullptr},
    {"close_cinematics", script_interface::close_cinematics, nullptr},
    {"set_cinematics_dialog", script_interface::set_cinematics_dialog, nullptr},
    {"unset_cinematics_dialog", script_interface::unset_cinematics_dialog, nullptr},
    {"set_cinematics_background_fade", script_interface::set_cinematics_background_fade,
     script_interface::poll_background_fade},
    {"set_cinematics_text_fade", script_interface::set_cinematics_text_fade,
     script_interface::poll_text_fade},
    {"set_cinematics_text_texture_name", script_interface::set_cinematics_text_texture_name, nullptr},
    {"set_cinematics_text_paragraph_text", script_interface::set_cinematics_text_paragraph_text, nullptr},
    {"set_cinematics_display_black_bars_flag", script_interface::set_cinematics_display_black_bars_flag,
     nullptr},
    {"play_music", script_interface::play_music, nullptr},
    {"play_sound", script_interface::play_sound, script_interface::poll_play_sound},
    {"stop_sound", script_interface::stop_sound, nullptr},
    {"is_sound_playing", script_interface::is_sound_playing, nullptr},
    {"play_movie", script_interface::play_movie, nullptr},
};
// Derived from the array itself, so adding or removing a table row needs no other edit. The cast
// to a signed type lets get_entry compare it with its signed index without a mixed-sign
// comparison.
constexpr int32_t ENTRY_COUNT = int32_t(sizeof ENTRIES / sizeof ENTRIES[0]);

// Gives the lookup key for a name, which makes script names case-insensitive: Add_Cash and
// ADD_CASH both become add_cash. The table's own names do not pass through here, so they must be
// written in lower case; a row with a capital letter in its name could not be found. The text must
// be a null-terminated string, not null.
std::string lower(const char* text) {
    std::string s(text);
    // The loop takes each character by reference to change it in place. The cast to unsigned char
    // is needed because tolower is undefined for negative values other than EOF, which a plain
    // char can hold for bytes above 127.
    for (char& c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The name index over the table, so that a lookup hashes the name instead of comparing it with row
// after row. It holds pointers to the rows, not copies, which stay valid because the table is a
// constant array that lives as long as the program.
const std::unordered_map<std::string, const ScriptFuncFamily::Entry*>& index() {
    // A function-local static is initialised once, when control first reaches it, and the language
    // makes this initialisation thread-safe. The lambda lets the map be filled and still be const
    // afterwards, so later lookups only read it.
    static const auto map = [] {
        std::unordered_map<std::string, const ScriptFuncFamily::Entry*> m;
        // The reference matters: with a copy, &e would be the address of the loop variable, and
        // the map would be left with dangling pointers. emplace keeps the first row when a name
        // occurs twice, so a later duplicate would be ignored without notice, though entry_count
        // and get_entry would still include it.
        for (const auto& e : ENTRIES)
            m.emplace(e.name, &e);
        return m;
    }();
    return map;
}
} // namespace

// Finds a built-in by its script name in any letter case, or gives null when the table has no such
// name. The row belongs to the table, so the caller must not free it and may keep the pointer. A
// row that is found may still lack an execute or a poll function, so callers have to test the one
// they want before calling it.
const ScriptFuncFamily::Entry* ScriptFuncFamily::find(const char* name) {
    // Bound by reference, as a plain auto would copy the whole map at each lookup.
    const auto& map = index();
    auto it = map.find(lower(name));
    return it == map.end() ? nullptr : it->second;
}

// The highest position that get_entry accepts, so a walk over the table runs from 1 up to and
// including this number.
int32_t ScriptFuncFamily::entry_count() {
    return ENTRY_COUNT;
}

// Positions count from 1: get_entry(1) is the first row, ENTRIES[0], and get_entry(entry_count())
// is the last. 0, negative numbers and anything above the count give null. The range is tested
// before the subtraction, so no address outside the array is formed. Positions follow the order of
// the rows, so inserting a row shifts those after it, and a position should not be stored as a
// lasting id.
const ScriptFuncFamily::Entry* ScriptFuncFamily::get_entry(int32_t i) {
    return i >= 1 && i <= ENTRY_COUNT ? &ENTRIES[i - 1] : nullptr;
}

// Runs the work of a call once. The name is looked up anew each time, since no row is kept in the
// call. What the built-in yields does not come back through a return value; the function can only
// pass it on through the args it is handed.
void ScriptFuncFamily::execute(ScriptFuncNode& call, uint8_t owner_kind, void* owner) {
    const Entry* e = find(call.name.text);
    // An unknown name and a row without an execute function are both passed over silently. The
    // second case is normal: wait_time has only a poll function, and set_ai_firm_script has
    // neither. The test of e must come first, as the second one dereferences it.
    if (!e || !e->execute) return;
    // The wrapper lives for this one call, so a built-in must not keep a pointer or reference to
    // it.
    ScriptCallArgs args(call, owner_kind, owner);
    e->execute(args);
}

// Tells whether a call is finished: true lets it end, false means it is still waiting. A built-in
// that has both functions, such as play_sound, does its work in execute and its waiting here,
// while wait_time depends on this step alone.
bool ScriptFuncFamily::poll(ScriptFuncNode& call, void* owner) {
    const Entry* e = find(call.name.text);
    // Without a poll function there is nothing to wait for, so the call is finished at once. An
    // unknown name gives true as well; false would leave a call waiting that nothing could ever
    // end.
    if (!e || !e->poll) return true;
    // The owner's kind is not a parameter here, so it is taken from the call, where it must have
    // been recorded before the first poll. This is a new wrapper, not the one execute used, so
    // whatever a built-in needs between polls has to be kept outside it.
    ScriptCallArgs args(call, call.owner_kind, owner);
    return e->poll(args);
}
