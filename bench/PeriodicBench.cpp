// A restaurant's day step is paid once per calendar day, not per frame: 50 player restaurants
// with 30 staff and 300 completed orders each step their day under 5 ms.
#include "BenchRatio.h"
#include "../tests/firm/FirmTestSupport.h"
#include "firm/Firm.h"
#include "firm/FirmArray.h"
#include "firm/Group.h"
#include "firm/GroupArray.h"
#include "food/FoodOrder.h"
#include "food/FoodOrderArray.h"
#include "interior/OccupierArray.h"
#include "people/UnitChef.h"
#include "people/UnitStaff.h"
#include "tables/GamePlayRes.h"
#include "unit/UnitArray.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {
// Times firm_array.new_day over 50 restaurants that belong to one player group. World fills the
// global arrays with pointers to firms and units it owns itself, serve hands out a day's wages and
// orders, and the benchmark loop alternates serve with the day step. Only the step lies between
// the two clock readings. Because the arrays are global, World has to empty them before its own
// objects go.
constexpr int32_t FIRMS = 50, STAFF_EACH = 30, ORDERS_EACH = 300;

struct World {
    GroupPlayer player;
    std::vector<std::unique_ptr<Firm>> firms;
    std::vector<std::unique_ptr<UnitStaff>> staff;

    World() {
        game_play_res.load((std::string(MV_GAME_DIR) + "/RESOURCE/GAMEPLAY.RES").c_str(), false);
        Firm::load_tuning();
        player.recno = 1;
        group_array.groups = {&player};
        for (int32_t f = 0; f < FIRMS; ++f) {
            firms.push_back(std::make_unique<Firm>());
            Firm& firm = *firms.back();
            firm.occupier_type = OCCUPIER_FIRM;
            occupier_array.append(&firm);
            firm_array.add(firm.recno);
            firm.group_recno = 1;
            firm.daily_training_budget = 10;
            firm.daily_advert_budget = 20;
            for (int32_t u = 0; u < STAFF_EACH; ++u) {
                if (u < 5)
                    staff.push_back(std::make_unique<UnitChef>());
                else
                    staff.push_back(std::make_unique<UnitStaff>());
                // Each unit has its own heap allocation, so the pointer put in unit_array stays
                // valid while the staff vector grows and moves its elements.
                UnitStaff& unit = *staff.back();
                unit_array.units.push_back(&unit);
                unit.recno = unit_array.size();
                unit.unit_type = uint8_t(u < 5 ? 2 : 7);
                stand_on_test_storey(unit, firm);
                unit.salary = 100;
                // Units join in loop order, so the five chefs come first in the firm's list; serve
                // relies on this.
                firm.add_unit_to_list(unit.recno);
            }
        }
    }
    // The day's completed orders, each cooked by one of the restaurant's chefs.
    void serve() {
        // Runs before each timed step, so each day begins with the same wages due and 300 newly
        // added orders per firm.
        for (auto& unit : staff)
            unit->wages_due = 12;
        for (size_t f = 0; f < firms.size(); ++f)
            for (int32_t o = 0; o < ORDERS_EACH; ++o) {
                FoodOrder order;
                order.recipe = 1;
                order.dish = 1;
                // List positions count from 1. Orders 0, 4 and 5 go to positions 1, 5 and 1 again,
                // so each of the five chefs cooks 60 of the 300.
                order.chef = int16_t(firms[f]->get_unit(1 + o % 5)->recno);
                order.state = FoodOrder::STATE_SERVED;
                firms[f]->add_completed_food_order(order);
            }
    }
    // This body runs before the members are destroyed, so the global arrays let go of their
    // pointers while the firms and units still exist.
    ~World() {
        for (auto& f : firms)
            f->units.clear();
        occupier_array.slots.clear(); // the benchmark owns the firms
        firm_array.deinit();
        unit_array.units.clear();
        food_order_array.deinit();
        group_array.groups.clear();
        game_play_res.free();
    }
};

void DayStep50Restaurants(benchmark::State& state) {
    World world;
    for (auto _ : state) {
        world.serve();
        const auto start = std::chrono::steady_clock::now();
        firm_array.new_day(1);
        // Manual time is given in seconds, which is what duration<double> counts by default.
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}
} // namespace

BENCHMARK(DayStep50Restaurants)->UseManualTime()->Unit(benchmark::kMicrosecond);

static const int rows = [] {
    // The library appends "/manual_time" to the name of a benchmark that uses manual time, so the
    // row must ask for it that way. The limit is in seconds: 0.005 is 5 ms.
    bench_budget_row("day step of 50 restaurants, 30 staff and 300 completed orders each",
                     "DayStep50Restaurants/manual_time", 0.005);
    return 0;
}();

BENCH_RATIO_MAIN()
