// Speed of the city's ground and cell queries on a 128 x 128 city, which cars and walkers ask
// every tick: the ground height and tilt under a point under 50 ns, registering and clearing
// a 4 x 4 site under 200 ns.
#include "BenchRatio.h"
#include "city/City.h"
#include "core/Mem.h"
#include "interior/EmptySpace.h"
#include "interior/OccupierArray.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {
constexpr int16_t SIZE = 128;

// A city grid with rolling ground, laid out without the tables a full set-up reads.
void lay_out(City& city) {
    city.width = city.height = SIZE;
    city.cells = static_cast<int16_t*>(mem_alloc_zero(size_t(SIZE) * SIZE * sizeof(int16_t)));
    city.road_cells = static_cast<int16_t*>(mem_alloc_zero(size_t(SIZE) * SIZE * sizeof(int16_t)));
    city.corners =
        static_cast<CityCorner*>(mem_alloc_zero(size_t(SIZE + 1) * (SIZE + 1) * sizeof(CityCorner)));
    for (int y = 0; y <= SIZE; ++y)
        for (int x = 0; x <= SIZE; ++x)
            city.get_corner(x, y)->height = float(40 * std::sin(x * 0.3) + 25 * std::cos(y * 0.2));
}

void GroundHeightAndTilt(benchmark::State& state) {
    City city;
    lay_out(city);
    float x = 17.5f, y = 91.25f, sum = 0;
    for (auto _ : state) {
        float h, a, b;
        city.get_ground_height_and_tilt(x, y, h, 0.7f, a, b);
        sum += h + a + b;
        x += 377.25f;
        y += 141.5f;
        if (x > 256.0f * SIZE) x -= 256.0f * SIZE;
        if (y > 256.0f * SIZE) y -= 256.0f * SIZE;
    }
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(GroundHeightAndTilt);

void OccupyAndClearASite(benchmark::State& state) {
    City city;
    lay_out(city);
    EmptySpace site;
    site.cell_x = 60;
    site.cell_y = 70;
    site.cell_width = site.cell_height = 4;
    const int32_t id = occupier_array.append(&site);
    for (auto _ : state) {
        city.occupy(id);
        city.unoccupy(id);
    }
    if (*city.get_cell(60, 70) != 0) state.SkipWithError("the site was not cleared");
    occupier_array.slots.clear(); // the benchmark owns the site
}
BENCHMARK(OccupyAndClearASite);
} // namespace

// The budgets above, each a row of the summary.
static const int budget_rows = [] {
    bench_budget_row("ground height and tilt under a point", "GroundHeightAndTilt", 5e-08);
    bench_budget_row("registering and clearing a 4 x 4 site", "OccupyAndClearASite", 2e-07);
    return 0;
}();
