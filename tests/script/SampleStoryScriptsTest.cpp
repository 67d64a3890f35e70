// The sample story scripts of the built game folder (the kitchen step of the event pack and the
// critic of the random-customer pack) compile and run their steps without a script error.
#include "food/KnownRecipeSupport.h"
#include "support/TestPaths.h"
#include "ScriptSupport.h"

#include "city/City.h"
#include "city/CityArray.h"
#include "city/CityRes.h"
#include "../city/CityKit.h"
#include "core/CallLog.h"
#include "firm/Firm.h"
#include "firm/FirmTestSupport.h"
#include "firm/FirmArray.h"
#include "food/FoodRecords.h"
#include "food/IngreRes.h"
#include "food/RandCust.h"
#include "food/RecipeArray.h"
#include "food/RecipeRes.h"
#include "game/CampaignVarArray.h"
#include "item/UnitNameRes.h"
#include "people/UnitChef.h"
#include "platform/MessageBox.h"
#include "script/ScriptRes.h"
#include "tables/RestaurantNameRes.h"
#include "tables/StaffRes.h"
#include "unit/Unit.h"
#include "unit/UnitArray.h"

#include <cstring>
#include "tables/GamePlayRes.h"
#include "people/UnitCustomer.h"
#include "people/UnitPlayer.h"
#include "traffic/Visitor.h"
#include "traffic/VisitorArray.h"
#include "traffic/VisitorTuning.h"
#include "traffic/WalkerArray.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {
// Builds the small world the sample scripts expect: three units, four ingredients, one recipe, one
// city and a firm with its staff record. The records are numbered from 1, so the numbers set here
// have to agree with each other and with the results the tests check. Much of it consists of
// global tables pointing at the fixture's own members, which TearDown has to undo before the
// members are destroyed.
class SampleStoryScripts : public ::testing::Test {
protected:
    UnitChef chef;
    UnitPlayer avatar; // its player view holds the inventory
    UnitCustomer critic;
    City port;
    Firm green_fork;
    RestaurantNameInfo restaurant_names[1] = {{1, "GREENFRK", "Green Fork"}};

    void SetUp() override {
        chef.recno = 1;
        chef.unit_type = Unit::TYPE_CHEF;
        chef.staff_id = 1; // the story chef is on the staff
        avatar.recno = 2;
        critic.recno = 3;
        critic.unit_type = Unit::TYPE_CUSTOMER;
        // The order matches the numbers given above: chef 1, avatar 2, critic 3.
        unit_array.units = {&chef, &avatar, &critic};
        // Creates random-customer record 1, the one the critic's visitor refers to later.
        rand_cust.events.add();
        // The sample tables' codes the scripts name.
        const char* ingredients[] = {"BEEF", "CHEESE", "FLOUR", "TOMATO"};
        ingred_res.ingredients.resize(4);
        for (int i = 0; i < 4; ++i) {
            std::strcpy(ingred_res.ingredients[size_t(i)].code, ingredients[i]);
            ingred_res.ingredients[size_t(i)].weighted = 1;
            ingred_res.ingredients[size_t(i)].purchase_price = 2;
            ingred_res.ingredients[size_t(i)].recipe_price = 10;
        }
        recipe_res.recipes.resize(1);
        std::strcpy(recipe_res.recipes[0].code, "STUFFEDP");
        // The ingredients are given by number, from 1: 4, 2, 3 are TOMATO, CHEESE and FLOUR. The
        // second list goes with them in the same order, so TOMATO has the 2.
        food::set_ingredients(recipe_res.recipes[0], {4, 2, 3}, {2, 1, 1});
        city_kit::set_records({"BAYTOWN"});
        port.city_res_id = 1;
        city_kit::place({&port});
        // The Green Fork, where the story chef is hired, and her staff record.
        restaurant_name_res.rec_array = restaurant_names;
        restaurant_name_res.rec_count = 1;
        // Refers to the record with number 1 in restaurant_names. The table is in place before the
        // firm is entered.
        green_fork.name_id = 1;
        enter_test_firm(green_fork);
        unit_name_res.names = {"Norah", "Castlemoor"};
        StaffInfo norah;
        // Positions in the name list above, from 1: 1 is "Norah" and 2 is "Castlemoor".
        norah.first_name_id = 1;
        norah.last_name_id = 2;
        norah.unit_id = Unit::TYPE_CHEF;
        norah.sex = 'F';
        // The first value is the recipe's number, so she brings STUFFEDP with her; hiring her is
        // what makes recipe 1 known in the kitchen test.
        norah.recipes[0] = {1, 80};
        staff_res.records = {norah};
        platform_message_box_reset_log();
        // The scripted visitor is rolled with the pedestrians' tuning.
        game_play_res.load((std::string(MV_GAME_DIR) + "/RESOURCE/GAMEPLAY.RES").c_str(), false);
        // Called after the table is loaded, so that the tuning is taken from the new values;
        // TearDown does the same after freeing the table.
        reset_visitor_tuning();
        const std::filesystem::path here = std::filesystem::current_path();
        // The script pack is opened relative to the current folder, so the folder is changed just
        // for init and put back straight afterwards.
        std::filesystem::current_path(MV_GAME_DIR);
        script_res.init();
        std::filesystem::current_path(here);
    }
    // The units, the names and the firm are members of the fixture, so the global lists are
    // emptied or set to null and do not delete them.
    void TearDown() override {
        walker_array.free_all();
        visitor_array.free_all();
        game_play_res.free();
        reset_visitor_tuning();
        script_res.deinit();
        unit_array.units.clear();
        rand_cust.events.clear();
        ingred_res.ingredients.clear();
        recipe_res.recipes.clear();
        clear_test_known_recipes();
        city_kit::clear();
        campaign_var_array.clear();
        restaurant_name_res.rec_array = nullptr;
        restaurant_name_res.rec_count = 0;
        forget_test_firms();
        unit_name_res.names.clear();
        staff_res.records.clear();
        platform_message_box_reset_log();
    }
    static bool logged(const std::vector<std::string>& lines, const std::string& start) {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& l) { return l.rfind(start, 0) == 0; });
    }
};
} // namespace

TEST_F(SampleStoryScripts, TheKitchenStepHiresTeachesOrdersAndGives) {
    const char* text = script_res.get_script("STAFFDEMO.TXT");
    ASSERT_NE(text, nullptr);
    Compiled s = compile(text);
    ASSERT_TRUE(s.ok) << s.root->message.text;
    call_log.start();
    s.root->run(4, nullptr);
    const auto lines = call_log.lines();
    EXPECT_EQ(platform_message_box_shown_count(), 0) << platform_message_box_last_text();
    // The units are plain fixture members, so the script's effects can be read straight from them
    // after the run.
    EXPECT_EQ(chef.popularity, 60);
    EXPECT_NE(recipe_array.find_recipe(1), 0) << "the hired chef's recipe became known";
    EXPECT_GT(visitor_array.size(), 0) << "the scripted visitor was made";
    EXPECT_EQ(chef.order.order_id, 3) << "ORDER_MOVE";
    EXPECT_EQ(chef.order.x, 7);
    EXPECT_EQ(chef.order.y, 8);
    ASSERT_EQ(avatar.inventory.size(), 1u);
    // Inventory items are counted from 1, and ingredient 1 is BEEF, the first code in the table.
    EXPECT_EQ(avatar.get_inventory_item(1)->ingredient, 1);
    EXPECT_EQ(float(avatar.get_inventory_item(1)->quantity), 2.0f);
}

TEST_F(SampleStoryScripts, TheCriticChoosesARecipeCarriesIngredientsAndCountsHerVisit) {
    int32_t size = 0;
    const char* text = script_res.get_random_customer_script("CRITIC.TXT", &size);
    ASSERT_NE(text, nullptr);
    Compiled s = compile(text);
    ASSERT_TRUE(s.ok) << s.root->message.text;
    // She came in as a visitor carrying the critic's random-customer record.
    critic.visitor_id = visitor_array.add(1);
    visitor_array.get(critic.visitor_id)->special_customer_id = 1;
    // The script is run for the critic herself: she is passed in as its unit, so the ingredients
    // end up in her inventory.
    s.root->run(2, &critic);
    EXPECT_EQ(platform_message_box_shown_count(), 0) << platform_message_box_last_text();
    // Recipe 1 is the single recipe in the table, so it is the one she can choose.
    EXPECT_EQ(variable(*s.root, "dish"), "i:1");
    EXPECT_FALSE(critic.inventory.empty());
}

TEST_F(SampleStoryScripts, TheFirstCampaignsSpecialCustomerRecordsEndWithALineEnd) {
    int32_t size = 0;
    const char* text = script_res.get_random_customer_script("RANDCUST1.TXT", &size);
    ASSERT_NE(text, nullptr);
    // Built with the given size and not up to the first zero byte, so zero padding at the end is
    // part of the string.
    const std::string record(text, size_t(size));
    // the reader drops a last line without its line end
    EXPECT_EQ(record.substr(record.find_last_not_of('\0') - 1, 2), "\r\n");
    EXPECT_NE(record.find("<RecipeCode>CREPESMA\r\n"), std::string::npos);
}
