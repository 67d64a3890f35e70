// Starting games: the default game behind the title menu, a campaign scenario from its
// record, the groups, cities, recipes and visitors a start makes, and the small queries the
// screens ask of the game (stars, the campaigns' feature gates), and the developer test scene.
#include "city/City.h"
#include "city/CityArray.h"
#include "core/DateInfo.h"
#include "core/Misc.h"
#include "firm/Firm.h"
#include "firm/FirmArray.h"
#include "firm/FirmFileArray.h"
#include "firm/Group.h"
#include "firm/GroupArray.h"
#include "food/IngreRes.h"
#include "food/RandCust.h"
#include "food/RecipeArray.h"
#include "food/RecipeRes.h"
#include "food/RecipeResearch.h"
#include "game/CampaignRes.h"
#include "game/EconomyIndex.h"
#include "game/Game.h"
#include "game/GameTime.h"
#include "interior/Place.h"
#include "mesh/ModelFile.h"
#include "people/PerformGroupStart.h"
#include "render/Light.h"
#include "scene/Scene.h"
#include "scene/Sector.h"
#include "scene/SkyBox.h"
#include "scene/View3D.h"
#include "screens/front/LoadingProgress.h"
#include "screens/front/MainMenu.h"
#include "screens/hud/BotBar.h"
#include "shell/GameOption.h"
#include "unit/Unit.h"
#include "unit/UnitArray.h"
#include "shell/Sys.h"
#include "tables/AnimationRes.h"
#include "tables/EndCondRes.h"
#include "tables/GamePlayRes.h"
#include "tables/PlaceNameRes.h"
#include "tables/RestaurantNameRes.h"
#include "tables/StaffRes.h"
#include "tables/T_RG.h"
#include "tables/TuningValue.h"
#include "traffic/Visitor.h"
#include "traffic/VisitorArray.h"
#include "traffic/WalkerEmitter.h"
#include "view/CityView.h"
#include "view/PlaceView.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {
constexpr int32_t START_YEAR = 2002;
constexpr int32_t SHORTEST_GAME = 12; // months
constexpr int32_t LONGEST_GAME = 60;
constexpr float DEFAULT_SCORE_TARGET = 1997.0f;
constexpr int32_t GAME_SCORE_RECORD = 1;
constexpr int32_t MENU_MAPS = 3;
constexpr int32_t MENU_VIEW_DISTANCE = 16385;
constexpr uint8_t MENU_FIRM_BYTE = 100;
constexpr int32_t PLAYER_GROUP = 1;
constexpr int32_t AI_GROUP = 3;
constexpr int32_t START_RECIPE_TYPE = 1;
constexpr int32_t INGREDIENT_AMOUNT_SCALE = 20;
constexpr float STAFF_LISTING_MINUTE = -1440.0f;
constexpr int32_t CAMPAIGN_1 = 1;
constexpr int32_t CAMPAIGN_2 = 2;

std::string trim(const std::string& s) {
    const size_t begin = s.find_first_not_of(' ');
    if (begin == std::string::npos) return {};
    return s.substr(begin, s.find_last_not_of(' ') - begin + 1);
}

// The parts of a text separated by commas, each trimmed.
std::vector<std::string> comma_parts(const std::string& text) {
    std::vector<std::string> parts;
    size_t from = 0;
    for (;;) {
        const size_t comma = text.find(',', from);
        parts.push_back(
            trim(text.substr(from, comma == std::string::npos ? std::string::npos : comma - from)));
        if (comma == std::string::npos) return parts;
        from = comma + 1;
    }
}

void set_length(Game& game, int32_t months) {
    game.game_months = months;
    game.deadline_day = date_info.add_months(game_time.day_no, months);
}

void add_goals(Game& game, int32_t list, const std::vector<ScenarioGoal>& goals) {
    for (const ScenarioGoal& goal : goals) {
        float current = 0;
        if (goal.growth > 0) {
            EndCond probe{};
            probe.set(goal.kind, 0, 0, 0, goal.restaurant);
            current = std::max(probe.evaluate(EndCond::LAST_MONTH), 0.0f);
        }
        game.add_end_cond(goal.kind, list, goal.target + goal.growth * current, 0, goal.points,
                          goal.restaurant);
    }
}

// The last firm bearing that restaurant name number, or null.
Firm* find_firm_by_name(int32_t name_id) {
    for (int32_t i = firm_array.size(); i >= 1; --i)
        if (Firm* firm = firm_array.get_firm(i); firm && firm->name_id == name_id) return firm;
    return nullptr;
}
} // namespace

void Game::new_game() {
    init_game_data();
    game_time.set_date(START_YEAR, 1, 1);
    set_length(*this, misc.random_range(SHORTEST_GAME, LONGEST_GAME));
    add_end_cond(GAME_SCORE_RECORD, 0, DEFAULT_SCORE_TARGET, 0, 0, 0);
    create_groups();
    progress("Creating cities");
    create_menu_cities();
    progress("");
    add_start_recipes();
    create_emitter_visitors();
    start_hook1();
    start_hook2();
}

void Game::create_groups() {
    Color colour{};
    colour.set_rgba_bytes(255, 128, 0, 255);
    group_array.add(PLAYER_GROUP, t_rg.group_p(1), t_rg.group_p(0), colour);
    colour.set_rgba_bytes(0, 0, 255, 255);
    group_array.add(AI_GROUP, t_rg.group_ai(1), t_rg.group_ai(0), colour);
}

void Game::create_menu_cities() {
    char key[24];
    std::snprintf(key, sizeof key, "mapName%d", 1 + misc.random(MENU_MAPS));
    const std::string map_name = tuning_value("MAINMENU", key);
    const int32_t city_count = tuning_whole("MAINMENU", "numCity");
    int32_t first_id = 0;
    for (int32_t n = 0; n < city_count; ++n) {
        const int32_t id = city_array.create_city(map_name.c_str());
        if (!first_id && city_array.get_city(id)) first_id = id;
    }
    City* first = city_array.get_city(first_id);
    // The title menu's city draws with its own distance; the menu puts these back on close.
    main_menu.saved_view_distance = int16_t(game_option.draw_distance);
    main_menu.saved_view_byte = game_option.field_23;
    game_option.draw_distance = MENU_VIEW_DISTANCE;
    game_option.field_23 = 0;
    city_view.set_city(int16_t(first_id));
    if (!first) return;
    for (int32_t f = 1; f <= first->get_firm_count(); ++f)
        if (Firm* firm = first->get_firm(f)) {
            firm->menu_city_byte = MENU_FIRM_BYTE;
            firm->add_default_upgrades();
        }
}

// Recipes of the first cuisine type, and those whose model lies in the recipe models' folder.
void Game::add_start_recipes() {
    for (int32_t id = 1; id <= recipe_res.get_count(); ++id) {
        const RecipeInfo* recipe = recipe_res.get_recipe(id);
        char path[320];
        std::snprintf(path, sizeof path, "%s%s.smo", "MODEL\\INTERIOR\\RECIPE\\",
                      (std::string(recipe->model_name()) + "-H").c_str());
        if (recipe->find_type(START_RECIPE_TYPE) || misc.is_file_exist(path))
            recipe_array.add_recipe(id, 1, 0);
    }
}

int32_t Game::create_emitter_visitors() {
    int32_t made = 0;
    for (int32_t c = city_array.size(); c >= 1; --c) {
        City* city = city_array.get_city(c);
        if (!city) continue;
        for (int32_t e = city->get_walker_emitter_count(); e >= 1; --e) {
            const WalkerEmitter* emitter = city->get_walker_emitter(e);
            if (!emitter || emitter->kind != WalkerEmitter::RESIDENTIAL) continue;
            for (int32_t v = emitter->get_population_share(); v > 0; --v, ++made) {
                Visitor* visitor = visitor_array.get(visitor_array.add(city->city_id));
                visitor->home_emitter_id = emitter->id;
                visitor->enter_emitter(emitter->id);
                const int32_t id = int32_t(visitor->id);
                city->visitor_ids.add(&id);
            }
        }
    }
    return made;
}

// The current scenario of the current campaign, in its fifteen steps; a start without one
// does nothing.
void Game::start_scenario() {
    const ScenarioInfo* r = campaign_res.get_cur_scenario();
    if (!r) return;
    // 1, 2, 3: date and time, length, script
    if (r->start_year != ScenarioInfo::KEEP_DATE) {
        game_time.set_date(r->start_year, r->start_month, r->start_day);
        game_time.minutes = float(r->start_hour * 60 + r->start_minute);
    }
    set_length(*this, r->months);
    set_script_file(r->script_file.c_str());
    game_event_id = 0;
    // 4: cities, without their sandbox-only buildings
    for (const std::string& file : r->cities)
        if (City* city = city_array.get_city(city_array.create_city(file.c_str())))
            city->remove_sandbox_buildings();
    // 5: places, searched from the last city
    for (const ScenarioEntry& entry : r->places) {
        const int32_t name_id = place_name_res.find(entry.key.c_str());
        Place* place = nullptr;
        for (int32_t c = city_array.size(); c >= 1 && !place; --c)
            if (City* city = city_array.get_city(c)) place = city->find_place(name_id);
        if (!place) continue;
        const size_t comma = entry.value.find(',');
        place->clear();
        place->set_script(trim(entry.value.substr(0, comma)).c_str());
        place->set_contest_name(comma == std::string::npos ? ""
                                                           : trim(entry.value.substr(comma + 1)).c_str());
        place->set_active();
    }
    // 6: restaurant layouts
    for (const ScenarioEntry& entry : r->restaurants) {
        Firm* firm = find_firm_by_name(restaurant_name_res.find(entry.key.c_str()));
        const int32_t layout = firm_file_array.find(entry.value.c_str());
        if (firm && layout) firm->apply_layout(layout);
        // A stage among the furnishings starts the game with a group playing on it.
        if (firm) hire_start_performers(firm);
    }
    // 7: recipes with their ingredient amounts, then one research step
    for (const ScenarioEntry& entry : r->recipes) {
        const int32_t id = recipe_res.find_recipe(entry.key.c_str());
        const RecipeInfo* recipe = recipe_res.get_recipe(id);
        if (!recipe) continue;
        const int32_t position = recipe_array.add_recipe(id, 0, 0);
        if (entry.value.empty()) continue;
        const std::vector<std::string> parts = comma_parts(entry.value);
        for (size_t p = 0; p + 1 < parts.size(); p += 2) {
            const int32_t slot = recipe->find_ingredient(ingred_res.find_code(parts[p].c_str()));
            if (!slot) continue;
            // In 64 bits: an amount above 107,374,182 would overflow before the clamp.
            const int64_t amount = std::clamp<int64_t>(
                int64_t(tuning_whole(parts[p + 1].c_str())) * INGREDIENT_AMOUNT_SCALE, 0, 255);
            recipe_array.set_ingredient_amount(position, slot, uint8_t(amount));
        }
    }
    recipe_research.process();
    // 8: start views
    for (const ScenarioEntry& view : r->views) {
        if (view.key == "City") {
            sys.set_mode(VIEW_MODE_CITY, 0);
            city_view.set_city_by_name(view.value.c_str());
            city_view.goto_default_camera(true);
        } else if (view.key == "Place") {
            place_view.enter_place_by_name(view.value.c_str());
            sys.set_mode(VIEW_MODE_PLACE, 0);
            city_view.set_city(city_view.city_index);
        } else if (view.key == "Restaurant") {
            sys.set_mode(VIEW_MODE_CITY, 0);
            city_view.focus_on_occupier(city_view.select_firm_by_name(view.value.c_str(), 1), true, false);
        }
    }
    // 9: goals, with their growth over last month's value
    free_end_conds();
    add_goals(*this, 0, r->goals[0]);
    add_goals(*this, 1, r->goals[1]);
    // 10 to 15
    start_day = game_time.day_no;
    rand_cust.start_scenario();
    for (int32_t n = 1; n <= group_array.size(); ++n)
        if (Group* group = group_array.get(n)) {
            group->scenario_credit = 0;
            group->interest_rate = economy_index.rate;
        }
    bot_menu_bar.set_game_speed(1, 0);
    for (int32_t i = 1; i <= firm_array.size(); ++i)
        if (Firm* firm = firm_array.get_firm(i); firm && !firm->is_ai_firm()) firm->goal_customer_count = 0;
    staff_res.set_generated_listing_minute(STAFF_LISTING_MINUTE);
}

int32_t Game::add_campaign_completion() {
    return ++game_option.completed_campaigns;
}

float Game::get_star_rating(float value, bool& half) {
    const float stars = float(int32_t(value * 10 / 100)) / 2;
    half = stars - float(int32_t(stars)) >= 0.5f;
    return stars;
}

bool Game::is_not_campaign1() const {
    return campaign_id != CAMPAIGN_1;
}

bool Game::is_past_campaign2_scenario4() const {
    return !(campaign_id == CAMPAIGN_1 || (campaign_id == CAMPAIGN_2 && scenario_id < 5));
}

bool Game::is_campaign2_after_scenario2() const {
    return campaign_id == CAMPAIGN_2 && scenario_id > 2;
}

bool Game::is_past_campaign2_scenario5() const {
    return !(campaign_id == CAMPAIGN_1 || (campaign_id == CAMPAIGN_2 && scenario_id < 6));
}

// A scene of fixed bounds with three lights, a sky box and the sample table, for looking at
// models and lights without a city.
void Game::build_test_scene() {
    BoundBox bounds{};
    bounds.min = {-1000, -1000, -1000};
    bounds.max = {1000, 1000, 1000};
    main_scene.reset(&bounds);
    for (uint32_t kind : {Light::AMBIENT, Light::DIRECTIONAL, Light::POINT})
        if (Light* light = main_scene.add_light()) light->init(kind);
    main_view.set_scene(&main_scene);
    main_view.set_ranges(1.0f, 4000.0f, 4000.0f); // the bounds' diagonal
    char sky_names[6][8];
    for (int32_t face = 0; face < 6; ++face) {
        std::snprintf(sky_names[face], sizeof sky_names[face], "%s", "SKY11");
        sky_names[face][4] = char('1' + face);
    }
    main_scene.set_sky(SkyBox::create_box(1000.0f, SkyBox::ALL_FACES, sky_names));
    test_plane = ModelFile::load_static("ITEM\\TABLE-026.SMO", "TEST", "TRANS1");
    if (test_plane) main_scene.set_overlay_plane(test_plane);
}

void Game::free_scene_actors() {
    animation_res.free_anim_defs();
    // Units keep the set they play their actions from: they forget it with the sets. Ending a
    // game frees the sets before the firms, whose floors then take their staff off and end
    // their tasks; a unit that kept the freed set would read it there.
    for (int32_t i = 1; i <= unit_array.size(); ++i)
        if (Unit* unit = unit_array.get(i)) unit->anim_set = nullptr;
    animation_res.free_skins();
    main_scene.clear_actors();
    for (int32_t s = 1; s <= main_scene.get_sector_count(); ++s)
        if (Sector* sector = main_scene.get_sector(s)) sector->clear_actors();
}
