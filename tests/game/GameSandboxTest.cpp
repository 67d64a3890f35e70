// The sandbox world built from the set-up's choices on the sample data: the calendar, the two
// companies and their colours, the cities from the last selected row to the first, the start
// sites of the start city rebuilt as the player's restaurants (the computer's kept, the rest
// emptied), the player's chef, the capital, the start recipes and the steps after them.
#include "ResearchStart.h"
#include "food/RandCust.h"
#include "script/ScriptRes.h"
#include "SampleSetTest.h"
#include "city/City.h"
#include "city/CityArray.h"
#include "city/CityFileArray.h"
#include "city/CityRes.h"
#include "city/DecorArray.h"
#include "city/MapItemRes.h"
#include "core/CallLog.h"
#include "core/DateInfo.h"
#include "core/Misc.h"
#include "firm/Firm.h"
#include "firm/FirmArray.h"
#include "firm/Group.h"
#include "firm/GroupArray.h"
#include "food/IngreRes.h"
#include "food/RecipeArray.h"
#include "food/RecipeRes.h"
#include "game/Game.h"
#include "game/GameTime.h"
#include "interior/Floor.h"
#include "interior/OccupierArray.h"
#include "item/MapItemArray.h"
#include "item/MHBRes.h"
#include "item/ModelRes.h"
#include "item/UnitNameRes.h"
#include "screens/build/BuilBdIn.h"
#include "screens/front/SandBoxP.h"
#include "shell/Sys.h"
#include "tables/BuildingRes.h"
#include "tables/CountryRes.h"
#include "tables/FirmNameRes.h"
#include "tables/FirmRes.h"
#include "tables/RestaurantNameRes.h"
#include "tables/StaffRes.h"
#include "tables/T_RG.h"
#include "tables/UniformRes.h"
#include "traffic/RoadNameRes.h"
#include "traffic/RoadRes2.h"
#include "traffic/StreetLightArray.h"
#include "traffic/StreetLightRes.h"
#include "traffic/TrafficLightArray.h"
#include "traffic/Visitor.h"
#include "traffic/VisitorArray.h"
#include "traffic/Walker.h"
#include "traffic/WalkerArray.h"
#include "unit/Unit.h"
#include "unit/UnitRes.h"
#include "unit/UnitArray.h"
#include "item/FSuppRes.h"
#include "item/ItemArray.h"
#include "item/ItemRes.h"
#include "item/MysItRes.h"
#include "item/MysItemArray.h"
#include "item/PerfGRes.h"
#include "tables/GamePlayRes.h"
#include "tables/SupplierRes.h"
#include "scene/particle/ParticleEmitterRes.h"
#include "tables/BeverageRes.h"
#include "tables/ItemSetRes.h"
#include "tables/RoomRes.h"
#include "tables/ShadowRes.h"
#include "tables/TablewareRes.h"
#include "tables/TextureRes.h"
#include "mesh/SampleModels.h"
#include "people/UnitChef.h"
#include "view/CityView.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {
class SandboxWorld : public SampleSetTest {
protected:
    void SetUp() override {
        SampleSetTest::SetUp();
        cur_game.load_tuning();
        t_rg.load_text();
        country_res.init();
        city_res.init();
        city_file_array.init();
        building_res.init();
        firm_res.init_code();
        road_res_2.init();
        street_light_res.init();
        road_name_res.init();
        restaurant_name_res.init();
        map_item_res.init();
        firm_res.init_info();
        firm_name_res.init();
        ingred_res.init();
        recipe_res.init();
        unit_res.init();
        model_head_body_res.init();
        model_res.init();
        uniform_res.init();
        unit_name_res.init();
        staff_res.init();
        cur_game.init_game_data();
        misc.set_random_seed(3);
        SandBoxP& p = sand_box_panel;
        p.build_city_list();
        p.build_chef_list();
        p.cuisine = 2;
        p.cuisine_buttons[1].pressed = 1;
        p.restaurant_type = uint8_t(firm_res.find_code("BISTRO"));
        p.money = 750000;
        std::snprintf(p.player_name, sizeof p.player_name, "%s", "Pat Doe");
        std::snprintf(p.company_name, sizeof p.company_name, "%s", "Doe Dining");
        select_colour(SandBoxP::BLUE);
    }
    void TearDown() override {
        call_log.stop();
        SandBoxP& p = sand_box_panel;
        p.free_list(p.city_list);
        p.chef_models.clear();
        for (Button& b : p.cuisine_buttons)
            b.pressed = 0;
        for (Button& b : p.colour_buttons)
            b.pressed = 0;
        cur_game.deinit_game();
        group_array.free_all();
        city_array.deinit();
        occupier_array.free_all();
        road_occupier_array.free_all();
        street_light_array.clear();
        traffic_light_array.clear();
        map_item_array.clear();
        decor_array.deinit();
        staff_res.deinit();
        unit_name_res.deinit();
        uniform_res.deinit();
        model_res.deinit();
        model_head_body_res.deinit();
        unit_res.deinit();
        recipe_res.deinit();
        ingred_res.deinit();
        firm_name_res.deinit();
        map_item_res.deinit();
        restaurant_name_res.deinit();
        road_name_res.deinit();
        street_light_res.deinit();
        road_res_2.deinit();
        firm_res.deinit();
        building_res.deinit();
        city_file_array.deinit();
        city_res.deinit();
        country_res.deinit();
        t_rg.free();
        cur_game.free_tuning();
        cur_game.campaign_id = cur_game.scenario_id = 0;
        game_time = GameTime();
        SampleSetTest::TearDown();
    }
    static void select_colour(int32_t colour) {
        for (int32_t i = 0; i < SandBoxP::COLOUR_COUNT; ++i)
            sand_box_panel.colour_buttons[i].pressed = i == colour;
    }
    static void select_cities(const std::vector<const char*>& names) {
        for (Button* row : sand_box_panel.city_list) {
            row->pressed = 0;
            for (const char* name : names)
                if (city_res.find(name) == int32_t(row->user_word_1)) row->pressed = 1;
        }
    }
    // The restaurants of a city: firm kind, group and name, in the city's order.
    static std::vector<std::string> firms_of(const char* city_name) {
        std::vector<std::string> out;
        City* city = city_array.get_city(city_array.find_by_res_name(city_name));
        for (int32_t f = 1; city && f <= city->get_firm_count(); ++f)
            if (const Firm* firm = city->get_firm(f))
                out.push_back(std::to_string(firm->firm_kind) + " g" + std::to_string(firm->group_recno) +
                              " " + firm->name);
        return out;
    }
    // The chefs of the player's group that the set-up made (story chefs).
    static int32_t player_chefs() {
        int32_t n = 0;
        for (int32_t u = 1; u <= unit_array.size(); ++u)
            if (Unit* unit = unit_array.get_unit(u))
                if (UnitChef* chef = unit->as_chef(); chef && chef->is_special_chef()) ++n;
        return n;
    }
};
} // namespace

TEST_F(SandboxWorld, PlayBuildsTheWorldInTheSetUpsOrder) {
    select_cities({"BAYTOWN", "NORTHBAY"});
    select_colour(SandBoxP::RED);
    script_res.init(); // the special customers' texts
    call_log.start();
    sand_box_panel.create_sandbox_world();

    // 1: the calendar of a free game
    EXPECT_EQ((std::vector<int32_t>{game_time.year, game_time.month, game_time.day}),
              (std::vector<int32_t>{2009, 1, 1}));
    EXPECT_EQ(int(cur_game.campaign_id), 0);
    EXPECT_EQ(int(cur_game.scenario_id), 0);
    EXPECT_EQ(int32_t(cur_game.game_months), 12000);
    EXPECT_EQ(int32_t(cur_game.deadline_day), date_info.add_months(game_time.day_no, 12000));
    // 2, 3: the player's company in red, the computer's in yellow
    ASSERT_EQ(group_array.size(), 2);
    const Group* mine = group_array.get(1);
    const Group* theirs = group_array.get(2);
    EXPECT_STREQ(mine->name, "Doe Dining");
    EXPECT_TRUE(mine->colour.get_raw() == SandBoxP::company_colour(SandBoxP::RED).get_raw());
    EXPECT_STREQ(theirs->name, t_rg.group_ai(1));
    EXPECT_TRUE(theirs->colour.get_raw() == SandBoxP::ai_colour(SandBoxP::RED).get_raw());
    // 5: the last row first, so Northbay was made before Baytown
    ASSERT_EQ(city_array.size(), 2);
    EXPECT_EQ(city_array.find_by_res_name("NORTHBAY"), 1);
    EXPECT_EQ(city_array.find_by_res_name("BAYTOWN"), 2);
    // Baytown keeps the computer's restaurants and rebuilds the free-play site as the player's;
    // the scenario-only sites are emptied. Northbay, not the start city, keeps none.
    const std::string bistro = std::to_string(firm_res.find_code("BISTRO"));
    const std::vector<std::string> baytown = firms_of("BAYTOWN");
    int32_t player = 0, computer = 0;
    for (const std::string& f : baytown) {
        player += f == bistro + " g1 Doe Dining";
        computer += f.find(" g2 ") != std::string::npos;
    }
    EXPECT_EQ(player, 1) << ::testing::PrintToString(baytown);
    EXPECT_EQ(computer, 2) << ::testing::PrintToString(baytown);
    EXPECT_EQ(baytown.size(), 3u);
    EXPECT_TRUE(firms_of("NORTHBAY").empty());
    EXPECT_EQ(city_view.city_index, 2) << "the view switched to the start city";
    // 6, 7: capital, start recipes, then research, visitors and special customers
    EXPECT_FLOAT_EQ(mine->cash, 750000.0f);
    std::vector<int32_t> known, wanted;
    for (int32_t i = 1; i <= recipe_array.size(); ++i)
        known.push_back(recipe_array.get_recipe_id(i));
    for (int32_t id = 1; id <= recipe_res.get_count(); ++id)
        if (recipe_res.get_recipe(id)->sandbox_start) wanted.push_back(id);
    EXPECT_EQ(known, wanted);
    EXPECT_NE(std::find(known.begin(), known.end(), recipe_res.find_recipe("STUFFEDP")), known.end());
    expect_research_started(true); // 7
    // The sandbox's special customers are loaded and this month's are picked.
    EXPECT_GE(rand_cust.events.size(), 1);
    EXPECT_FALSE(rand_cust.current_picks.empty());
    rand_cust.deinit();
    script_res.deinit();
}

// What the company knows and holds from the start comes from the tuning section SANDBOX: the
// sample's supplier, furniture supplier and performance group, and one of each mysterious
// item, so that the lists tab and the staff screen's item window have rows in a free game.
// Codes are cut at the commas and trimmed; one listed twice gives two items; an unknown code
// and an empty key give nothing.
TEST_F(SandboxWorld, TheCompanyStartsKnowingAndHoldingWhatTheSandboxSectionNames) {
    supplier_res.init();
    furni_supplier_res.init();
    perform_group_res.init();
    mysterious_item_res.init();
    select_cities({"BAYTOWN"});
    sand_box_panel.create_sandbox_world();
    const Group* mine = group_array.get(1);
    ASSERT_NE(mine, nullptr);
    ASSERT_EQ(mine->known_suppliers.size(), 1u);
    EXPECT_STREQ(supplier_res[mine->get_known_supplier(1)]->code, "MARKET");
    ASSERT_EQ(mine->known_furni_suppliers.size(), 1u);
    EXPECT_STREQ(furni_supplier_res.get(mine->get_known_furni_supplier(1))->code, "OAKLINE");
    ASSERT_EQ(mine->known_perform_group_types.size(), 1u);
    EXPECT_STREQ(perform_group_res.get(mine->get_known_perform_group(1))->code, "DUO");
    ASSERT_EQ(mysterious_item_array.count(), 2);
    for (int32_t i = 1; i <= 2; ++i)
        EXPECT_EQ(mysterious_item_array.get(i)->count, 1);
    EXPECT_TRUE(group_array.get(2)->known_suppliers.empty()) << "the computer's company learns nothing";

    // The same start over other values of the section's keys.
    GamePlaySection* section = game_play_res.get_section("SANDBOX");
    ASSERT_NE(section, nullptr);
    auto set_key = [&](const char* name, const char* value) {
        GamePlayKey* key = section->get_key(name);
        ASSERT_NE(key, nullptr) << name;
        std::snprintf(key->value, sizeof key->value, "%s", value);
    };
    set_key("SUPPLIER", " FRESHCO , NOSUCH,MARKET,");
    set_key("FSUPPL", "");
    set_key("PERFGRP", "QUARTET,DUO,QUARTET");
    set_key("MYSITEM", "TEAPOT, TEAPOT ,NOSUCH");
    cur_game.deinit_game();
    cur_game.init_game_data();
    sand_box_panel.create_sandbox_world();
    mine = group_array.get(1);
    ASSERT_EQ(mine->known_suppliers.size(), 2u);
    EXPECT_STREQ(supplier_res[mine->get_known_supplier(1)]->code, "FRESHCO");
    EXPECT_STREQ(supplier_res[mine->get_known_supplier(2)]->code, "MARKET");
    EXPECT_TRUE(mine->known_furni_suppliers.empty());
    ASSERT_EQ(mine->known_perform_group_types.size(), 2u) << "a group is known once";
    EXPECT_STREQ(perform_group_res.get(mine->get_known_perform_group(1))->code, "QUARTET");
    ASSERT_EQ(mysterious_item_array.count(), 1);
    EXPECT_EQ(mysterious_item_array.get_item_id(1), mysterious_item_res.find("TEAPOT"));
    EXPECT_EQ(mysterious_item_array.get(1)->count, 2);

    cur_game.free_tuning(); // the changed values go with the resource
    cur_game.load_tuning();
    mysterious_item_res.deinit();
    perform_group_res.deinit();
    furni_supplier_res.deinit();
    supplier_res.deinit();
}

// The player's first look for a second site: the build wizard's plot step lists the start
// city's buildings for sale and its vacant plots.
TEST_F(SandboxWorld, TheStartCityOffersBuildingsForSaleAndVacantPlots) {
    select_cities({"BAYTOWN"});
    sand_box_panel.create_sandbox_world();
    BuilBdIn& plots = building_resturant_building_detail_panel;
    plots.refresh_lists();
    EXPECT_GT(plots.building_row_count, 0);
    EXPECT_GT(plots.lot_row_count, 0);
    EXPECT_EQ(plots.building_row_count, plots.count_buildings_for_sale());
    for (int32_t row = 0; row < plots.building_row_count; ++row) {
        Building* b = plots.building_at(row);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->as_firm(), nullptr);
        EXPECT_EQ(b->sale_mode, 3);
    }
    plots.clear_lists();
}

TEST_F(SandboxWorld, TheChefGoesToTheFirstRebuiltRestaurantOnly) {
    select_cities({"BAYTOWN"});
    sand_box_panel.create_sandbox_world();
    const int32_t staff_count = staff_res.get_count();
    const StaffInfo* chef = staff_res.get_staff(staff_count);
    ASSERT_NE(chef, nullptr);
    EXPECT_STREQ(chef->full_name, "Pat Doe");
    EXPECT_EQ(chef->model, 2) << "the first chef look";
    EXPECT_EQ(player_chefs(), 1);
    for (int32_t u = 1; u <= unit_array.size(); ++u)
        if (Unit* unit = unit_array.get_unit(u);
            unit && unit->as_chef() && unit->as_chef()->is_special_chef()) {
            EXPECT_FLOAT_EQ(unit->as_staff()->morale, 100.0f);
            EXPECT_FLOAT_EQ(unit->as_staff()->target_morale, 100.0f);
        }
}

TEST_F(SandboxWorld, WithoutAStartSiteTheGameHasNoRestaurantAndNoChef) {
    // Northbay has no free-play site: its sites are emptied and the player starts with cash only.
    select_cities({"NORTHBAY"});
    const int32_t staff_before = staff_res.get_count();
    sand_box_panel.create_sandbox_world();
    EXPECT_TRUE(firms_of("NORTHBAY").empty());
    EXPECT_EQ(staff_res.get_count(), staff_before);
    EXPECT_EQ(player_chefs(), 0);
    EXPECT_FLOAT_EQ(group_array.get(1)->cash, 750000.0f);
}

TEST_F(SandboxWorld, PlayEndsTheGameInProgressAndOpensTheCityViewOnThePlayersRestaurant) {
    select_cities({"BAYTOWN", "NORTHBAY"});
    sand_box_panel.visible = 1;
    cur_game.campaign_id = 1; // a chapter in progress
    cur_game.scenario_id = 3;
    sand_box_panel.start_game();
    EXPECT_FALSE(sand_box_panel.visible);
    EXPECT_EQ(sys.view_mode, VIEW_MODE_CITY);
    EXPECT_EQ(int(cur_game.campaign_id), 0);
    EXPECT_EQ(int(cur_game.scenario_id), 0);
    EXPECT_EQ(cur_game.busy, 0) << "the wait ended";
    EXPECT_EQ(city_view.city_index, city_array.find_by_res_name("BAYTOWN"));
    const Firm* mine = nullptr;
    for (int32_t i = 1; i <= firm_array.size() && !mine; ++i)
        if (const Firm* f = firm_array.get_firm(i); f && f->group_recno == 1) mine = f;
    ASSERT_NE(mine, nullptr);
    EXPECT_STREQ(mine->name, "Doe Dining");
    sys.view_mode = 0;
}

// The player's path on the sample city: the sandbox's restaurant on Baytown's free-play site
// draws parties from the streets at speed 12, and they come in as customers within a few game
// hours of the lunch peak.
TEST_F(SandboxWorld, AtSpeedTwelvePartiesWalkIntoThePlayersRestaurantAndBecomeCustomers) {
    // The furnishing tables the founding reads: the entrance door, the layout's items and
    // coverings, with the models the items are checked against.
    scan_sample_model_folders();
    particle_emitter_res.init();
    beverage_res.init();
    room_res.init();
    shadow_res.init();
    item_res.init();
    item_set_res.init();
    tableware_res.init();
    floor_texture_res.init("FLOOR_T", "FLOORTHM", "USERDATA\\FLOOR_T\\");
    wall_texture_res.init("WALL_T", "WALLTHM", "USERDATA\\WALL_T\\");
    select_cities({"BAYTOWN"});
    sand_box_panel.create_sandbox_world();
    Firm* mine = nullptr;
    for (int32_t i = 1; i <= firm_array.size() && !mine; ++i)
        if (Firm* f = firm_array.get_firm(i); f && f->group_recno == 1) mine = f;
    ASSERT_NE(mine, nullptr);
    // Late morning; a new restaurant stays closed until the player opens it.
    game_time.minutes = 11 * 60;
    EXPECT_FALSE(mine->is_accepting_customers());
    mine->open_for_business = 1; // the player's switch; the hours open it
    mine->process_operation_hours();
    EXPECT_TRUE(mine->is_accepting_customers()) << "hours " << mine->opening_time << " to " << mine->closing_time;
    EXPECT_GT(mine->get_daily_demand(), 0);

    sys.view_mode = VIEW_MODE_CITY;
    sys.game_speed = 12;
    int32_t most_customers = 0, parties_sent = 0;
    const float end = game_time.minutes + 6 * 60;
    for (int32_t tick = 0; tick < 20000 && game_time.minutes < end && !most_customers; ++tick) {
        // A world step of the game's frame loop, without the game's script (none is loaded).
        sys.elapsed_ms = WORLD_STEP_MS;
        sys.game_step_ms = sys.game_speed * int32_t(WORLD_STEP_MS);
        sys.game_time_ms += uint32_t(sys.game_step_ms);
        game_time.process();
        city_view.process_world();
        int32_t customers = 0;
        for (int32_t u = 1; u <= unit_array.size(); ++u)
            if (Unit* unit = unit_array.get_unit(u); unit && unit->as_customer())
                if (const Floor* floor = unit->get_floor(); floor && floor->occupier_recno == mine->recno) ++customers;
        most_customers = std::max(most_customers, customers);
        for (int32_t w = 1; w <= walker_array.size(); ++w)
            if (const Walker* walker = walker_array.get(w))
                if (const Visitor* v = visitor_array.get(walker->visitor_id); v && v->target_occupier_id == mine->recno)
                    parties_sent = 1;
    }
    EXPECT_GT(parties_sent, 0) << "no party walked toward the restaurant";
    EXPECT_GT(most_customers, 0) << "nobody came in by " << game_time.minutes << " minutes";
    walker_array.free_all();
    visitor_array.free_all();
    sys.view_mode = 0;
    sys.game_speed = 0;
    city_array.deinit();
    occupier_array.free_all();
    unit_array.units.clear();
    item_array.free_all();
    wall_texture_res.deinit();
    floor_texture_res.deinit();
    tableware_res.deinit();
    item_set_res.deinit();
    item_res.deinit();
    shadow_res.deinit();
    room_res.deinit();
    beverage_res.deinit();
    particle_emitter_res.free();
}
