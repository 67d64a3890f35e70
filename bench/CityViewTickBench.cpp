// The city view's share of a frame: its world tick over a scaled sample world (two cities,
// 120 restaurants, 600 walkers, 500 street lights and 100 traffic lights, with signalled
// crossings)
// against the tick budget, and its input chain with every panel closed against a fortieth of
// the frame's processor budget.
#include "BenchRatio.h"
#include "city/City.h"
#include "city/CityArray.h"
#include "firm/Firm.h"
#include "firm/FirmArray.h"
#include "interior/OccupierArray.h"
#include "shell/Sys.h"
#include "tables/GamePlayRes.h"
#include "traffic/RoadIntersect.h"
#include "traffic/RoadIntersectArray.h"
#include "traffic/StreetLightArray.h"
#include "traffic/TrafficLightArray.h"
#include "traffic/Walker.h"
#include "traffic/WalkerArray.h"
#include "view/CityView.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {
// Both budgets are in seconds, the unit the timings are reported in. The input budget is 50
// microseconds: 2 ms / 40.
constexpr double TICK_BUDGET_S = 0.002;
constexpr double INPUT_BUDGET_S = 50e-6;
// CROSSINGS counts per city, so two cities give 40. FIRMS must stay above 74, because the setup
// selects firms[74].
constexpr int32_t FIRMS = 120, WALKERS = 600, STREET_LIGHTS = 500, TRAFFIC_LIGHTS = 100, CROSSINGS = 20;

// Fills the global arrays on construction and empties them on destruction, so only one World may
// exist at a time.
struct World {
    // Owns the firms, while occupier_array receives plain pointers to them.
    std::vector<std::unique_ptr<Firm>> firms;

    World() {
        game_play_res.load((std::string(MV_GAME_DIR) + "/RESOURCE/GAMEPLAY.RES").c_str(), false);
        const int16_t cities[2] = {int16_t(city_array.create_blank_city(64, 64)),
                                   int16_t(city_array.create_blank_city(32, 32))};
        for (int32_t f = 0; f < FIRMS; ++f) {
            firms.push_back(std::make_unique<Firm>());
            Firm& firm = *firms.back();
            firm.occupier_type = OCCUPIER_FIRM;
            // Firms alternate between the cities, 60 each. Even indexes go to the first city,
            // which puts firms[74] in the city shown.
            firm.city_recno = cities[f % 2];
            occupier_array.append(&firm);
            firm_array.add(firm.recno);
        }
        firm_array.init();
        // The walkers stand spread over the first city's streets.
        for (int32_t i = 0; i < WALKERS; ++i) {
            Walker* walker = walker_array.get(walker_array.add(cities[0]));
            // Rows of 40: walker 85 is in column 5, row 2, at x = 5 * 400 + 64 = 2064 and y = 2 *
            // 1000 + 64 = 2064.
            walker->x = float(i % 40) * 400 + 64;
            walker->y = float(i / 40) * 1000 + 64;
        }
        for (int32_t i = 0; i < STREET_LIGHTS; ++i)
            street_light_array.add(cities[i % 2]);
        for (int32_t i = 0; i < TRAFFIC_LIGHTS; ++i)
            traffic_light_array.add(cities[i % 2], 0, 1, 1);
        for (int16_t id : cities) {
            RoadIntersectArray* crossings = city_array.get_city(id)->intersections;
            for (int32_t i = 0; i < CROSSINGS; ++i) {
                RoadIntersect* r = crossings->get(crossings->add());
                r->set_phase_count(2);
                r->set_phase_group(0, 1);
                r->set_phase_group(1, 2);
            }
        }
        // The first city shown, its 75th restaurant selected (set as a loaded game sets them).
        city_view.city_index = cities[0];
        city_view.shown_city = city_array.get_city(cities[0]);
        city_view.selected_occupier = firms[74]->recno;
        city_view.selected_firm = firms[74].get();
        city_view.mouse_camera_enabled = 1;
    }
    // The view's pointers are reset before the cities and firms they refer to go away. The firms
    // themselves die last, when the member vector is destroyed after this body.
    ~World() {
        city_view.city_index = 0;
        city_view.shown_city = nullptr;
        city_view.selected_occupier = 0;
        city_view.selected_firm = nullptr;
        occupier_array.slots.clear(); // the benchmark owns the firms
        firm_array.deinit();
        walker_array.free_all();
        street_light_array.clear();
        traffic_light_array.clear();
        city_array.deinit();
        game_play_res.free();
    }
};

// Runs the step once and returns its wall time in seconds, from a clock that never goes backwards.
template <class F> double seconds_of(F step) {
    const auto start = std::chrono::steady_clock::now();
    step();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void CityWorldTick(benchmark::State& state) {
    World world;
    for (auto _ : state) {
        // The game clock moves on 50 ms per tick, outside the timed call, so the step itself is
        // all that is measured.
        sys.game_time_ms += 50;
        state.SetIterationTime(seconds_of([] { city_view.process_world(); }));
    }
    // Recnos start at 1, and empty slots are not counted.
    int32_t walkers = 0;
    for (int32_t i = 1; i <= walker_array.size(); ++i)
        walkers += walker_array.get(i) != nullptr;
    state.counters["walkers"] = double(walkers);
}

void CityInputChain(benchmark::State& state) {
    World world;
    for (auto _ : state)
        state.SetIterationTime(seconds_of([] { city_view.process(); }));
}
} // namespace

// Manual time makes the library use the values given to SetIterationTime and appends
// "/manual_time" to the benchmark's name, so the budget rows must carry that suffix.
BENCHMARK(CityWorldTick)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(CityInputChain)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The lambda runs during static initialisation for its side effect of registering the rows; the 0
// only gives the variable a value. The label's 600 lights are 500 street lights plus 100 traffic
// lights.
static const int rows = [] {
    bench_budget_row("the city's world tick, 120 restaurants, 600 walkers, 600 lights, 40 crossings",
                     "CityWorldTick/manual_time", TICK_BUDGET_S);
    bench_budget_row("the city view's input chain, every panel closed", "CityInputChain/manual_time",
                     INPUT_BUDGET_S);
    return 0;
}();

BENCH_RATIO_MAIN()
