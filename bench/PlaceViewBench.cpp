// One interior frame of a contest hall with 16 people: the input step, the world tick and the
// drawing (without the device's present) against the 4 ms frame budget of processor time.
#include "BenchRatio.h"
#include "interior/FloorArray.h"
#include "interior/Place.h"
#include "unit/Unit.h"
#include "unit/UnitArray.h"
#include "view/PlaceView.h"

#include <chrono>

namespace {
constexpr double FRAME_BUDGET_S = 0.004;
constexpr int32_t UNITS = 16;

struct Hall {
    int16_t place_no = 0;
    Hall() {
        auto* place = new Place;
        place->init_place_floor(64, 48, nullptr, 0, nullptr, "Harbour Hall");
        place_no = int16_t(floor_array.add(place));
        for (int32_t i = 0; i < UNITS; ++i) {
            const int32_t recno = unit_array.add_unit(Unit::TYPE_STORY);
            if (recno > 0) place->attach_unit(recno, false);
        }
        place->set_contest_name("HARBOUR.TXT");
        place_view.set_place(place_no);
    }
    ~Hall() {
        place_view.set_place(0);
        floor_array.del(place_no);
    }
};

void PlaceViewFrame(benchmark::State& state) {
    Hall hall;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        place_view.process();
        place_view.process_world();
        place_view.render();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}
} // namespace

BENCHMARK(PlaceViewFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);

static const int rows = [] {
    bench_budget_row("one interior frame, a contest hall with 16 people", "PlaceViewFrame/manual_time",
                     FRAME_BUDGET_S);
    return 0;
}();

BENCH_RATIO_MAIN()
