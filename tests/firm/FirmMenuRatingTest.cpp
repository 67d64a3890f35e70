// What the menu feeds into the ratings: the price rating against the recipes' base prices,
// the exclusivity of the dishes' origins, and the sales figures of served dishes and drinks.
#include "firm/FirmTuning.h"
#include "food/FoodMenuBeverage.h"
#include "food/FoodMenuDish.h"
#include "food/FoodOrder.h"
#include "food/FoodOrderArray.h"
#include "food/MenuKitchen.h"

namespace {
class MenuRatings : public menu_kitchen::World {
protected:
    static constexpr int NOW = Firm::HISTORY_MONTHS - 1;
    void SetUp() override {
        World::SetUp();
        firm_tuning = FirmTuning{};
        firm_tuning.price_rating_factor = 100;
        firm_tuning.max_sample_count = 10;
        firm_tuning.food_sample_factor = 1;
    }
    void TearDown() override {
        firm_tuning = FirmTuning{};
        World::TearDown();
    }
    FoodMenuDish* dish(int n) { return firms[0].get_food_menu()->get_dish(n); }
};
} // namespace

TEST_F(MenuRatings, PriceRatingComparesWithTheBasePrices) {
    using namespace menu_kitchen;
    Firm& f = firms[0];
    FoodMenu& m = menu_of(1);
    EXPECT_EQ(f.calc_price_rating(), 0) << "no dish";
    m.add_dish(recipe_array.add_recipe(SOUP, true, 0), 4.00f, 1, "", 0);
    m.add_dish(recipe_array.add_recipe(STEAK, true, 0), 20.00f, 1, "", 0);
    EXPECT_EQ(f.price_rating, 100) << "the menu keeps the rating up to date";
    EXPECT_EQ(f.price_rating_history[NOW], 100);
    dish(1)->price = 8;
    EXPECT_EQ(f.calc_price_rating(), 150);
    dish(2)->price = 60;
    EXPECT_EQ(f.calc_price_rating(), 200) << "at most 200";
    // A recipe without a base price counts as a dish but adds nothing.
    dish(1)->price = 4;
    dish(2)->price = 20;
    m.add_dish(recipe_array.add_recipe(PLAIN, true, 0), 3.00f, 1, "", 0);
    EXPECT_EQ(f.calc_price_rating(), 66);
}

TEST_F(MenuRatings, ExclusivityCountsTheDishesOfEachOrigin) {
    using namespace menu_kitchen;
    firm_tuning.rating_exclusivity[0] = 10; // REEXCLUS, origin 1
    firm_tuning.rating_exclusivity[1] = 30; // GREXCLUS, origin 2
    FoodMenu& m = menu_of(1);
    m.add_dish(recipe_array.add_recipe(SOUP, true, 1), 4, 1, "", 0);
    m.add_dish(recipe_array.add_recipe(STEAK, true, 2), 20, 1, "", 0);
    m.add_dish(recipe_array.add_recipe(PASTA, true, 0), 9, 1, "", 0);
    EXPECT_EQ(firms[0].exclusivity_rating, 40);
    for (int i = 0; i < 3; ++i)
        m.add_dish(recipe_array.add_recipe(TART, true, 2), 6, 1, "", 0);
    EXPECT_EQ(firms[0].calc_exclusivity_rating(), 100) << "clamped";
}

TEST_F(MenuRatings, ServedDishesAndDrinksKeepTheirSalesFigures) {
    using namespace menu_kitchen;
    Firm& f = firms[0];
    FoodMenu& m = menu_of(1);
    m.add_dish(recipe_array.add_recipe(SOUP, true, 0), 4, 1, "", 0);
    m.add_beverage(BEER, 3);
    FoodMenuDish* soup = dish(1);
    f.rate_dish(soup, 80, 5, false, true);
    f.rate_dish(soup, 60, 7, false, true);
    EXPECT_EQ(soup->score, 2);
    EXPECT_EQ(soup->history_a[NOW], 2);
    EXPECT_EQ(soup->history_b[NOW], 70);
    EXPECT_FLOAT_EQ(soup->history_c[NOW], 6);
    EXPECT_FLOAT_EQ(f.food_rating_history[NOW], f.food_rating);
    // In a set menu it only scores; a negative rating and price take the recipe's own.
    f.rate_dish(soup, 10, 1, true, false);
    EXPECT_EQ(soup->score, 3);
    EXPECT_EQ(soup->history_b[NOW], 70);
    f.rate_dish(soup, -1, -1, false, false);
    EXPECT_EQ(soup->history_a[NOW], 3);
    EXPECT_FLOAT_EQ(soup->history_c[NOW], (6.0f * 2 + soup->get_price()) / 3);

    FoodMenuBeverage* beer = m.get_beverage(1);
    f.rate_beverage(beer, 2, false);
    f.rate_beverage(beer, 4, false);
    f.rate_beverage(beer, 100, true); // a set menu's drink is not counted
    EXPECT_EQ(beer->history_a[NOW], 2);
    EXPECT_FLOAT_EQ(beer->history_b[NOW], 3);
}

TEST_F(MenuRatings, AServedOrderRatesItsDishOrItsDrink) {
    using namespace menu_kitchen;
    Firm& f = firms[0];
    FoodMenu& m = menu_of(1);
    m.add_dish(recipe_array.add_recipe(SOUP, true, 0), 4, 1, "", 0);
    m.add_beverage(BEER, 3);
    FoodOrder dish_order{}, drink_order{};
    dish_order.fill(0, 0, 0, f.recno, 1, 4.5f, 0, dish(1), nullptr);
    dish_order.rating = 90;
    drink_order.fill(0, 0, 0, f.recno, 1, 3.5f, 0, nullptr, m.get_beverage(1));
    // The customers have left already: their orders still count.
    f.rate_served_order(food_order_array.add(dish_order));
    f.rate_served_order(food_order_array.add(drink_order));
    f.rate_served_order(999); // no such order: nothing
    EXPECT_EQ(dish(1)->history_a[NOW], 1);
    EXPECT_EQ(dish(1)->history_b[NOW], 90);
    EXPECT_FLOAT_EQ(dish(1)->history_c[NOW], 4.5f);
    EXPECT_EQ(m.get_beverage(1)->history_a[NOW], 1);
    EXPECT_FLOAT_EQ(m.get_beverage(1)->history_b[NOW], 3.5f);
    // A dish gone from the menu is not rated.
    FoodOrder stale = dish_order;
    stale.dish += 1000;
    f.rate_served_order(food_order_array.add(stale));
    EXPECT_EQ(dish(1)->history_a[NOW], 1);
}
