// The free game that the sandbox set-up starts: the calendar, the two companies, the chosen
// cities with the player's first restaurants on their start sites, the player's own chef, the
// start recipes, the capital and what the company knows and holds from the start, then the
// city view on the player's first restaurant.
#include "audio/SoundMan.h"
#include "city/Building.h"
#include "city/City.h"
#include "city/CityArray.h"
#include "city/CityMap.h"
#include "city/CityRes.h"
#include "city/MapItemRes.h"
#include "city/PlaceBuilding.h"
#include "core/DateInfo.h"
#include "core/Misc.h"
#include "firm/Firm.h"
#include "firm/FirmFileArray.h"
#include "firm/Group.h"
#include "firm/GroupArray.h"
#include "food/RandCust.h"
#include "food/RecipeArray.h"
#include "food/RecipeRes.h"
#include "food/RecipeResearch.h"
#include "game/Game.h"
#include "game/GameTime.h"
#include "interior/Floor.h"
#include "interior/FloorArray.h"
#include "interior/OccupierArray.h"
#include "interior/Place.h"
#include "item/FSuppRes.h"
#include "item/MapItem.h"
#include "item/ModelRes.h"
#include "item/MysItemArray.h"
#include "item/PerfGRes.h"
#include "people/UnitChef.h"
#include "screens/front/LoadingProgress.h"
#include "screens/front/SandBoxP.h"
#include "shell/MouseCursor.h"
#include "shell/Sys.h"
#include "tables/BuildingRes.h"
#include "tables/FirmRes.h"
#include "tables/GamePlayRes.h"
#include "tables/StaffRes.h"
#include "tables/SupplierRes.h"
#include "tables/T_RG.h"
#include "unit/Unit.h"
#include "unit/UnitAppearance.h"
#include "unit/UnitArray.h"
#include "view/CityView.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {
// Turns the choices on the set-up screen into a running game. start_game clears the previous game
// away, lets create_sandbox_world build the new one from the screen's rows and fields, then closes
// the screen and aims the camera. The order of the building steps matters: the groups come before
// the holdings and the capital, which find the player's company by its number, and the chef comes
// only once a site has been rebuilt. Firms stay only on the start sites of the city that
// start_city picks; the other firm sites of the selected cities are emptied.
constexpr int32_t SANDBOX_YEAR = 2009;
// Counted from 1 January 2009, 12000 months are 1000 years, so the deadline falls in 3009 and free
// play has in effect no end.
constexpr int32_t SANDBOX_MONTHS = 12000;
constexpr int32_t PLAYER_GROUP_TYPE = 1;
constexpr int32_t AI_GROUP_TYPE = 3;
// The number of the player's group in group_array, not its type. It holds because
// create_sandbox_world adds the player's group before the computer's; the capital, the start
// holdings and the camera search in start_game all rely on it.
constexpr int32_t PLAYER_GROUP = 1;
constexpr int8_t MUSIC_FADE_OUT_TITLE = 2;
// Used both to ask the firm for a start location and to add the unit there, so the spot found is
// one for the same kind of unit.
constexpr int32_t CHEF_UNIT = 2;
constexpr float FULL_MORALE = 100.0f;

Color rgba(uint8_t r, uint8_t g, uint8_t b) {
    Color c{};
    c.set_rgba_bytes(r, g, b, 255);
    return c;
}

// A restaurant site meant for free play: it stands in a sandbox game, alone or in scenarios too.
bool is_start_site(const MapItemFirm& site) {
    // A site with any other mode fails this test, and create_sandbox_world then removes the
    // occupier standing on it, even in the home city.
    return site.scenario_mode == MAP_ITEM_SANDBOX || site.scenario_mode == MAP_ITEM_SCENARIO_SANDBOX;
}

// The low 16 bits of object_id are the occupier's number. The result is null both when nothing
// stands on the item and when the occupier is not a firm.
Firm* firm_on(const MapItem* item) {
    Occupier* occupier = occupier_array.get(item->object_id & 0xFFFF);
    return occupier ? occupier->as_firm() : nullptr;
}

// The codes of a key of the tuning section SANDBOX, split at the commas with the blanks
// around each cut off; none for a missing key.
std::vector<std::string> sandbox_start_codes(const char* key_name) {
    std::vector<std::string> codes;
    const GamePlaySection* section = game_play_res.get_section("SANDBOX");
    const GamePlayKey* key = section ? section->get_key(key_name) : nullptr;
    if (!key) return codes;
    const std::string text = key->value;
    // With "A1 , B2" the first comma is at 3, which gives "A1", and from becomes 4. No further
    // comma is found, so the end, 7, stands in for it and gives "B2"; from is then 8, past the
    // size, and the loop stops.
    for (size_t from = 0; from <= text.size();) {
        size_t comma = text.find(',', from);
        if (comma == std::string::npos) comma = text.size();
        const size_t first = text.find_first_not_of(" \t", from);
        // An empty or blank piece has its first non-blank at or beyond the comma, or nowhere
        // (npos), so it adds no code. The test also guarantees that comma is at least 1 before 1
        // is taken from it.
        if (first < comma) codes.push_back(text.substr(first, text.find_last_not_of(" \t", comma - 1) + 1 - first));
        from = comma + 1;
    }
    return codes;
}
} // namespace

// Blue is the default, so a colour value without a case of its own also gives blue.
Color SandBoxP::company_colour(int32_t colour) {
    switch (colour) {
    case BROWN:
        return rgba(128, 64, 0);
    case RED:
        return rgba(255, 0, 0);
    case GREEN:
        return rgba(0, 255, 0);
    case YELLOW:
        return rgba(255, 255, 0);
    default:
        return rgba(0, 0, 255);
    }
}

// The computer's company is red unless the player took red, in which case it is yellow. The two
// companies therefore never share a colour.
Color SandBoxP::ai_colour(int32_t colour) {
    return colour == RED ? rgba(255, 255, 0) : rgba(255, 0, 0);
}

// The city tied to the chosen restaurant type wins, but only if the player selected it. Otherwise
// the lowest pressed row in the list decides, and 0 means that no row is pressed.
int32_t SandBoxP::start_city() const {
    const FirmInfo* type =
        restaurant_type < firm_res.rec_count ? firm_res.get_firm_info(restaurant_type) : nullptr;
    if (type && type->city && is_city_selected(type->city)) return type->city;
    for (size_t i = city_list.size(); i-- > 0;)
        if (city_list[i]->pressed) return int32_t(city_list[i]->user_word_1);
    return 0;
}

// There is no early return between begin_wait and end_wait, so the wait state and the loading
// progress are closed again on each path. The result of create_sandbox_world is not used here.
void SandBoxP::start_game() {
    cur_game.begin_wait();
    mouse_cursor.set_cursor(WAIT_CURSOR);
    loading_progress.begin(LoadingProgress::KIND_NEW_SANDBOX);
    sound_man.play_music(MUSIC_FADE_OUT_TITLE);
    sound_man.stop_all(false, true);

    cur_game.deinit_game();
    cur_game.init_game_data();
    // A new game's city cues its music at once, as the program's first game does, not when
    // the interval since the last game's cue has run out (a loaded game goes on as saved).
    city_music_cue_time = 0;
    cur_game.in_game = 1;
    // Runs before close() because it reads the screen's own rows, buttons and names.
    create_sandbox_world();
    close();
    sys.set_mode(VIEW_MODE_CITY, 1);

    bool focused = false;
    // Takes the first firm of the player's group, going through the cities by number and then
    // through each city's firms. A city number without a city is skipped, and without a player's
    // firm the default camera is used.
    for (int32_t c = 1; c <= city_array.size() && !focused; ++c) {
        City* city = city_array.get_city(c);
        for (int32_t f = 1; city && f <= city->get_firm_count() && !focused; ++f)
            if (Firm* firm = city->get_firm(f); firm && firm->group_recno == PLAYER_GROUP) {
                city_view.focus_on_occupier(firm->recno, true, false);
                focused = true;
            }
    }
    if (!focused) city_view.goto_default_camera(true);

    loading_progress.end();
    cur_game.end_wait();
}

int32_t SandBoxP::create_sandbox_world() {
    // 1: calendar, no campaign
    game_time.set_date(SANDBOX_YEAR, 1, 1);
    cur_game.campaign_id = 0;
    cur_game.scenario_id = 0;
    cur_game.game_months = SANDBOX_MONTHS;
    cur_game.deadline_day = date_info.add_months(game_time.day_no, SANDBOX_MONTHS);

    // 2, 3: the player's company, then the computer's
    const int32_t colour = selected_colour();
    char group_name[Group::NAME_LEN + 1];
    copy_cut(group_name, sizeof group_name, company_name);
    // The player's group has to be added first, since PLAYER_GROUP expects it at number 1.
    group_array.add(PLAYER_GROUP_TYPE, group_name, "", company_colour(colour));
    group_array.add(AI_GROUP_TYPE, t_rg.group_ai(1), t_rg.group_ai(0), ai_colour(colour));

    // 4, 5: the cities, the last selected row first
    const int32_t home = start_city();
    char layout_name[32 + CityInfo::NAME_LEN];
    // Creates the cities from the bottom row up, the same direction in which start_city looks for
    // its fallback. The index is tested before it is lowered, so the unsigned counter stops at row
    // 0.
    for (size_t row = city_list.size(); row-- > 0;) {
        if (!city_list[row]->pressed) continue;
        const int32_t city_res_id = int32_t(city_list[row]->user_word_1);
        City* city = city_array.get_city(city_array.create_city_by_res(city_res_id));
        if (!city || !city->city_map) continue;
        const CityInfo* info = city_res.get(city_res_id);
        // The layout name is "SandBox" followed directly by the city's name, and it selects the
        // firm file handed to rebuild_firm below.
        std::snprintf(layout_name, sizeof layout_name, "SandBox%s", info ? info->name : "");
        // Only the home city has sites rebuilt, so the first of them that succeeds gets the chef
        // and the others there get none.
        bool chef_added = false;
        for (int32_t n = 1; n <= city->city_map->node_count; ++n) {
            for (MapItem* item = city->city_map->get_node(n)->get_map_items(); item;) {
                MapItem* next = item->get_next_in_node(); // a deleted occupier may take its item along
                MapItemRecord* record = map_item_res.get(item->map_item_id);
                if (item->kind == MAP_ITEM_FIRM) {
                    MapItemFirm* site = record ? record->as_firm() : nullptr;
                    Firm* firm = firm_on(item);
                    // Three outcomes follow. A player's firm on a start site of the home city is
                    // rebuilt, a computer's firm on such a site stays as it is, and on any other
                    // firm site the occupier is deleted. The last case includes start sites in
                    // cities other than home.
                    if (site && is_start_site(*site) && city_res_id == home && firm) {
                        if (!firm->is_ai_firm()) {
                            const BuildingKind* kind = firm->kind >= 1 && firm->kind <= building_res.rec_count
                                                           ? building_res[firm->kind]
                                                           : nullptr;
                            // Looks for a building of the chosen restaurant type with the same
                            // width and height as the present one, so that it fits the ground. A
                            // firm kind outside 1 to rec_count has no known size and gives 0.
                            int32_t building = kind ? building_res.find_by_firm_kind(
                                                          restaurant_type, kind->width, kind->height)
                                                    : 0;
                            // No building of the chosen type fits the site: the site keeps its own.
                            if (!building) building = firm->kind;
                            // The number is kept because add_player_chef looks the firm up afresh
                            // after the rebuild; the firm pointer is not used past rebuild_firm.
                            const int32_t recno = firm->recno;
                            // A refused storey image leaves the site vacant: no chef goes there.
                            const bool rebuilt =
                                occupier_array.rebuild_firm(recno, building, firm->top_storey, firm->first_storey,
                                                            cuisine, misc.random_range(0, 2), restaurant_type,
                                                            company_name, 0, firm_file_array.find(layout_name));
                            // A refused rebuild leaves chef_added false, so the next start site
                            // can still receive the chef.
                            if (rebuilt && !chef_added) {
                                add_player_chef(recno);
                                city_view.set_city(city->city_id);
                                chef_added = true;
                            }
                        }
                    } else if (occupier_array.get(item->object_id & 0xFFFF)) {
                        occupier_array.del_occupier(item->object_id & 0xFFFF);
                        item->object_id = 0;
                    }
                } else if (item->kind == MAP_ITEM_PLACE_BUILDING) {
                    Occupier* occupier = occupier_array.get(item->object_id & 0xFFFF);
                    PlaceBuilding* building = occupier ? occupier->as_place_building() : nullptr;
                    // A place built for free play (alone or with the scenarios) is open to the player.
                    if (Place* place = building ? building->get_place() : nullptr)
                        place->access = building->build_type ? 1 : 0;
                }
                item = next;
            }
        }
    }

    // 6, 7: capital, what the company knows and holds, recipes, research, visitors, special
    // customers
    group_array.set_cash(PLAYER_GROUP, float(money));
    add_start_holdings();
    add_start_recipes();
    // Runs once the start recipes are in recipe_array.
    recipe_research.process();
    cur_game.create_emitter_visitors();
    return rand_cust.refresh_sandbox(1);
}

// Adds the staff record first, because the unit is created with its staff_id, and then puts the
// unit on a floor of the firm. chef_index counts from 1, so index 1 is chef_models[0]; an index
// outside the list adds no chef.
void SandBoxP::add_player_chef(int32_t occupier_recno) {
    Occupier* occupier = occupier_array.get(occupier_recno);
    Firm* firm = occupier ? occupier->as_firm() : nullptr;
    if (!firm || chef_index < 1 || chef_index > int32_t(chef_models.size())) return;
    const int32_t look_id = chef_models[size_t(chef_index - 1)];
    int32_t chef_cuisine = 0;
    // The first pressed button wins and its cuisine is its index plus 1, so button 2 gives cuisine
    // 3. With none pressed the chef takes the restaurant's cuisine.
    for (int32_t c = 1; c <= CUISINE_COUNT && !chef_cuisine; ++c)
        if (cuisine_buttons[c - 1].pressed) chef_cuisine = c;
    if (!chef_cuisine) chef_cuisine = cuisine;
    const int32_t staff_id = staff_res.add_player_chef(look_id, chef_cuisine, player_name);

    UnitAppearance look;
    look.clear();
    look.unique_model = int16_t(look_id);
    if (const UniqueModel* model = model_res.get_unique(look_id)) look.model_class = model->model_class;

    int16_t x = -1, y = -1, floor_recno = 0, room = 0;
    // Fills in the position and the floor number; when the firm offers no spot, no unit is made.
    if (!firm->get_unit_start_location(CHEF_UNIT, x, y, floor_recno, room)) return;
    Floor* floor = floor_array.get_floor(floor_recno);
    const int32_t unit_recno = floor ? floor->add_unit(CHEF_UNIT, x, y, look, staff_id, 0, 0) : 0;
    Unit* unit = unit_array.get_unit(unit_recno);
    UnitChef* chef = unit ? unit->as_chef() : nullptr;
    if (!chef) return;
    chef->is_master = 1;
    chef->set_morale(FULL_MORALE);
    // The target is set with the present value, so both start at 100 with no gap between them.
    chef->set_target_morale(FULL_MORALE);
}

// The recipes are picked by their own sandbox_start mark, not by a key of the SANDBOX section as
// the holdings are.
void SandBoxP::add_start_recipes() {
    for (int32_t id = 1; id <= recipe_res.get_count(); ++id)
        if (const RecipeInfo* recipe = recipe_res.get_recipe(id); recipe && recipe->sandbox_start)
            recipe_array.add_recipe(id, true, 0);
}

// A code that its table does not know is passed over, so one wrong entry does not stop the rest.
// Without the player's group nothing is added, including the items of MYSITEM, although that call
// does not use the group.
void SandBoxP::add_start_holdings() {
    Group* company = group_array.get(PLAYER_GROUP);
    if (!company) return;
    for (const std::string& code : sandbox_start_codes("SUPPLIER"))
        if (const int32_t n = supplier_res.find(code.c_str()); n >= 1) company->add_known_supplier(n);
    for (const std::string& code : sandbox_start_codes("FSUPPL"))
        if (const int32_t n = furni_supplier_res.find(code.c_str())) company->add_known_furni_supplier(n);
    for (const std::string& code : sandbox_start_codes("PERFGRP"))
        if (const int32_t n = perform_group_res.find(code.c_str())) company->add_known_perform_group(n);
    for (const std::string& code : sandbox_start_codes("MYSITEM"))
        mysterious_item_array.add_by_code(code.c_str(), 1);
}
