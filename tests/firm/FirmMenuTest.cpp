// The restaurant's questions about its menu: cuisine fit, average price, the beverages and the
// dish rule of its kind, and the cuisine-type minimums.
#include "food/MenuKitchen.h"

using namespace menu_kitchen;

namespace {
// Fixture for the menu questions. The thresholds set here are the ones the case tables are built
// around, and restaurant() fills the one firm that is asked.
class MenuChecks : public World {
protected:
    void SetUp() override {
        World::SetUp();
        UnitConstants& u = unit_constants;
        // Two steaks are asked for, so among the kind 0 cases {STEAK, STEAK} passes and {STEAK,
        // SOUP}, with only one, fails.
        u.steak_dish_count = 2;
        u.french_rating_floor = 50;
        u.french_dish_count = 1;
        u.music_american_count = 1;
        u.music_french_count = 0;
        u.music_italian_count = 1;
        u.seafood_dish_count = 2;
        u.pasta_dish_count = 3;
    }
    // Restaurant 1 of that kind with a dish of each recipe and the beverages.
    Firm& restaurant(int kind, std::initializer_list<int16_t> recipes,
                     std::initializer_list<int16_t> beverages) {
        // Restaurant number 1 is firms[0]. The same firm comes back on every call, so the case
        // loops free its menu before building the next one.
        FoodMenu& m = menu_of(1, kind);
        for (int16_t r : recipes)
            m.add_dish(recipe_array.add_recipe(r, true, 0), 5, 1, "", 0);
        for (int16_t b : beverages)
            m.add_beverage(b, 3);
        return firms[0];
    }
};
} // namespace

TEST_F(MenuChecks, BeveragesAndDishRulesByKind) {
    struct Case {
        int kind;
        std::initializer_list<int16_t> dishes, beverages;
        bool beverages_ok, rule_ok;
    };
    // An initializer_list does not own its elements. These live as long as the array because they
    // are written inside its braces; lists built elsewhere and stored here could dangle.
    const Case cases[] = {
        {0, {STEAK, STEAK}, {BEER}, true, true},
        {0, {STEAK, SOUP}, {COLA}, false, false},
        {1, {PASTA}, {WWINE}, true, true}, // (60 + 60 + 30) / 3 = 50 reaches FDRATING
        {1, {SOUP}, {BEER}, false, false}, // (60 + 50 + 30) / 3 = 46
        {2, {PASTA}, {BEER, COLA, REDWINE, WWINE}, true, true},
        {2, {SOUP}, {BEER, COLA, REDWINE}, false, false}, // no Italian dish, a beverage short
        {3, {SOUP, STEAK}, {}, true, true},
        {3, {SOUP}, {}, true, false},
        {4, {SOUP, STEAK, PASTA}, {REDWINE}, true, true},
        {4, {}, {}, false, false},
        {7, {SOUP}, {BEER}, false, false},
    };
    for (const Case& c : cases) {
        Firm& f = restaurant(c.kind, c.dishes, c.beverages);
        EXPECT_EQ(f.has_kind_beverages(), c.beverages_ok) << "kind " << c.kind;
        EXPECT_EQ(f.meets_kind_menu_rule(), c.rule_ok) << "kind " << c.kind;
        f.free_food_menu();
    }
}

TEST_F(MenuChecks, CuisineFitAndAveragePrice) {
    Firm& empty = restaurant(0, {}, {});
    // Without dishes none is outside the cuisine, and the average is 0 rather than a division by
    // 0.
    EXPECT_TRUE(empty.is_menu_within_cuisine());
    EXPECT_FLOAT_EQ(empty.get_average_menu_price(), 0.0f);
    empty.free_food_menu();
    Firm& f = restaurant(0, {SOUP, TART}, {});
    // Dish numbers start at 1, so this is the tart. The soup keeps the 5 given by restaurant(): (5
    // + 9) / 2 = 7, and the discount of 50 below halves that to 3.5.
    f.get_food_menu()->get_dish(2)->price = 9;
    EXPECT_EQ(f.count_menu_dishes_outside_cuisine(), 1) << "the tart is of class 5";
    EXPECT_FALSE(f.is_menu_within_cuisine());
    EXPECT_FLOAT_EQ(f.get_average_menu_price(), 7.0f);
    f.get_food_menu()->discount = 50;
    EXPECT_FLOAT_EQ(f.get_average_menu_price(), 3.5f);
}

// Types 1 and 4 ask for one dish each in division 1; type 6 (division 2) does not count here.
TEST_F(MenuChecks, TypeMinimumsOfTheDivision) {
    recipe_res.types[0].min_on_menu = 1;
    recipe_res.types[3].min_on_menu = 1;
    // Index 5 is type 6. No case has three dishes, so the last one can pass only if this minimum
    // is ignored.
    recipe_res.types[5].min_on_menu = 3;
    struct Case {
        std::initializer_list<int16_t> dishes;
        bool ok;
    };
    for (const Case& c :
         {Case{{}, false}, Case{{SOUP}, false}, Case{{STEAK}, false}, Case{{SOUP, STEAK}, true}}) {
        Firm& f = restaurant(0, c.dishes, {});
        EXPECT_EQ(f.has_type_minimums(), c.ok) << c.dishes.size();
        f.free_food_menu();
    }
}
