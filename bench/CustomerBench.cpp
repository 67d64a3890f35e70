// Speed of a customer's dish choice: `choose_order` over a menu of 60 dishes and 20 beverages
// with two chefs' worth of nothing assigned, under 20 microseconds per customer, so that a
// full restaurant's arrivals in one tick stay under a tenth of a frame. And a full restaurant's
// meal tasks in one tick: 200 customers, 50 walking across the storey and 150 seated (50
// waiting for the bill, 100 for their dishes), under 1 ms, half the 2 ms budget of a world tick.
#include "BenchRatio.h"
#include "../tests/firm/FirmTestSupport.h"

#include "city/City.h"
#include "city/CityArray.h"
#include "city/CityRes.h"
#include "core/Mem.h"
#include "core/Misc.h"
#include "firm/Firm.h"
#include "firm/FirmTuning.h"
#include "food/FoodMenu.h"
#include "food/FoodMenuArray.h"
#include "food/FoodOrderArray.h"
#include "food/RecipeArray.h"
#include "food/RecipeRes.h"
#include "game/GameTime.h"
#include "interior/Floor.h"
#include "interior/FloorArray.h"
#include "interior/OccupierArray.h"
#include "item/ItemArray.h"
#include "item/ItemDiningChair.h"
#include "people/UnitCustomer.h"
#include "shell/Sys.h"
#include "tables/BeverageRes.h"
#include "tables/GamePlayRes.h"
#include "tables/UnitConstants.h"
#include "traffic/Visitor.h"
#include "traffic/VisitorArray.h"
#include "unit/UnitArray.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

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
        stand_on_test_storey(guest, firm);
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

// The meal task's frame for 200 customers of one restaurant, each with its own visitor: the
// first 50 walk back and forth across a 64 x 64 storey (on their way in their meal task), the
// next 50 wait for the bill (meal step 12), the others for an ordered dish (step 10). The
// waiting steps look at the clock, the patience, the party and the food order every frame;
// a walker steps along its path, its task waiting while it walks and going on between walks.
static void MealTick(benchmark::State& state) {
    constexpr int CUSTOMERS = 200, WALKING = 50, AT_BILL = 50;
    World w;
    misc.set_random_seed(11);
    Floor storey;
    storey.init_place_floor(64, 64, nullptr, 0, nullptr, "bench");
    storey.recno = 1;
    floor_array.floors = {&storey};
    sys.elapsed_ms = 20, sys.game_step_ms = 20, sys.game_speed = 1, sys.game_time_ms = 1000, sys.fps = 50;
    // A customer of the restaurant with a visitor of its own, in its meal task.
    auto new_guest = [&w] {
        auto* v = new Visitor;
        v->city_id = 1, v->menu_byte = 1, v->favourite_recipe_id = 7;
        visitor_array.entries.push_back(v);
        auto c = std::make_unique<UnitCustomer>();
        unit_array.units.push_back(c.get());
        c->recno = int32_t(unit_array.units.size());
        c->unit_type = Unit::TYPE_CUSTOMER;
        stand_on_test_storey(*c, w.firm);
        c->visitor_id = int32_t(visitor_array.entries.size());
        c->init_state = 255;
        c->task.task_id = UnitCustomer::TASK_HAVE_MEAL;
        return c;
    };
    std::vector<std::unique_ptr<UnitCustomer>> walkers;
    for (int i = 0; i < WALKING; ++i) {
        auto c = new_guest();
        c->set_location(1, 2 + (i % 10) * 6, 2 + (i / 10) * 3);
        c->update_floor_cell();
        storey.units.push_back(int16_t(c->recno));
        c->task.task_step = UnitCustomer::STEP_GO_TO_DESK;
        walkers.push_back(std::move(c));
    }
    // The one chair every order names: an order stands only while its chair does.
    auto* chair = new ItemDiningChair;
    item_array.items.push_back(chair);
    chair->recno = int32_t(item_array.items.size());
    std::vector<std::unique_ptr<UnitCustomer>> guests;
    for (int i = 0; i < CUSTOMERS - WALKING; ++i) {
        auto c = new_guest();
        for (size_t i = 0; i < sizeof c->patience / sizeof c->patience[0]; ++i) // packed: no references
            c->patience[i] = 1000;
        c->flags |= Unit::FLAG_SEATED;
        c->action = UnitAction(UnitAction::SEATED, 0, 0, 0);
        c->order = c->pending_order = c->rest_order();
        c->phase4_start = game_time.minutes;
        c->script_state = UnitCustomer::WAITING;
        c->use_item = chair->recno;
        c->task.task_step = i < AT_BILL ? UnitCustomer::STEP_WAIT_BILL : UnitCustomer::STEP_WAIT_DISH;
        c->add_order_item(1 + i % DISHES, true, false);
        c->food_order_id = int16_t(c->place_food_order(1, 1));
        guests.push_back(std::move(c));
    }
    for (auto _ : state) {
        for (auto& c : walkers) {
            if (!c->order.is_real()) {
                const int32_t to_x = c->cell_x() < 32 ? c->cell_x() + 20 : c->cell_x() - 20;
                c->set_order(UnitOrder(UnitOrder::MOVE, 0, to_x, c->cell_y(), 0));
            }
            c->task_process(); // waits while the walk is on
            c->process_order();
        }
        for (auto& c : guests)
            c->task_process();
        sys.game_time_ms += 20;
    }
    for (int i = 0; i < CUSTOMERS - WALKING; ++i)
        if (guests[size_t(i)]->task.task_step !=
            (i < AT_BILL ? UnitCustomer::STEP_WAIT_BILL : UnitCustomer::STEP_WAIT_DISH))
            state.SkipWithError("a customer left its wait");
    int walked = 0;
    for (auto& c : walkers)
        walked += c->order.order_id == UnitOrder::MOVE;
    if (walked == 0) state.SkipWithError("nobody walked");
    unit_array.units.resize(1);
    storey.units.clear();
    floor_array.floors.clear();
    sys.elapsed_ms = sys.game_step_ms = 0, sys.game_speed = 0, sys.game_time_ms = 0, sys.fps = 0;
    food_order_array.deinit();
    item_array.free_all();
}
BENCHMARK(MealTick)->Unit(benchmark::kMicrosecond);

static const int budget_rows = [] {
    bench_budget_row("a customer's dish choice over 60 dishes and 20 beverages", "ChooseOrder", 2e-05);
    bench_budget_row("200 customers' meal tasks in one tick, 50 walking (half the 2 ms tick)", "MealTick", 1e-03);
    return 0;
}();

BENCH_RATIO_MAIN()
