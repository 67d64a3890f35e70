// Company, restaurant, place and recipe built-ins: the company name cut at 30 characters,
// restaurants founded with their 15 arguments (group 2 founds none), places, the company's
// suppliers, performers and furniture suppliers, and recipes made known with their ingredient
// amounts (x 20, at most 255).
#include "food/Ingredient.h"
#include "food/KnownRecipeSupport.h"
#include "support/TestPaths.h"
#include "ScriptSupport.h"

#include "city/City.h"
#include "city/CityArray.h"
#include "city/CityRes.h"
#include "city/PlaceBuilding.h"
#include "../city/CityKit.h"
#include "core/CallLog.h"
#include "firm/Firm.h"
#include "firm/FirmTestSupport.h"
#include "tables/GamePlayRes.h"
#include "firm/FirmArray.h"
#include "firm/Group.h"
#include "firm/GroupArray.h"
#include "food/FoodRecords.h"
#include "food/IngreRes.h"
#include "food/RecipeArray.h"
#include "food/RecipeRes.h"
#include "interior/Place.h"
#include "item/FSuppRes.h"
#include "item/FUpgrRes.h"
#include "item/FirmUpgradeArray.h"
#include "tables/BuildingRes.h"
#include "item/PerfGRes.h"
#include "platform/MessageBox.h"
#include "script/ScriptCompanyBuiltins.h"
#include "tables/FirmNameRes.h"
#include "tables/PlaceNameRes.h"
#include "tables/RestaurantNameRes.h"
#include "tables/SupplierRes.h"
#include "tables/T_BASIC.h"
#include "tables/T_RECIPE.h"
#include <cstdio>

#include "traffic/RoadNameRes.h"

#include "interior/TestPlaces.h"

#include "item/MysItRes.h"
#include "item/MysItemArray.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cstring>
#include <filesystem>

namespace {
// The fixture sets up one player company, one placed city and small recipe and ingredient tables.
// Scripts run with no unit behind them, so the built-ins tested here have to work from the global
// arrays alone. Tables that a single test fills are emptied by that test, not by TearDown.
class ScriptCompany : public ::testing::Test {
protected:
    GroupPlayer player;
    City port;

    void SetUp() override {
        group_array.groups = {&player};
        // Both names are in the city table, but only Baytown is placed. The port therefore has
        // table record 2 and is city 1 in the array, and Inland is a known name without a city.
        city_kit::set_records({"Inland", "Baytown"});
        port.city_res_id = 2;
        city_kit::place({&port});
        recipe_res.recipes.resize(2);
        std::strcpy(recipe_res.recipes[1].code, "STEW");
        // Recipe 2, STEW, takes ingredient 1 (BEEF) with amount 3 and ingredient 2 (RICE) with
        // amount 4. SALT exists but belongs to no recipe.
        food::set_ingredients(recipe_res.recipes[1], {1, 2}, {3, 4});
        ingred_res.ingredients.resize(3);
        std::strcpy(ingred_res.ingredients[0].code, "BEEF");
        std::strcpy(ingred_res.ingredients[1].code, "RICE");
        std::strcpy(ingred_res.ingredients[2].code, "SALT");
    }
    void TearDown() override {
        group_array.groups.clear();
        city_kit::clear();
        recipe_res.recipes.clear();
        ingred_res.ingredients.clear();
        clear_test_known_recipes();
    }
    // Compiles and runs the body once and returns the calls it logged. If r is given, it receives
    // the script variable r with its type in front, such as i:1 for the integer 1.
    std::vector<std::string> run(const std::string& body, std::string* r = nullptr) {
        Compiled s = compile("\"S\" { INT r  " + body + " }");
        EXPECT_TRUE(s.ok) << body;
        call_log.start();
        s.root->run(4, nullptr);
        if (r) *r = variable(*s.root, "r");
        return call_log.lines();
    }
};
} // namespace

TEST_F(ScriptCompany, CompanyNameTakesAtMost30CharactersOfTheFirmName) {
    FirmNameInfo rec[1] = {};
    std::strcpy(rec[0].code, "LONGNAME");
    std::strcpy(rec[0].name, "Forty Characters Of A Restaurant Name Xy");
    // Guards the sample text: with 30 characters or fewer the test would pass without any cut.
    ASSERT_EQ(std::strlen(rec[0].name), 40u);
    // The global table borrows this local array, so it has to be unhooked before the test returns;
    // the fixture knows nothing of it.
    firm_name_res.rec_array = rec;
    firm_name_res.rec_count = 1;
    run("FUNC(\"set_company_name\", \"longname\")"); // codes compare exactly
    EXPECT_STREQ(player.name, "");
    run("FUNC(\"set_company_name\", \"LONGNAME\")");
    EXPECT_STREQ(player.name, "Forty Characters Of A Restaura");
    firm_name_res.rec_array = nullptr;
    firm_name_res.rec_count = 0;
}

TEST_F(ScriptCompany, CashRaisedOrSetAndRead) {
    std::string r;
    // The two calls run in order, setting 100 and then adding 50.5. Both numbers are exact as
    // floats, so plain equality holds for the sum of 150.5.
    run("FUNC(\"set_cash\", 100.0)  FUNC(\"add_cash\", 50.5)");
    EXPECT_EQ(player.cash, 150.5f);
    // The multiplier is written as an integer in the script and has to arrive as the float 3.
    run("FUNC(\"set_credit_limit\", 900.0)  FUNC(\"set_training_multiplier\", 3)");
    EXPECT_EQ(player.scenario_credit, 900.f);
    EXPECT_EQ(player.training_multiplier, 3.f);
}

TEST_F(ScriptCompany, FirmsAreFoundedWithTheir15ArgumentsExceptForGroup2) {
    // The seventh argument, the group, is left open as %d, so the calls below differ in nothing
    // else.
    const std::string args =
        "\"Baytown\", XYZ(10.0, 0.0, 20.0), 90, \"SHOP\", 4, 1, %d, \"ITAL\", \"low\", \"CAFE\", "
        "\"Green Fork\", \"HARBRD\", 3, \"LAYOUT1.LAY\", 0";
    RoadNameInfo roads[2] = {{1, "QUAY", "Quay"}, {2, "HARBRD", "Harbour Road"}};
    road_name_res.rec_array = roads;
    road_name_res.rec_count = 2;
    char call[400];
    std::snprintf(call, sizeof call, ("r = FUNC(\"add_firm\", " + args + ")").c_str(), 3);
    // The gameplay file is loaded first, so that the firm tuning has its table to read from.
    game_play_res.load((std::string(MV_GAME_DIR) + "/RESOURCE/GAMEPLAY.RES").c_str(), false);
    Firm::load_tuning();
    run(call);
    const Firm* firm = firm_of(occupier_array.get(1));
    ASSERT_NE(firm, nullptr);
    EXPECT_EQ(firm->city_recno, 1);
    EXPECT_FLOAT_EQ(firm->spawn_x, 10);
    EXPECT_FLOAT_EQ(firm->spawn_z, 20);
    // The script gives 90 degrees and the firm keeps radians: half of pi is about 1.571.
    EXPECT_NEAR(firm->h_dir, 1.571f, 0.001f);
    EXPECT_EQ(firm->top_storey, 4);
    EXPECT_EQ(firm->first_storey, 1);
    EXPECT_EQ(firm->group_recno, 3);
    EXPECT_EQ(firm->market_group, 2); // "low"
    EXPECT_EQ(firm->firm_kind, 255);  // a kind the table lacks
    EXPECT_EQ(firm->franchise_recno, 3);
    EXPECT_EQ(firm->view_rating, 50);
    EXPECT_EQ(firm->road_name_id, 2); // the street of that code
    road_name_res.rec_array = nullptr;
    road_name_res.rec_count = 0;
    EXPECT_EQ(port.get_firm(1), firm);
    EXPECT_EQ(port.get_firm_count(), 1);

    // The same call for group 2: the firm count below has to stay at 1.
    std::snprintf(call, sizeof call, ("r = FUNC(\"add_firm\", " + args + ")").c_str(), 2);
    run(call);
    EXPECT_EQ(firm_array.size(), 1);
    // The group goes back to 3, which founded a firm before, so only the city name that no longer
    // resolves can stop this one.
    city_kit::set_records({}); // a city the table lacks
    std::snprintf(call, sizeof call, ("r = FUNC(\"add_firm\", " + args + ")").c_str(), 3);
    run(call);
    EXPECT_EQ(firm_array.size(), 1);
    occupier_array.free_all();
    firm_array.deinit();
    game_play_res.free();
}

TEST_F(ScriptCompany, RecipesBecomeKnownWithTheirIngredientAmounts) {
    std::string r;
    // The recipe code is followed by pairs of ingredient and level. The last BEEF has no level
    // after it and has to change nothing: BEEF keeps 2 x 20 = 40 from its complete pair.
    auto lines =
        run("r = FUNC(\"add_recipe\", \"STEW\", \"RICE\", 13, \"SALT\", 2, \"BEEF\", 2, \"BEEF\")", &r);
    // The result is the recipe's position among the known ones, not its id: STEW is recipe 2 but
    // the first one known.
    EXPECT_EQ(r, "i:1");
    const Recipe* stew = recipe_array.get(1);
    ASSERT_NE(stew, nullptr);
    EXPECT_EQ(stew->recipe, 2);
    auto batch = [](const Recipe* known, int16_t ingredient) {
        return known->get_batch(known->find_batch(ingredient));
    };
    ASSERT_EQ(stew->get_batch_count(), 2);
    EXPECT_EQ(int32_t(batch(stew, 2)->quality), 255); // 13 x 20 clamped
    EXPECT_FLOAT_EQ(float(batch(stew, 2)->amount), 4.0f);
    EXPECT_EQ(int32_t(batch(stew, 1)->quality), 40); // SALT is not in the recipe
    EXPECT_FLOAT_EQ(float(batch(stew, 1)->amount), 3.0f);
    // Replaces the known list, so STEW now stands second and already has BEEF. The next call has
    // to return 2 and leave RICE out.
    set_test_known_recipes({{1, {}}, {2, {1}}});
    lines = run("r = FUNC(\"add_recipe\", \"STEW\", \"RICE\", 5)", &r);
    EXPECT_EQ(r, "i:2");
    EXPECT_EQ(recipe_array.get(2)->get_batch_count(), 1) << "known already: nothing set";

    // 12 x 20 = 240 is the last level that fits and 13 gives 260, cut to 255. 107374183 x 20 is
    // 2147483660, which is 13 past the largest 32-bit integer, so a wrapped product would turn up
    // as a wrong quantity here; its negative has to end at 0.
    struct Case {
        int amount, quantity;
    } cases[] = {{12, 240}, {13, 255}, {-1, 0}, {0, 0}, {107374183, 255}, {INT32_MAX, 255}, {-107374183, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(script_company::recipe_quantity(c.amount), c.quantity) << c.amount;
    // Takes the position among the known recipes and a level. Unlike add_recipe it does change a
    // recipe known already: RICE joins, and both ingredients get 20 x 20 = 400, cut to 255.
    run("FUNC(\"add_all_ingredients_to_recipe\", 2, 20)");
    const Recipe* known = recipe_array.get(2);
    ASSERT_EQ(known->get_batch_count(), 2);
    EXPECT_EQ(int32_t(batch(known, 2)->quality), 255);
    EXPECT_FLOAT_EQ(float(batch(known, 2)->amount), 4.0f);
    EXPECT_EQ(int32_t(batch(known, 1)->quality), 255);
    EXPECT_FLOAT_EQ(float(batch(known, 1)->amount), 3.0f);
}

// Each case starts with only upgrade 6 installed and asks for a level. At level 1, rows 1 and 4
// qualify. At level 2, row 2 qualifies as well and stands in for row 1, which leaves 2 and 4.
// Level 0 gives nothing, not even row 7, whose own level is 0.
TEST_F(ScriptCompany, UpgradesInstalledAreThoseTheLevelAllowsAndNothingReplacesOrHolds) {
    RestaurantNameInfo names[1] = {};
    std::strcpy(names[0].name, "Green Fork");
    restaurant_name_res.rec_array = names;
    restaurant_name_res.rec_count = 1;
    // Building kind 1 is 2 x 1 cells.
    BuildingKind kinds[1] = {};
    // The width and height have to match an upgrade's two class digits. With 2 and 1 here, row 5
    // with its 2 and 2 does not fit, so row 3, which needs it, stays out too.
    kinds[0].width = 2, kinds[0].height = 1;
    building_res.rec_array = kinds;
    building_res.rec_count = 1;
    Firm firm;
    firm.name_id = 1;
    firm.kind = 1;
    firm.firm_kind = 4;
    firm.first_storey = 1;
    // Enters the local firm in the global tables, where the script finds it by its restaurant
    // name. forget_test_firms has to take it out again before the firm goes out of scope.
    enter_test_firm(firm);
    // class digits, level, placement, replaced, required
    struct Row {
        int16_t a, b, level, placement, replaces, required;
    };
    const Row rows[] = {
        {2, 1, 1, 2, 0, 0}, // 1: given from level 1, on the first storey
        {2, 1, 2, 1, 1, 0}, // 2: replaces 1, from level 2
        {2, 1, 1, 1, 0, 5}, // 3: needs 5, which is not installed
        {2, 1, 1, 1, 0, 6}, // 4: needs 6, installed
        {2, 2, 1, 1, 0, 0}, // 5: another building class
        {2, 1, 1, 2, 0, 0}, // 6: installed already
        {2, 1, 0, 1, 0, 0}, // 7: never given by level
    };
    firm_upgrade_item_res.upgrades.clear();
    for (const Row& r : rows) {
        UpgradeItem& u = firm_upgrade_item_res.upgrades.emplace_back();
        // The number is the row's position counted from 1, which is what the replaced and required
        // columns refer to.
        u.recno = int16_t(firm_upgrade_item_res.upgrades.size());
        u.building_class_a = r.a, u.building_class_b = r.b, u.firm_kind = 4, u.required_level = r.level;
        u.placement = r.placement, u.replaces = r.replaces, u.related[0] = r.required;
    }
    struct Case {
        int level;
        int16_t storeys;
        std::vector<int16_t> installed; // after the one installed already
    } cases[] = {
        {0, 2, {}},
        {1, 2, {1, 4}},
        {2, 2, {2, 4}},
        {1, 1, {4}}, // one storey takes nothing for the first storey
    };
    for (const auto& c : cases) {
        // Deleting shortens the firm's list, so taking the first entry each time empties it of
        // what the case before installed.
        while (firm.upgrade_ids.count)
            upgrade_item_array.del_upgrade(firm.get_upgrade_id(1));
        upgrade_item_array.add_upgrade(6, firm.recno);
        firm.top_storey = c.storeys;
        run("FUNC(\"upgrade_firm\", \"Green Fork\", " + std::to_string(c.level) + ")");
        std::vector<int16_t> got;
        // Entry 1 is upgrade 6, put in by the test itself, so the script's own upgrades start at
        // 2.
        for (int32_t k = 2; k <= firm.upgrade_ids.count; ++k)
            got.push_back(firm.get_upgrade_item(k)->upgrade_id);
        EXPECT_EQ(got, c.installed) << c.level;
    }
    upgrade_item_array.clear();
    firm_upgrade_item_res.upgrades.clear();
    building_res.rec_array = nullptr;
    building_res.rec_count = 0;
    forget_test_firms();
    restaurant_name_res.rec_array = nullptr;
    restaurant_name_res.rec_count = 0;
}

// The menu 5, 7, 5, 5 holds two distinct recipes, and both have to turn up as answers. An empty
// menu is asked first and has to give 0.
TEST_F(ScriptCompany, FirmRecipeIdsAreDrawnAmongTheMenusDistinctRecipes) {
    RestaurantNameInfo names[1] = {};
    std::strcpy(names[0].name, "Green Fork");
    restaurant_name_res.rec_array = names;
    restaurant_name_res.rec_count = 1;
    Firm firm;
    firm.name_id = 1;
    enter_test_firm(firm);
    std::string r;
    // The 9 set beforehand shows that an empty menu really writes 0 instead of leaving the
    // variable alone.
    run("r = 9  r = FUNC(\"get_firm_recipe_id\", \"Green Fork\")", &r);
    EXPECT_EQ(r, "i:0"); // no dish
    set_test_menu(firm, {5, 7, 5, 5});
    bool seen[2] = {false, false};
    // With two recipes equally likely, forty draws would miss one of them only about once in 550
    // billion runs, so chance will hardly fail the check.
    for (int i = 0; i < 40; ++i) {
        run("r = FUNC(\"get_firm_recipe_id\", \"Green Fork\")", &r);
        ASSERT_TRUE(r == "i:5" || r == "i:7") << r;
        // The comparison serves as the index: entry 0 marks recipe 5 and entry 1 marks recipe 7.
        seen[r == "i:7"] = true;
    }
    EXPECT_TRUE(seen[0] && seen[1]);
    forget_test_firms();
    restaurant_name_res.rec_array = nullptr;
    restaurant_name_res.rec_count = 0;
}

TEST_F(ScriptCompany, SuppliersJoinTheCompanyOnceByNumberOrName) {
    SupplierInfo rec[2] = {};
    std::strcpy(rec[0].name, "Harbour Fish");
    std::strcpy(rec[1].name, "Hill Farm");
    supplier_res.rec_array = rec;
    supplier_res.rec_count = 2;
    std::string r;
    run("FUNC(\"add_supplier\", 2)  FUNC(\"add_supplier\", \"Hill Farm\")  FUNC(\"add_supplier\", \"Harbour "
        "Fish\")"
        "  FUNC(\"add_supplier\", 3)  FUNC(\"add_supplier\", 1.0)");
    // Number 2 and the name Hill Farm are the same record, so the second call adds nothing, and
    // Harbour Fish then joins as 1. Number 3 lies outside the table of two and 1.0 is a float, so
    // neither is taken. The list keeps the order of joining.
    EXPECT_EQ(player.known_suppliers, (std::vector<int16_t>{2, 1}));
    // Compiled directly because run declares only an integer variable and the name needs a string.
    Compiled s = compile("\"S\" { STRING t  t = FUNC(\"get_supplier_name\", 1) }");
    s.root->run(4, nullptr);
    EXPECT_EQ(variable(*s.root, "t"), "s:Harbour Fish");
    supplier_res.rec_array = nullptr;
    supplier_res.rec_count = 0;
}

TEST_F(ScriptCompany, KnownRecipesAreRenamedUpTo60CharactersAndRemoved) {
    set_test_known_recipes({{2, {}}});
    const std::filesystem::path here = std::filesystem::current_path();
    // The story character's dish name comes from the recipe text, which is read from the game
    // directory. The old directory is restored at once for the tests that follow.
    std::filesystem::current_path(MV_GAME_DIR);
    t_recipe.load_text();
    std::filesystem::current_path(here);
    // The rows work on the same recipe one after another, so the name of 61 characters has to
    // leave the sixty letters a of the row before it.
    struct Case {
        std::string name, stored;
    } cases[] = {
        {"Harbour Stew", "Harbour Stew"},
        {std::string(60, 'a'), std::string(60, 'a')},
        {std::string(61, 'b'), std::string(60, 'a')},    // too long: unchanged
        {"norah castlemoor", "Norah's Stuffed Peppers"}, // the story character's dish
    };
    for (const auto& c : cases) {
        run("FUNC(\"set_recipe_name\", 1, \"" + c.name + "\")");
        EXPECT_EQ(std::string(recipe_array.get(1)->name), c.stored) << c.name;
    }
    Compiled s = compile("\"S\" { STRING t  t = FUNC(\"get_recipe_name\", 1) }");
    s.root->run(4, nullptr);
    EXPECT_EQ(variable(*s.root, "t"), "s:Norah's Stuffed Peppers");
    EXPECT_TRUE(run("FUNC(\"set_recipe_name\", 2, \"X\")").empty()); // no recipe there
    // The argument is the position among the known recipes, not the recipe id: position 1 removes
    // recipe 2.
    run("FUNC(\"del_recipe\", 1)");
    EXPECT_EQ(recipe_array.get(1), nullptr);
}

// Rows 1 to 3 ask about the same recipe with a falling limit. The limit keeps the first names in
// listing order, and the conjunction moves to stand before whichever name is now last; a single
// name gets none.
TEST_F(ScriptCompany, MissingOptionalIngredientsAreNamedWithTheConjunctionBeforeTheLast) {
    const std::filesystem::path here = std::filesystem::current_path();
    std::filesystem::current_path(MV_GAME_DIR);
    t_basic.load_text();
    std::filesystem::current_path(here);
    std::strcpy(ingred_res.ingredients[0].name, "Beef");
    std::strcpy(ingred_res.ingredients[1].name, "Rice");
    std::strcpy(ingred_res.ingredients[2].name, "Salt");
    // RICE fills two slots, the second one required and the fourth one optional. Only the optional
    // one is reported, which is why it still comes first when the slots are read from the end.
    food::set_ingredients(recipe_res.recipes[1], {1, 2, 3, 2}, {}, {1, 0, 1, 1});
    // The same recipe is known twice, first without ingredients and then with SALT, so the two
    // positions give different lists.
    set_test_known_recipes({{2, {}}, {2, {3}}});
    struct Case {
        int position, most;
        const char* text;
    } cases[] = {
        {1, 9, "_Rice_, _Salt_ and _Beef_"}, // from the end, the required slot skipped
        {1, 2, "_Rice_ and _Salt_"},
        {1, 1, "_Rice_"},
        {2, 9, "_Rice_ and _Beef_"}, // salt is in the known recipe
        {3, 9, ""},                  // no recipe there
    };
    for (const auto& c : cases) {
        Compiled s =
            compile("\"S\" { STRING t  t = FUNC(\"get_missing_optional_ingredient_names_from_recipe\", " +
                    std::to_string(c.position) + ", " + std::to_string(c.most) + ") }");
        for (int twice = 0; twice < 2; ++twice) { // the same call node gives the same text again
            s.root->run(4, nullptr);
            EXPECT_EQ(variable(*s.root, "t"), std::string("s:") + c.text) << c.position << " " << c.most;
        }
    }
}

TEST_F(ScriptCompany, PlacesAreDeletedByNameFromTheLastCity) {
    set_test_place_names({"Intro", "Harbour Hall"});
    City inland;
    // Replaces the fixture's single city, so the port is now the second and last one. Both cities
    // have a Harbour Hall, and only the port's may go.
    city_kit::place({&inland, &port});
    // The floor array owns the places, and the occupier table what it deletes.
    Place *intro = new Place, *hall = new Place;
    floor_array.add(intro);
    floor_array.add(hall);
    intro->name_id = 1;
    hall->name_id = 2;
    PlaceBuilding *inland_hall = new PlaceBuilding, *port_intro = new PlaceBuilding,
                  *port_hall = new PlaceBuilding;
    inland_hall->place_floor_recno = hall->recno;
    port_intro->place_floor_recno = intro->recno;
    port_hall->place_floor_recno = hall->recno;
    // The order of adding decides the occupier slots checked below: the inland hall is 1, the
    // port's hall 2 and the port's intro 3.
    city_kit::add_place_building(inland, inland_hall);
    city_kit::add_place_building(port, port_hall);
    city_kit::add_place_building(port, port_intro);
    run("FUNC(\"del_place\", \"Harbour Hall\")");
    EXPECT_NE(occupier_array.get(1), nullptr);
    EXPECT_EQ(occupier_array.get(2), nullptr);
    EXPECT_EQ(port.get_place_building_count(), 1);
    EXPECT_EQ(floor_array.get_floor(2), nullptr) << "the place went with its building";
    const size_t buildings = occupier_array.slots.size();
    EXPECT_TRUE(run("FUNC(\"del_place\", \"Nowhere\")").empty());
    EXPECT_EQ(occupier_array.slots.size(), buildings);
    // This building shared its place with the deleted one, and that place is gone. The link is cut
    // so that freeing the building does not go looking for it.
    inland_hall->place_floor_recno = 0;
    occupier_array.free_all();
    floor_array.free_all();
    place_name_res.deinit();
}

TEST_F(ScriptCompany, PerformanceGroupsAndFurnitureSuppliersJoinTheCompanyOnce) {
    perform_group_res.types.clear();
    for (const char* code : {"Jugglers", "Quartet"}) {
        PerformGroupType& t = perform_group_res.types.emplace_back();
        // The number is the record's position counted from 1, which scripts may pass instead of
        // the name.
        t.recno = int16_t(perform_group_res.types.size());
        std::snprintf(t.code, sizeof t.code, "%s", code);
        std::snprintf(t.name, sizeof t.name, "%s", code);
    }
    furni_supplier_res.records.clear();
    for (const char* code : {"Oakline", "OAKLINE", "Birch & Co"}) {
        FurniSupplier& s = furni_supplier_res.records.emplace_back();
        std::snprintf(s.code, sizeof s.code, "%s", code);
        std::snprintf(s.name, sizeof s.name, "%s", code);
    }
    // performance groups by exact name, furniture suppliers by name in any case from the last;
    // numbers outside the tables and floats add nothing
    run("FUNC(\"add_perform_group\", 2)  FUNC(\"add_perform_group\", \"jugglers\")"
        "  FUNC(\"add_perform_group\", \"Jugglers\")  FUNC(\"add_perform_group\", 2)"
        "  FUNC(\"add_perform_group\", 3)  FUNC(\"add_perform_group\", 1.0)");
    // Number 2 joins first, the lower-case jugglers matches nothing, and Jugglers joins as 1. The
    // second 2 is a repeat and 3 lies outside the table of two.
    EXPECT_EQ(player.known_perform_group_types, (std::vector<int16_t>{2, 1}));
    run("FUNC(\"add_furni_supplier\", \"oakline\")  FUNC(\"add_furni_supplier\", 3)"
        "  FUNC(\"add_furni_supplier\", \"OakLine\")  FUNC(\"add_furni_supplier\", 0)");
    // The name oakline fits records 1 and 2 and finds the later one. OakLine finds the same record
    // again and adds nothing, 3 joins by number, and 0 names no record.
    EXPECT_EQ(player.known_furni_suppliers, (std::vector<int16_t>{2, 3}));
    // Each entry closes the quote after the function name and adds the argument, so it fits
    // straight into the call built below. A number outside the table has to read as an empty text.
    const char* cases[][2] = {{"get_perform_group_name\", 2", "s:Quartet"},
                              {"get_perform_group_name\", 3", "s:"},
                              {"get_furni_supplier_name\", 3", "s:Birch & Co"},
                              {"get_furni_supplier_name\", 0", "s:"}};
    for (const auto& c : cases) {
        Compiled s = compile(std::string("\"S\" { STRING t  t = FUNC(\"") + c[0] + ") }");
        s.root->run(4, nullptr);
        EXPECT_EQ(variable(*s.root, "t"), c[1]) << c[0];
    }
    perform_group_res.types.clear();
    furni_supplier_res.records.clear();
}

TEST_F(ScriptCompany, MysteriousItemsAreAddedByCodeAndAiFirmScriptsAreAcceptedAsNothing) {
    // This fixture's SetUp does not reset the message box log, and the check for no boxes at the
    // end needs it to start empty.
    platform_message_box_reset_log();
    MysteriousItem lamp{};
    std::snprintf(lamp.code, sizeof lamp.code, "LAMP");
    lamp.recno = 1;
    mysterious_item_res.items = {lamp};
    mysterious_item_res.loaded = 1;
    // The code matches in any case, so lamp finds LAMP. The unknown VASE and the AI firm script
    // have to pass without a logged call or a message box.
    EXPECT_EQ(run("FUNC(\"add_mysterious_item\", 0, \"lamp\")  FUNC(\"add_mysterious_item\", 0, \"VASE\")"
                  "  FUNC(\"set_ai_firm_script\", \"AI1\", 2)"),
              std::vector<std::string>{});
    ASSERT_EQ(mysterious_item_array.count(), 1) << "an unknown code adds nothing";
    EXPECT_EQ(mysterious_item_array.get(1)->item_recno, 1);
    EXPECT_EQ(mysterious_item_array.get(1)->count, 1);
    EXPECT_EQ(platform_message_box_shown_count(), 0);
    mysterious_item_array.clear();
    mysterious_item_res.deinit();
}

TEST_F(ScriptCompany, PlacesAreBuiltInANamedCityOnly) {
    set_test_place_names({"Harbour Hall"});
    std::string r;
    // The arguments are the city, the position, the heading in degrees, the building code and the
    // place name. The result is 1 for the first building made.
    run("r = FUNC(\"add_place\", \"Baytown\", XYZ(1.0, 2.0, 3.0), 90, \"HALL\", \"Harbour Hall\")", &r);
    EXPECT_EQ(r, "i:1");
    Occupier* site = occupier_array.get(1);
    const PlaceBuilding* building = site ? site->as_place_building() : nullptr;
    ASSERT_NE(building, nullptr);
    EXPECT_EQ(building->city_recno, 1);
    EXPECT_FLOAT_EQ(building->y, 2);
    EXPECT_NEAR(building->h_dir, 1.571f, 0.001f);
    EXPECT_EQ(port.get_place_building_count(), 1);
    EXPECT_EQ(port.get_place_building(1), building);
    ASSERT_NE(building->get_place(), nullptr);
    EXPECT_EQ(building->get_place()->width, 150);
    EXPECT_EQ(building->get_place()->name_id, 1);
    // Inland is in the city table, so its name resolves, but no such city is placed.
    run("r = FUNC(\"add_place\", \"Inland\", XYZ(1.0, 2.0, 3.0), 90, \"HALL\", \"Harbour Hall\")");
    EXPECT_EQ(occupier_array.size(), 1); // a city the array does not hold builds nothing
    occupier_array.free_all();
    floor_array.free_all();
    place_name_res.deinit();
}
