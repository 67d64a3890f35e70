// The built-ins that ready a scenario's restaurant: a known recipe goes on the menu once at its
// own price, an unknown one or an unknown drink adds nothing, and the restaurant is switched on.
#include "ScriptSupport.h"
#include "firm/Firm.h"
#include "firm/FirmTestSupport.h"
#include "food/FoodMenu.h"
#include "food/FoodMenuArray.h"
#include "food/KnownRecipeSupport.h"
#include "food/RecipeArray.h"
#include "food/RecipeRes.h"
#include "tables/BeverageRes.h"
#include "tables/GamePlayRes.h"
#include "tables/RestaurantNameRes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {
class ScriptMenu : public ::testing::Test {
protected:
    // The global tables point straight into these arrays, which must therefore outlive their use
    // and be unhooked in TearDown.
    RestaurantNameInfo names[1] = {};
    BeverageInfo drinks[2] = {};
    Firm firm;

    void SetUp() override {
        // A dish put on a menu rates the restaurant again, from the sample's tuning.
        game_play_res.load((std::string(MV_GAME_DIR) + "/RESOURCE/GAMEPLAY.RES").c_str(), false);
        std::strcpy(names[0].name, "Corner Bistro");
        restaurant_name_res.rec_array = names;
        restaurant_name_res.rec_count = 1;
        recipe_res.recipes.resize(2);
        std::strcpy(recipe_res.recipes[0].code, "SOUP");
        std::strcpy(recipe_res.recipes[1].code, "STEW");
        // Only recipe 2, STEW, is known. SOUP exists as a recipe but is not known, which gives the
        // test a separate case from PIE, a code found nowhere.
        set_test_known_recipes({{2, {}, "Stew"}});
        // This index counts known recipes, so 1 is STEW here although it is record 2 in
        // recipe_res.
        recipe_array.get(1)->price = 14;
        std::strcpy(drinks[0].code, "COLA");
        std::strcpy(drinks[1].code, "TEA");
        drinks[0].marked_up_value = 2.5f;
        drinks[1].marked_up_value = 3;
        beverage_res.rec_array = drinks;
        beverage_res.rec_count = 2;
        firm.name_id = 1;
        // The firm is entered before its menu is created, because the menu is added under the
        // firm's recno.
        enter_test_firm(firm);
        firm.food_menu_recno = food_menu_array.add(firm.recno, firm.firm_kind);
    }
    void TearDown() override {
        // Undone in reverse: the menu goes while the firm is still entered.
        food_menu_array.remove(firm.food_menu_recno);
        forget_test_firms();
        clear_test_known_recipes();
        recipe_res.recipes.clear();
        beverage_res.rec_array = nullptr;
        beverage_res.rec_count = 0;
        restaurant_name_res.rec_array = nullptr;
        restaurant_name_res.rec_count = 0;
        game_play_res.free();
    }
    // Compiles a fresh script for each call, so r starts at 0 and no value carries over. The firm
    // and its menu do carry over from call to call within a test. A body that does not assign r
    // returns i:0.
    std::string run(const std::string& body) {
        Compiled s = compile("\"S\" { INT r  " + body + " }");
        EXPECT_TRUE(s.ok) << body;
        s.root->run(4, nullptr);
        return variable(*s.root, "r");
    }
};
} // namespace

TEST_F(ScriptMenu, KnownRecipesAndDrinksGoOnTheMenuOnceAndTheRestaurantOpens) {
    const FoodMenu& menu = *firm.get_food_menu();
    struct Case {
        const char* call;
        const char* result;
        // Totals on the menu after the call, not the number it added.
        int32_t dishes, drinks;
    };
    // The order matters because the totals build up. Adding STEW a second time still returns 1
    // while the count stays at 1, so the result tells that the dish is on the menu, not that it
    // was just added.
    const Case cases[] = {
        {"FUNC(\"add_menu_dish\", \"Corner Bistro\", \"STEW\")", "i:1", 1, 0},
        {"FUNC(\"add_menu_dish\", \"Corner Bistro\", \"STEW\")", "i:1", 1, 0}, // once
        {"FUNC(\"add_menu_dish\", \"Corner Bistro\", \"SOUP\")", "i:0", 1, 0}, // not known
        {"FUNC(\"add_menu_dish\", \"Corner Bistro\", \"PIE\")", "i:0", 1, 0},  // no such recipe
        {"FUNC(\"add_menu_beverage\", \"Corner Bistro\", \"TEA\")", "i:1", 1, 1},
        {"FUNC(\"add_menu_beverage\", \"Corner Bistro\", \"TEA\")", "i:1", 1, 1},
        {"FUNC(\"add_menu_beverage\", \"Corner Bistro\", \"GIN\")", "i:0", 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        EXPECT_EQ(run(std::string("r = ") + c.call), c.result);
        EXPECT_EQ(menu.get_dish_count(), c.dishes);
        EXPECT_EQ(menu.get_beverage_count(), c.drinks);
    }
    EXPECT_FLOAT_EQ(menu.get_dish(1)->price, 14) << "the recipe's own price";
    // The two drinks have different prices, 2.5 and 3, so a 3 also confirms that TEA was the one
    // added.
    EXPECT_FLOAT_EQ(menu.get_beverage(1)->price, 3) << "the drink's marked-up price";

    firm.open_for_business = -1; // never opened
    run("FUNC(\"open_restaurant\", \"Corner Bistro\")");
    EXPECT_EQ(firm.open_for_business, 1);
}
