// Speed of a customer's dish choice: `choose_order` over a menu of 60 dishes and 20 beverages
// with two chefs' worth of nothing assigned, under 20 microseconds per customer, so that a
// full restaurant's arrivals in one tick stay under a tenth of a frame.
#include "BenchRatio.h"

#include "city/City.h"
#include "city/CityArray.h"
#include "city/CityRes.h"
#include "core/Mem.h"
#include "core/Misc.h"
#include "firm/Firm.h"
#include "firm/FirmTuning.h"
#include "food/FoodMenu.h"
#include "food/FoodMenuArray.h"
#include "food/RecipeArray.h"
#include "food/RecipeRes.h"
#include "game/GameTime.h"
#include "interior/OccupierArray.h"
#include "people/UnitCustomer.h"
#include "tables/BeverageRes.h"
#include "tables/GamePlayRes.h"
#include "tables/UnitConstants.h"
#include "traffic/Visitor.h"
#include "traffic/VisitorArray.h"
#include "unit/UnitArray.h"

#include <cstdio>
#include <memory>
#include <string>

namespace {
constexpr int DISHES = 60;
constexpr int BEVERAGES = 20;

struct World {
    Firm firm;
    City city;
    UnitCustomer guest;

    World() {
        game_play_res.load((std::string(MV_GAME_DIR) + "/RESOURCE/GAMEPLAY.RES").c_str(), false);
        Firm::load_tuning();
        load_unit_constants();
        GameTime::meal_windows[GameTime::DINNER] = {18 * 60, 21 * 60, 3 * 60};
        game_time.minutes = 19 * 60;
        for (int r = 1; r <= DISHES; ++r) {
            RecipeInfo& info = recipe_res.recipes.emplace_back();
            std::snprintf(info.code, sizeof info.code, "R%03d", r);
            info.id = int16_t(r);
            info.base_rating = int16_t(40 + r % 50);
            info.class_list = {int16_t(1 + r % 2)};
            info.type_list = {int16_t(1 + r % 5)};
        }
        beverage_res.rec_array = static_cast<BeverageInfo*>(mem_alloc_zero(BEVERAGES * sizeof(BeverageInfo)));
        beverage_res.rec_count = BEVERAGES;
        for (int b = 1; b <= BEVERAGES; ++b) {
            BeverageInfo& info = beverage_res.rec_array[b - 1];
            info.number = int16_t(b);
            info.recipe_type = int16_t(b % 2 ? 16 : 17);
            info.cost = 1;
            info.marked_up_value = 4;
        }
        city_res.rec_array = static_cast<CityInfo*>(mem_alloc_zero(sizeof(CityInfo)));
        city_res.rec_count = 1;
        city_res.rec_array[0].recno = 1;
        city_res.rec_array[0].value_a = 2;
        city.city_res_id = 1;
        City* city_ptr = &city;
        city_array.cities.add(&city_ptr);
        firm.occupier_type = OCCUPIER_FIRM;
        occupier_array.append(&firm);
        firm.city_recno = 1;
        firm.cuisine_class = 1;
        firm.food_rating = 60;
        firm.create_food_menu();
        FoodMenu* menu = firm.get_food_menu();
        for (int r = 1; r <= DISHES; ++r)
            menu->add_dish(recipe_array.add_recipe(r, true, 0), float(5 + r % 20), 1, "", 0);
        for (int b = 1; b <= BEVERAGES; ++b)
            menu->add_beverage(b, 4);
        auto* v = new Visitor;
        v->city_id = 1;
        v->price_expectation = 60;
        v->food_expectation = 20;
        v->menu_byte = 1;
        v->favourite_recipe_id = 7;
        visitor_array.entries = {v};
        guest.recno = 1;
        guest.firm = &firm;
        guest.visitor_id = 1;
        unit_array.units = {&guest};
    }
    ~World() {
        unit_array.units.clear();
        visitor_array.free_all();
        food_menu_array.deinit();
        recipe_array.deinit();
        firm.food_menu_recno = 0;
        occupier_array.slots.clear();
        city_array.cities.clear(1);
        city_res.deinit();
        beverage_res.deinit();
        recipe_res.recipes.clear();
        game_play_res.free();
    }
};
} // namespace

static void ChooseOrder(benchmark::State& state) {
    World w;
    misc.set_random_seed(11);
    if (w.guest.choose_order(false) > 3) state.SkipWithError("no choice made");
    for (auto _ : state)
        benchmark::DoNotOptimize(w.guest.choose_order(false));
}
BENCHMARK(ChooseOrder)->Unit(benchmark::kMicrosecond);

static const int budget_rows = [] {
    bench_budget_row("a customer's dish choice over 60 dishes and 20 beverages", "ChooseOrder", 2e-05);
    return 0;
}();

BENCH_RATIO_MAIN()
