// Speed of the customer panel over a restaurant of 499 customers: one frame of the list page,
// its rows rebuilt and drawn, built and batched by the 2D view without the device (under 0.5 ms
// of processor time, a screen's share of a frame), and one frame of a customer's profile with
// the portrait submitted (under 0.25 ms).
#include "BenchGame.h"
#include "BenchRestaurant.h"
#include "BenchRatio.h"
#include "city/City.h"
#include "city/CityArray.h"
#include "firm/Firm.h"
#include "firm/FirmArray.h"
#include "firm/Group.h"
#include "firm/GroupArray.h"
#include "interior/OccupierArray.h"
#include "people/UnitCustomer.h"
#include "screens/staff/CustomIn.h"
#include "tables/GamePlayRes.h"
#include "ui/BmpRes.h"
#include "ui/View2D.h"
#include "unit/UnitArray.h"
#include "view/CityView.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {
constexpr int GUESTS = 499;

// The restaurant the benchmarks draw, built once over the bench game.
void build_world() {
    for (BmpRes* set : {&customer_panel_res, &recipe_preview_res, &beverage_preview_res})
        set->free();
    customer_panel_res.load("CUSTOM");
    recipe_preview_res.load("RECIPREV");
    beverage_preview_res.load("BEVEPREV");
    // The units belong to their array, which frees them at exit.
    Firm& firm = bench_player_restaurant(0);
    for (int i = 0; i < GUESTS; ++i) {
        auto* u = new UnitCustomer;
        u->unit_type = 1;
        u->recno = int32_t(unit_array.units.size() + 1);
        unit_array.units.push_back(u);
        firm.add_unit_to_list(u->recno);
    }
    city_view.selected_firm = &firm;
    customer_panel.init();
}

bool open_world(benchmark::State& state) {
    return open_bench_world<build_world>(state);
}
} // namespace

// One frame of the list page: the rows rebuilt from 499 customers, the three layer passes
// built, the 2D view's batch then emptied without the device.
static void CustomerListFrameBatchedOnly(benchmark::State& state) {
    if (!open_world(state)) return;
    customer_panel.open_list();
    bench_batched_frames(state, [&] {
        for (uint8_t layer : {uint8_t(2), uint8_t(1), uint8_t(4)})
            customer_panel.disp(layer);
    });
    benchmark::DoNotOptimize(customer_panel.list_count);
    customer_panel.close();
}
BENCHMARK(CustomerListFrameBatchedOnly)->Unit(benchmark::kMicrosecond);

// One frame of a customer's profile: the portrait submitted and the layer passes batched.
static void CustomerProfileFrameBatchedOnly(benchmark::State& state) {
    if (!open_world(state)) return;
    customer_panel.open_list();
    customer_panel.build_customer_list();
    customer_panel.open_on_customer(customer_panel.customer_rows[1].customer_id);
    bench_batched_frames(state, [&] {
        customer_panel.render_preview();
        for (uint8_t layer : {uint8_t(2), uint8_t(1), uint8_t(4)})
            customer_panel.disp(layer);
    });
    customer_panel.close();
}
BENCHMARK(CustomerProfileFrameBatchedOnly)->Unit(benchmark::kMicrosecond);

static const int budget_rows = [] {
    bench_budget_row("a frame of the customer list, 499 customers, batched only",
                     "CustomerListFrameBatchedOnly", 0.5e-3);
    bench_budget_row("a frame of a customer's profile, portrait submitted, batched only",
                     "CustomerProfileFrameBatchedOnly", 0.25e-3);
    return 0;
}();
