// Starting games: the default game behind the title menu, a campaign scenario in its fifteen
// steps, the recipes known from the start, the star rating and the campaigns' feature gates.
#include "ResearchStart.h"
#include "food/RandCust.h"
#include "script/ScriptRes.h"
#include "support/TestPaths.h"
#include "mesh/Plane.h"
#include "SampleSetTest.h"
#include "city/City.h"
#include "city/CityArray.h"
#include "city/CityRes.h"
#include "core/CallLog.h"
#include "core/DateInfo.h"
#include "core/FileTestDir.h"
#include "firm/Group.h"
#include "firm/GroupArray.h"
#include "food/FoodRecords.h"
#include "food/IngreRes.h"
#include "food/Ingredient.h"
#include "food/RecipeArray.h"
#include "food/RecipeRes.h"
#include "game/CampaignRes.h"
#include "game/EconomyIndex.h"
#include "game/Game.h"
#include "game/GameTime.h"
#include "tables/TuningValue.h"
#include "scene/Scene.h"
#include "scene/View3D.h"
#include "screens/front/MainMenu.h"
#include "shell/GameOption.h"
#include "shell/Sys.h"
#include "tables/EndCondRes.h"
#include "tables/RestaurantNameRes.h"
#include "tables/ScenarioInfo.h"
#include "tables/T_RG.h"
#include "traffic/Visitor.h"
#include "traffic/VisitorArray.h"
#include "traffic/WalkerEmitterArray.h"
#include "city/DecorArray.h"
#include "city/MapItemRes.h"
#include "firm/Firm.h"
#include "firm/FirmArray.h"
#include "interior/OccupierArray.h"
#include "interior/Place.h"
#include "interior/PlaceRes.h"
#include "item/MapItemArray.h"
#include "tables/BuildingRes.h"
#include "tables/PlaceNameRes.h"
#include "traffic/RoadNameRes.h"
#include "traffic/RoadRes2.h"
#include "traffic/StreetLightArray.h"
#include "traffic/StreetLightRes.h"
#include "traffic/TrafficLightArray.h"
#include "view/CityView.h"
#include "mesh/AnimDef.h"
#include "unit/Unit.h"
#include "unit/UnitArray.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {
using Lines = std::vector<std::string>;

class GameStart : public SampleSetTest {
protected:
    GroupPlayer own_player;

    void SetUp() override {
        SampleSetTest::SetUp();
        cur_game.load_tuning();
        end_cond_res.init();
        restaurant_name_res.init();
        t_rg.load_text();
        city_res.init();
    }
    void TearDown() override {
        call_log.stop();
        for (Group*& group : group_array.groups) // the fixture's own companies are not the game's
            if (group == &own_player) group = nullptr;
        cur_game.deinit_game();
        cur_game.campaign_id = cur_game.scenario_id = cur_game.difficulty = 0;
        campaign_res.deinit();
        group_array.groups.clear();
        recipe_res.deinit();
        ingred_res.deinit();
        t_rg.free();
        restaurant_name_res.deinit();
        end_cond_res.deinit();
        city_res.deinit();
        cur_game.free_tuning();
        game_time = GameTime();
        sys.view_mode = 0;
        SampleSetTest::TearDown();
    }
    struct RecipeSlots {
        int32_t recipe, tomato, rice;
    };
    // The sample recipe STUFFEDP and its TOMATO and RICE slots, with the tables they need.
    static RecipeSlots stuffed_pepper() {
        campaign_res.init();
        ingred_res.init();
        recipe_res.init();
        const int32_t id = recipe_res.find_recipe("STUFFEDP");
        const RecipeInfo* recipe = recipe_res.get_recipe(id);
        if (!recipe) return {0, 0, 0};
        return {id, recipe->find_ingredient(ingred_res.find_code("TOMATO")),
                recipe->find_ingredient(ingred_res.find_code("RICE"))};
    }
    // Positions of the lines in the call log, -1 for a missing one.
    static std::vector<int> positions(const Lines& lines) {
        std::vector<int> at;
        for (const std::string& line : lines)
            at.push_back(call_log.find(line));
        return at;
    }
};
} // namespace

TEST_F(GameStart, TheDefaultGameBehindTheTitleMenu) {
    call_log.start();
    cur_game.new_game();
    EXPECT_EQ(cur_game.in_game, 1);
    EXPECT_EQ((std::vector<int32_t>{game_time.year, game_time.month, game_time.day}),
              (std::vector<int32_t>{2002, 1, 1}));
    EXPECT_GE(int32_t(cur_game.game_months), 12);
    EXPECT_LE(int32_t(cur_game.game_months), 60);
    EXPECT_EQ(int32_t(cur_game.deadline_day), date_info.add_months(game_time.day_no, cur_game.game_months));
    ASSERT_EQ(cur_game.end_conds[0].size(), 1u);
    EXPECT_EQ(end_cond_res[cur_game.end_conds[0][0].cond_id]->kind, 1);
    EXPECT_FLOAT_EQ(cur_game.end_conds[0][0].target, 2000);
    EXPECT_EQ(int16_t(cur_game.campaign_id), 0);
    EXPECT_EQ(int16_t(cur_game.scenario_id), 0);
    // The two companies, the player's first; colours blue, green, red, alpha.
    ASSERT_EQ(group_array.size(), 2);
    const Group* player = group_array.get(1);
    const Group* rival = group_array.get(2);
    ASSERT_TRUE(player->as_player_group() && rival->as_ai_group());
    EXPECT_STREQ(player->name, "Your restaurants");
    EXPECT_STREQ(player->code, "Your group");
    EXPECT_STREQ(rival->name, "Rival restaurants");
    EXPECT_EQ(player->recno, 1);
    EXPECT_EQ(rival->recno, 2);
    const Color p = player->colour, r = rival->colour;
    EXPECT_EQ((std::vector<int>{p.b0, p.b1, p.b2, p.b3}), (std::vector<int>{0, 128, 255, 255}));
    EXPECT_EQ((std::vector<int>{r.b0, r.b1, r.b2, r.b3}), (std::vector<int>{255, 0, 0, 255}));
    EXPECT_FLOAT_EQ(player->cash, tuning_real("GROUP", "CASHSAND"));
    EXPECT_FLOAT_EQ(rival->cash, tuning_real("GROUP", "CASHAI"));
    EXPECT_FLOAT_EQ(player->get_credit_line(), tuning_real("GROUP", "DEFTC"));
    // One of the three title-menu maps, shown by the city view, and the title menu's own view
    // distance.
    ASSERT_EQ(city_array.size(), 1);
    EXPECT_EQ(city_view.city_index, 1);
    EXPECT_EQ(city_view.get_city(), city_array.get_city(1));
    const City* city = city_array.get_city(1);
    EXPECT_EQ(city->city_id, 1);
    const std::string record = city_res.name_of(city);
    EXPECT_TRUE(record == "MainMenu1" || record == "MainMenu2" || record == "MainMenu3") << record;
    EXPECT_EQ(city_res.get(city->city_res_id)->population, city->population);
    EXPECT_EQ(int32_t{game_option.draw_distance}, 16385); // packed: read by value
    game_option.draw_distance = main_menu.saved_view_distance;
}

TEST_F(GameStart, AScenarioStartsInItsFifteenSteps) {
    GroupPlayer& player = own_player;
    group_array.groups = {&player};
    campaign_res.init();
    script_res.init(); // the special customers' texts
    cur_game.campaign_id = 1;
    cur_game.scenario_id = 1;
    cur_game.init_game_data();
    // The map-object catalogue and the tables it names, so that Baytown has its restaurants.
    building_res.init();
    road_res_2.init();
    street_light_res.init();
    road_name_res.init();
    place_res.init(); // the place buildings of the map name their kinds and places
    place_name_res.init();
    map_item_res.init();
    sys.running = 0;
    sys.game_speed = 0;
    call_log.start();
    cur_game.start_scenario();
    EXPECT_EQ(sys.game_speed, 1) << "the bottom bar set speed x1";
    EXPECT_EQ(sys.running, 1);
    sys.running = 0;
    sys.game_speed = 0;

    EXPECT_EQ((std::vector<int32_t>{game_time.year, game_time.month, game_time.day}),
              (std::vector<int32_t>{2002, 3, 1}));
    EXPECT_FLOAT_EQ(game_time.minutes, 8 * 60 + 30);
    EXPECT_EQ(int32_t(cur_game.game_months), 12);
    EXPECT_EQ(int32_t(cur_game.deadline_day), date_info.add_months(game_time.day_no, 12));
    EXPECT_STREQ(cur_game.script_name, "GAME.TXT");
    EXPECT_EQ(cur_game.script_reset, 1);
    EXPECT_EQ(int16_t(cur_game.game_event_id), 0);
    EXPECT_EQ(int32_t(cur_game.start_day), game_time.day_no);
    ASSERT_EQ(cur_game.end_conds[0].size(), 3u);
    ASSERT_EQ(cur_game.end_conds[1].size(), 2u);
    EXPECT_FLOAT_EQ(cur_game.end_conds[0][0].target, 800);
    EXPECT_FLOAT_EQ(cur_game.end_conds[0][0].points, 10);
    EXPECT_EQ(cur_game.end_conds[0][1].restaurant, restaurant_name_res.find("CORNERB"));
    EXPECT_FLOAT_EQ(player.interest_rate, economy_index.rate);

    expect_research_started(false); // 7
    // 11: the first scenario of the campaign loaded its special customers and offers its share.
    EXPECT_GE(rand_cust.events.size(), 2);
    EXPECT_FALSE(rand_cust.current_picks.empty());
    rand_cust.deinit();
    script_res.deinit();
    // The scenario's city, made from its record, is the one its start view shows (8).
    ASSERT_EQ(city_array.find_by_res_name("BAYTOWN"), 1);
    EXPECT_EQ(city_view.city_index, 1);
    EXPECT_EQ(city_view.get_city(), city_array.get_city(1));
    // 4: the free-play start site is gone; 6: the restaurant whose layout loads is there.
    int sandbox_sites = 0, corner_bistro = 0;
    for (int32_t i = 1; i <= firm_array.size(); ++i)
        if (const Firm* f = firm_array.get_firm(i)) {
            sandbox_sites += f->name_id == 0;
            corner_bistro += f->name_id == restaurant_name_res.find("CORNERB");
        }
    EXPECT_EQ(sandbox_sites, 0);
    EXPECT_EQ(corner_bistro, 1);
    EXPECT_EQ(city_array.get_city(1)->firm_ids.count, 4);
    // 5: both sample places are emptied, given their scripts and opened; Harbour Hall's contest
    // is the game script's to set once the first month is over.
    for (const char* name : {"Harbour Hall", "Intro"}) {
        const Place* place = city_array.get_city(1)->find_place(place_name_res.find(name));
        ASSERT_NE(place, nullptr) << name;
        EXPECT_STREQ(place->script_name, std::string(name) == "Intro" ? "INTRO.TXT" : "HALL.TXT");
        EXPECT_EQ(place->access, 1) << name;
        EXPECT_FALSE(place->is_contest_active()) << name;
    }
    city_array.deinit();
    occupier_array.free_all();
    road_occupier_array.free_all();
    street_light_array.clear();
    traffic_light_array.clear();
    map_item_array.clear();
    decor_array.deinit();
    map_item_res.deinit();
    road_name_res.deinit();
    street_light_res.deinit();
    road_res_2.deinit();
    building_res.deinit();
    place_name_res.deinit();
    place_res.deinit();
}

// The second campaign's first scenario opens the city view on NORTHBAY, found by its record.
TEST_F(GameStart, TheSecondCampaignOpensOnNorthbay) {
    group_array.groups = {&own_player};
    campaign_res.init();
    cur_game.campaign_id = 2;
    cur_game.scenario_id = 1;
    cur_game.init_game_data();
    cur_game.start_scenario();
    sys.running = 0;
    sys.game_speed = 0;
    const int32_t northbay = city_array.find_by_res_name("NORTHBAY");
    ASSERT_GT(northbay, 0);
    EXPECT_EQ(sys.view_mode, VIEW_MODE_CITY);
    EXPECT_EQ(city_view.city_index, northbay);
    EXPECT_EQ(city_view.get_city(), city_array.get_city(northbay));
    city_array.deinit();
}

TEST_F(GameStart, GoalsGrowFromLastMonthsValueAndAYearOfMinusOneKeepsTheDate) {
    GroupPlayer& player = own_player;
    group_array.groups = {&player};
    campaign_res.init();
    game_time.set_date(2005, 6, 1);
    game_time.minutes = 700;
    const int32_t today = game_time.day_no;
    cur_game.campaign_id = 1;
    cur_game.scenario_id = 2;
    for (const auto& [customers, target] : {std::pair<int16_t, float>{200, 300}, {-50, 0}}) {
        SCOPED_TRACE(customers);
        player.customer_count_history[EndCond::LAST_MONTH] = customers;
        cur_game.start_scenario();
        EXPECT_EQ(game_time.day_no, today);
        EXPECT_FLOAT_EQ(game_time.minutes, 700);
        EXPECT_EQ(int32_t(cur_game.deadline_day), date_info.add_months(today, 24));
        ASSERT_EQ(cur_game.end_conds[0].size(), 2u);
        EXPECT_FLOAT_EQ(cur_game.end_conds[0][0].target, target); // 1.5 x customers, none below 0
        EXPECT_FLOAT_EQ(cur_game.end_conds[0][1].target, 2);      // no growth
    }
}

namespace {
// The amount of the batch of the catalogue recipe's ingredient entry `slot` in its known
// recipe; -1 when there is none.
float slot_amount(int32_t recipe, int32_t slot) {
    const Recipe* known = recipe_array.get(recipe_array.find_recipe(recipe));
    const RecipeInfo* info = recipe_res.get_recipe(recipe);
    if (!known || !info) return -1;
    const Ingredient* b = known->get_batch(known->find_batch(info->get_ingredient(slot)->ingredient));
    return b ? float(b->amount) : -1.0f;
}
} // namespace

// The sample scenario gives STUFFEDP "TOMATO, 2, RICE, 20": amounts x 20, clamped at 255, into
// the slots the recipe's own entries have.
TEST_F(GameStart, RecipeAmountsAreScaledAndClampedIntoTheRecipesSlots) {
    const auto [stuffed, tomato, rice] = stuffed_pepper();
    ASSERT_TRUE(stuffed && tomato && rice);
    cur_game.campaign_id = 1;
    cur_game.scenario_id = 1;
    cur_game.start_scenario();
    ASSERT_NE(recipe_array.find_recipe(stuffed), 0) << "the player's company knows it";
    EXPECT_FLOAT_EQ(slot_amount(stuffed, tomato), 40);
    EXPECT_FLOAT_EQ(slot_amount(stuffed, rice), 255);
}

// Amounts whose x 20 leaves 32 bits clamp as the small ones do, never wrapping past the clamp.
TEST_F(GameStart, HugeRecipeAmountsClampRatherThanOverflow) {
    const auto [stuffed, tomato, rice] = stuffed_pepper();
    ASSERT_TRUE(stuffed && tomato && rice);
    cur_game.campaign_id = 1;
    cur_game.scenario_id = 1;
    auto* scenario = const_cast<ScenarioInfo*>(campaign_res.get_cur_scenario());
    ASSERT_NE(scenario, nullptr);
    const struct {
        const char* amounts;
        int tomato, rice;
    } cases[] = {
        {"TOMATO, 107374183, RICE, -107374183", 255, 0},
        {"TOMATO, 2147483647, RICE, 99999999999", 255, 255},
        {"TOMATO, -2147483648, RICE, 12", 0, 240},
    };
    for (const auto& c : cases) {
        for (ScenarioEntry& entry : scenario->recipes)
            if (entry.key == "STUFFEDP") entry.value = c.amounts;
        cur_game.start_scenario();
        EXPECT_FLOAT_EQ(slot_amount(stuffed, tomato), float(c.tomato)) << c.amounts;
        EXPECT_FLOAT_EQ(slot_amount(stuffed, rice), float(c.rice)) << c.amounts;
        cur_game.deinit_game();
    }
}

TEST_F(GameStart, StartRecipesAreTheFirstTypesAndThoseWithAModel) {
    FileTestDir dir;
    dir.write_text("model/interior/recipe/grill-h.SMO", "x");
    std::filesystem::current_path(dir.dir);
    // Only this test's recipes, whatever an earlier scenario start left known.
    recipe_array.deinit();
    recipe_res.deinit();
    food::add_recipe("A", {2, 1});
    food::add_recipe("B", {2});
    food::add_recipe("GRILL", {3});
    cur_game.add_start_recipes();
    EXPECT_EQ(recipe_array.get_recipe_id(1), 1);
    EXPECT_EQ(recipe_array.get_recipe_id(2), 3);
    EXPECT_EQ(recipe_array.get(3), nullptr);
    recipe_array.deinit();
    std::filesystem::current_path(MV_GAME_DIR);
}

TEST(StarRating, HalfStepsOfTenPoints) {
    struct Case {
        float value, stars;
        bool half;
    };
    for (const Case& c :
         {Case{0, 0, false}, Case{9.99f, 0, false}, Case{10, 0.5f, true}, Case{19.99f, 0.5f, true},
          Case{20, 1, false}, Case{55, 2.5f, true}, Case{99.9f, 4.5f, true}, Case{100, 5, false}}) {
        bool half = !c.half;
        EXPECT_FLOAT_EQ(Game::get_star_rating(c.value, half), c.stars) << c.value;
        EXPECT_EQ(half, c.half) << c.value;
    }
}

TEST(FeatureGates, ByCampaignAndScenario) {
    struct Case {
        int16_t campaign, scenario;
        bool not_c1, past_c2s4, c2_after_s2, past_c2s5;
    };
    const Case cases[] = {
        {0, 0, true, true, false, true},   {1, 3, false, false, false, false},
        {2, 2, true, false, false, false}, {2, 3, true, false, true, false},
        {2, 5, true, true, true, false},   {2, 6, true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.campaign) + "/" + std::to_string(c.scenario));
        cur_game.campaign_id = c.campaign;
        cur_game.scenario_id = c.scenario;
        EXPECT_EQ(cur_game.is_not_campaign1(), c.not_c1);
        EXPECT_EQ(cur_game.is_past_campaign2_scenario4(), c.past_c2s4);
        EXPECT_EQ(cur_game.is_campaign2_after_scenario2(), c.c2_after_s2);
        EXPECT_EQ(cur_game.is_past_campaign2_scenario5(), c.past_c2s5);
    }
    cur_game.campaign_id = cur_game.scenario_id = 0;
    const int16_t before = game_option.completed_campaigns;
    EXPECT_EQ(cur_game.add_campaign_completion(), before + 1);
    game_option.completed_campaigns = before;
}

TEST(TestScene, BoundsLightsSkyAndModelThenActorsFreed) {
    call_log.start();
    cur_game.build_test_scene();
    EXPECT_EQ(main_scene.get_light_count(), 3);
    EXPECT_FLOAT_EQ(main_scene.bounds.min.x, -1000);
    EXPECT_FLOAT_EQ(main_scene.bounds.max.z, 1000);
    EXPECT_EQ(main_view.scene, &main_scene);
    ASSERT_NE(main_scene.sky, nullptr); // six faces of their own textures
    EXPECT_EQ(main_scene.sky->vertex_count, 24);
    EXPECT_EQ(main_scene.sky->face_count, 12);
    EXPECT_EQ(main_scene.sky->material_count, 6);
    // The sample data carries no such model: the scene goes without it.
    EXPECT_EQ(cur_game.test_plane, nullptr);
    EXPECT_EQ(main_scene.overlay_plane, nullptr);
    cur_game.free_scene_actors();
    EXPECT_EQ(main_scene.get_actor_count(), 0);
    call_log.stop();
    main_scene.reset(nullptr);
    main_view.set_scene(nullptr);
}

// Ending a game frees the animation sets before the firms take their staff off the floors and
// end their tasks: no unit may keep a set that is gone.
TEST(TestScene, UnitsForgetTheAnimationSetsFreedWithTheSceneActors) {
    AnimDef kept;
    Unit unit;
    unit.recno = 1;
    unit.anim_set = &kept;
    unit_array.units.push_back(&unit);
    cur_game.free_scene_actors();
    EXPECT_EQ(unit.anim_set, nullptr);
    unit.set_action(UnitAction{}, 0); // plays nothing, reads nothing freed
    EXPECT_EQ(unit.anim_frame, 0);
    unit_array.units.clear();
}

// Residents come from the residential emitters of every city, the cities and their emitters
// from the last to the first: each emitter its share of the city's people, listed at the
// emitter and in the city.
TEST_F(GameStart, EmitterVisitorsComeFromEveryCityBackward) {
    City* first = city_array.get_city(city_array.create_blank_city(2, 2));
    City* second = city_array.get_city(city_array.create_blank_city(2, 2));
    first->population = 8;
    second->population = 3;
    const int32_t homes = walker_emitter_array.add(first->city_id, 0, 0);
    walker_emitter_array.get(walker_emitter_array.add(first->city_id, 0, 0))->kind =
        WalkerEmitter::COMMERCIAL;
    const int32_t other_homes = walker_emitter_array.add(second->city_id, 0, 0);
    EXPECT_EQ(cur_game.create_emitter_visitors(), 4 + 3);
    ASSERT_EQ(visitor_array.size(), 7);
    EXPECT_EQ(visitor_array.get(1)->home_emitter_id, other_homes); // the last city first
    EXPECT_EQ(visitor_array.get(7)->emitter_id, homes);
    EXPECT_EQ(walker_emitter_array.get(homes)->visitors.count, 4);
    EXPECT_EQ(walker_emitter_array.get(other_homes)->visitors.count, 3);
    EXPECT_EQ(first->visitor_ids.count, 4);
    EXPECT_EQ(second->visitor_ids.count, 3);
    visitor_array.free_all();
    walker_emitter_array.free_all();
    city_array.deinit();
}
