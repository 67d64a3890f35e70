// The wizard's plot step keeps its lists in step with the city on every draw: in a city of 5,000
// occupiers, 2,000 of them for sale or vacant, a rebuild after the counts changed against 2 ms, and
// the check of a draw where nothing changed against 50 microseconds.
#include "BenchRatio.h"
#include "city/Building.h"
#include "city/City.h"
#include "city/CityArray.h"
#include "interior/OccupierArray.h"
#include "screens/build/BuilBdIn.h"
#include "tables/GamePlayRes.h"
#include "view/CityView.h"

#include <string>

namespace {
constexpr int32_t SIDE = 200; // cells of the city's side: room for 1,000 plots of 3 x 4 side by side

struct World {
    BuilBdIn& panel = building_resturant_building_detail_panel;

    World() {
        game_play_res.load((std::string(MV_GAME_DIR) + "/RESOURCE/GAMEPLAY.RES").c_str(), false);
        const int32_t city = city_array.create_blank_city(SIDE, SIDE);
        for (int32_t n = 0, plots = 0; n < 5000; ++n) {
            if (n % 5 == 0) {
                const float x = float((plots % 60) * 3 * 256 + 384), y = float((plots / 60) * 4 * 256 + 512);
                occupier_array.add_empty_space(city, x, y, 0, 0, 3, 4, 10);
                ++plots;
            } else {
                const int32_t recno = occupier_array.add_building(city, 0, 0, 0, 0, 1, 1, 10);
                occupier_array.get(recno)->as_building()->sale_mode = int16_t(n % 5 == 1 ? 3 : 1);
            }
        }
        city_view.city_index = int16_t(city);
        panel.init();
    }
    ~World() {
        panel.deinit();
        city_view.city_index = 0;
        occupier_array.free_all();
        city_array.deinit();
        game_play_res.free();
    }
};

void PlotListsRebuilt(benchmark::State& state) {
    World world;
    for (auto _ : state) {
        world.panel.clear_lists();
        world.panel.refresh_lists();
    }
    state.counters["rows"] = double(world.panel.building_rows.size() + world.panel.lot_rows.size());
}

void PlotListsUnchanged(benchmark::State& state) {
    World world;
    world.panel.refresh_lists();
    for (auto _ : state)
        world.panel.refresh_lists();
}
} // namespace

BENCHMARK(PlotListsRebuilt)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlotListsUnchanged)->Unit(benchmark::kMicrosecond);

static const int rows = [] {
    bench_budget_row("plot step: 2,000 rows rebuilt after the counts changed", "PlotListsRebuilt", 0.002);
    bench_budget_row("plot step: the per-draw check with nothing changed", "PlotListsUnchanged", 50e-6);
    return 0;
}();

BENCH_RATIO_MAIN()
