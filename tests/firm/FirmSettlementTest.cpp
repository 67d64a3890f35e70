// The day's settlement of completed orders: they were booked when the guests paid, so the
// settlement books nothing more; it lets the chef practise what it cooked (or the dish that
// stands in for one taken off the menu) once per day covered, and ranks the menu again.
#include "firm/FirmTestSupport.h"
#include "core/Misc.h"
#include "food/FoodMenu.h"
#include "food/FoodOrder.h"
#include "food/MenuKitchen.h"
#include "people/UnitChef.h"
#include "people/UnitChefTuning.h"
#include "unit/UnitArray.h"

#include <string>
#include <vector>

namespace {
using namespace menu_kitchen;

class Settlement : public World {
protected:
    UnitChef chef, gone;
    Firm& bistro = firms[0];
    FoodMenu* menu = nullptr;

    void SetUp() override {
        World::SetUp();
        menu = &menu_of(1);
        for (UnitChef* c : {&chef, &gone}) {
            unit_array.units.push_back(c);
            c->recno = int32_t(unit_array.units.size());
            c->unit_type = Unit::TYPE_CHEF;
        }
        stand_on_test_storey(chef, bistro);
        stand_on_test_storey(gone, firms[1]); // works elsewhere now
        // One point of practice per dish, and nothing learnt from colleagues.
        tuning = ChefTuning::values();
        ChefTuning::values() = ChefTuning{1, 1, 0, 1, true};
    }
    ChefTuning tuning;
    void TearDown() override {
        ChefTuning::values() = tuning;
        unit_array.units.clear();
        World::TearDown();
    }
    int32_t dish(int16_t recipe_code, float price = 5) {
        const int32_t known = recipe_array.add_recipe(recipe_code, true, 0);
        menu->add_dish(known, price, 1, "", 0);
        return known;
    }
    // A completed order of menu dish n (0: a dish of that known recipe no longer listed).
    void served_dish(int32_t n, int32_t chef_unit, int32_t known = 0) {
        FoodOrder o;
        o.fill(1, 600, 1, bistro.recno, 1, 5, 0, n ? menu->get_dish(n) : nullptr, nullptr);
        if (!n) o.recipe = int16_t(known);
        o.chef = int16_t(chef_unit);
        o.state = FoodOrder::STATE_SERVED;
        bistro.add_completed_food_order(o);
    }
    // The chef's practice of a known recipe: its skill in the catalogue recipe.
    static float practised(const UnitChef& c, int32_t known) {
        const UnitChef::RecipeSkill* s = c.get_recipe_skill(c.find_recipe_skill(recipe_array.get(known)->recipe));
        return s ? s->skill : 0;
    }
};
} // namespace

TEST_F(Settlement, OrdersAreBookedOnceAndPractisedOncePerDay) {
    const int32_t soup = dish(SOUP);
    served_dish(1, chef.recno);
    bistro.add_income(LINE_SALES, 5); // the guest's payment
    bistro.add_expense(LINE_FOOD_COST, 2);
    const int16_t served_before = menu->get_dish(1)->history_a[FoodMenuDish::HISTORY_MONTHS - 1];
    for (int days : {1, 3}) {
        SCOPED_TRACE(days);
        chef.recipe_skills.clear();
        bistro.settle_completed_orders(days);
        EXPECT_FLOAT_EQ(practised(chef, soup), float(days));
        EXPECT_FLOAT_EQ(bistro.account.this_month[LINE_SALES], 5) << "booked once, at payment";
        EXPECT_FLOAT_EQ(bistro.account.this_month[LINE_FOOD_COST], 2);
        EXPECT_EQ(menu->get_dish(1)->history_a[FoodMenuDish::HISTORY_MONTHS - 1], served_before);
    }
}

TEST_F(Settlement, ARemovedDishIsReplacedByTheLeastServedOfItsType) {
    const int32_t soup = dish(SOUP);
    const int32_t plain_a = dish(PLAIN);
    const int32_t plain_b = dish(PLAIN);
    dish(STEAK);
    menu->get_dish(2)->score = 10; // plain_a: served most
    menu->get_dish(3)->score = 2;  // plain_b
    menu->get_dish(4)->score = 1;  // steak: another type
    menu->update_ranks();
    served_dish(1, chef.recno);
    menu->remove_dish(1, true);
    EXPECT_EQ(bistro.find_substitute_dish(soup), 2) << "plain_b, now entry 2";
    bistro.settle_completed_orders(1);
    // plain_a and plain_b are one catalogue recipe: the stand-in dish was practised once.
    EXPECT_FLOAT_EQ(practised(chef, plain_b), 1);
    EXPECT_EQ(recipe_array.get(plain_a)->recipe, recipe_array.get(plain_b)->recipe);
    EXPECT_FLOAT_EQ(practised(chef, soup), 0);
}

TEST_F(Settlement, AnOrderWhoseChefLeftIsSkipped) {
    dish(SOUP);
    served_dish(1, gone.recno);
    served_dish(1, 99); // no such unit
    bistro.settle_completed_orders(2);
    EXPECT_EQ(gone.get_recipe_skill_count(), 0);
    EXPECT_EQ(chef.get_recipe_skill_count(), 0);
}

TEST_F(Settlement, ARemovedBeverageIsReplacedByADrawOfItsKind) {
    menu->add_beverage(BEER, 4);
    menu->add_beverage(COLA, 2);
    menu->add_beverage(REDWINE, 9);
    misc.set_random_seed(77);
    const int32_t pick = misc.random(2);
    misc.set_random_seed(77);
    const int32_t n = bistro.find_substitute_beverage(WWINE);
    EXPECT_EQ(n, pick == 0 ? 1 : 3) << "beer or red wine, the other beverages of its kind";
    menu->remove_beverage(2, true);
    EXPECT_EQ(bistro.find_substitute_beverage(COLA), 0) << "none of its kind left";
}
