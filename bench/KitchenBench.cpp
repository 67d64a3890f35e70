// Speed of a chef's look for its next order: `UnitChef::pick_order` over 60 open orders of
// three courses with four chefs in the kitchen, under 10 microseconds, so that every chef of a
// busy restaurant can look every frame.
#include "BenchRatio.h"

#include "firm/Firm.h"
#include "food/FoodMenu.h"
#include "food/FoodMenuArray.h"
#include "food/FoodOrder.h"
#include "food/FoodOrderArray.h"
#include "food/RecipeArray.h"
#include "food/RecipeRes.h"
#include "interior/OccupierArray.h"
#include "item/ItemArray.h"
#include "item/ItemDiningChair.h"
#include "people/UnitChef.h"
#include "people/UnitCustomer.h"
#include "tables/GamePlayRes.h"
#include "tables/StaffConstants.h"
#include "unit/UnitArray.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {
constexpr int ORDERS = 60;
constexpr int CHEFS = 4;
constexpr int RECIPES = 12;

struct World {
    Firm firm;
    UnitCustomer guest;
    std::vector<std::unique_ptr<UnitChef>> chefs;

    World() {
        game_play_res.load((std::string(MV_GAME_DIR) + "/RESOURCE/GAMEPLAY.RES").c_str(), false);
        firm.occupier_type = OCCUPIER_FIRM;
        occupier_array.append(&firm);
        firm.cuisine_class = 1;
        staff_constants.cuisine_skill_per_average = 0.5f;
        staff_constants.cuisine_skill_per_recipe = 5;
        for (int r = 1; r <= RECIPES; ++r) {
            RecipeInfo& info = recipe_res.recipes.emplace_back();
            std::snprintf(info.code, sizeof info.code, "R%02d", r);
            std::snprintf(info.name, sizeof info.name, "Recipe %02d", r);
            info.id = int16_t(r);
            info.class_list = {1};
            info.type_list = {int16_t(1 + r % 5)};
        }
        firm.create_food_menu();
        FoodMenu* menu = firm.get_food_menu();
        for (int r = 1; r <= RECIPES; ++r) menu->add_dish(recipe_array.add_recipe(r, false, 0), 10, 1, "", 0);
        auto* chair = new ItemDiningChair;
        item_array.items.push_back(chair);
        chair->recno = int32_t(item_array.items.size());
        guest.unit_type = Unit::TYPE_CUSTOMER;
        guest.script_state = UnitCustomer::EATING;
        unit_array.units.push_back(&guest);
        guest.recno = 1;
        for (int c = 0; c < CHEFS; ++c) {
            auto chef = std::make_unique<UnitChef>();
            chef->unit_type = Unit::TYPE_CHEF;
            unit_array.units.push_back(chef.get());
            chef->recno = int32_t(unit_array.units.size());
            chef->firm = &firm;
            for (int r = 1; r <= RECIPES; ++r) chef->recipe_skills.push_back({int16_t(r), float(90 - c * 10 - r % 5)});
            const int32_t number = chef->recno;
            firm.units.add(&number);
            chefs.push_back(std::move(chef));
        }
        // The last course first, so that the scan meets lower courses on the way.
        for (int n = 0; n < ORDERS; ++n) {
            FoodOrder o;
            o.fill(guest.recno, float(n), chair->recno, firm.recno, 3 - n * 3 / ORDERS, 10, 0,
                   menu->get_dish(1 + n % RECIPES), nullptr);
            firm.add_food_order(o);
        }
    }
    ~World() {
        unit_array.units.clear();
        firm.units.clear();
        food_order_array.deinit();
        food_menu_array.deinit();
        recipe_array.deinit();
        recipe_res.recipes.clear();
        item_array.free_all();
        occupier_array.slots.clear();
        game_play_res.free();
    }
};
} // namespace

static void PickOrder(benchmark::State& state) {
    World w;
    if (!w.chefs[0]->pick_order()) state.SkipWithError("no order picked");
    for (auto _ : state)
        benchmark::DoNotOptimize(w.chefs[0]->pick_order());
}
BENCHMARK(PickOrder)->Unit(benchmark::kMicrosecond);

static const int budget_rows = [] {
    bench_budget_row("a chef's look for its next order among 60 with four chefs", "PickOrder", 1e-05);
    return 0;
}();

BENCH_RATIO_MAIN()
