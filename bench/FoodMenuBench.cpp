// Speed of the food orders and menus: an order's check (a restaurant with a menu of 40
// dishes, a seated customer) under 50 ns; the calendar's month step over 200 menus of 40
// dishes each under 1 ms.
#include "BenchRatio.h"

#include "firm/Firm.h"
#include "food/FoodMenuArray.h"
#include "food/FoodOrder.h"
#include "food/RecipeArray.h"
#include "interior/OccupierArray.h"
#include "item/ItemArray.h"
#include "item/ItemDiningChair.h"
#include "people/UnitCustomer.h"
#include "unit/UnitArray.h"

#include <memory>

namespace {
constexpr int DISHES = 40;
constexpr int MENUS = 200;

// A menu of `DISHES` dishes (known recipes 1..40, which need not exist for the month step).
FoodMenu& filled_menu(int32_t firm) {
    FoodMenu& m = *food_menu_array.get(food_menu_array.add(firm, 0));
    for (int d = 1; d <= DISHES; ++d) {
        auto dish = std::make_unique<FoodMenuDish>();
        dish->recipe = int16_t(d);
        dish->menu = m.id;
        dish->generation = uint16_t(d);
        m.dishes.push_back(std::move(dish));
    }
    return m;
}
} // namespace

static void OrderCheck(benchmark::State& state) {
    auto firm = std::make_unique<Firm>();
    firm->occupier_type = OCCUPIER_FIRM;
    occupier_array.append(firm.get());
    firm->food_menu_recno = filled_menu(firm->recno).id;
    UnitCustomer guest;
    guest.recno = 1;
    guest.script_state = UnitCustomer::EATING;
    unit_array.units = {&guest};
    ItemDiningChair chair;
    chair.recno = 1;
    item_array.items = {&chair};
    FoodOrder order;
    // A dish halfway down the menu, which is searched in order.
    order.fill(1, 700, 1, firm->recno, 1, 5.0f, 0, firm->get_food_menu()->get_dish(DISHES / 2), nullptr);
    for (int d = 1; d <= DISHES; ++d)
        recipe_array.add(std::make_unique<Recipe>());
    if (order.check() != 0) state.SkipWithError("the order does not stand");
    for (auto _ : state)
        benchmark::DoNotOptimize(order.check());
    unit_array.units.clear();
    item_array.items.clear();
    food_menu_array.deinit();
    recipe_array.deinit();
    occupier_array.slots.clear();
}
BENCHMARK(OrderCheck);

static void MonthOfMenus(benchmark::State& state) {
    for (int n = 0; n < MENUS; ++n)
        filled_menu(0);
    for (auto _ : state)
        food_menu_array.new_month();
    food_menu_array.deinit();
}
BENCHMARK(MonthOfMenus)->Unit(benchmark::kMicrosecond);

static const int budget_rows = [] {
    bench_budget_row("a food order's check", "OrderCheck", 5e-08);
    bench_budget_row("the month step of 200 menus of 40 dishes", "MonthOfMenus", 0.001);
    return 0;
}();

BENCH_RATIO_MAIN()
