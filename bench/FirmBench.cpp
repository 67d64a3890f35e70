// The firm array's share of a world tick: 120 restaurants without units against a twentieth of
// the tick budget, and 50 restaurants of 40 units each, where every unit step is counted at a
// fixed cost, against those unit steps alone.
#include "BenchClock.h"
#include "BenchRatio.h"
#include "../tests/firm/FirmTestSupport.h"
#include "firm/Firm.h"
#include "firm/FirmArray.h"
#include "interior/OccupierArray.h"
#include "unit/Unit.h"
#include "unit/UnitArray.h"

#include <chrono>
#include <ctime>
#include <memory>
#include <vector>

namespace {
constexpr double TICK_BUDGET_S = 0.002; // one world tick
constexpr double UNIT_STEP_S = 2e-6;    // what one unit's step is counted at
constexpr int32_t FIRMS_WITH_UNITS = 50, UNITS_EACH = 40;

struct World {
    std::vector<std::unique_ptr<Firm>> firms;
    std::vector<std::unique_ptr<Unit>> units;

    World(int32_t firm_count, int32_t units_each) {
        for (int32_t f = 0; f < firm_count; ++f) {
            firms.push_back(std::make_unique<Firm>());
            Firm& firm = *firms.back();
            firm.occupier_type = OCCUPIER_FIRM;
            occupier_array.append(&firm);
            firm_array.add(firm.recno);
            for (int32_t u = 0; u < units_each; ++u) {
                units.push_back(std::make_unique<Unit>());
                Unit& unit = *units.back();
                unit_array.units.push_back(&unit);
                unit.recno = unit_array.size();
                stand_on_test_storey(unit, firm);
                firm.add_unit_to_list(unit.recno);
            }
        }
        firm_array.init();
    }
    ~World() {
        occupier_array.slots.clear(); // the benchmark owns the firms
        firm_array.deinit();
        unit_array.units.clear();
    }
    int32_t unit_steps() const {
        int32_t n = 0;
        for (const auto& f : firms)
            n += f->units_per_tick;
        return n;
    }
};

double seconds_of_tick() {
    const auto start = std::chrono::steady_clock::now();
    firm_array.process();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The firm share beside the unit steps is a few per cent of the row, so it is timed in the time
// the thread ran: on a busy machine a preemption landing in a wall-clock span would count as
// firm work, while the unit steps it is set against are a count that nothing moves. The clock is
// read once around a run of ticks rather than around each tick.
constexpr int32_t TICKS_PER_RUN = 50;

void FirmTick120(benchmark::State& state) {
    World world(120, 0);
    for (auto _ : state)
        state.SetIterationTime(seconds_of_tick());
}

void TickBudgetTwentieth(benchmark::State& state) {
    for (auto _ : state)
        state.SetIterationTime(TICK_BUDGET_S / 20);
}

// Each iteration is a run of ticks and counts the mean tick: the firm array's processor time
// and the unit steps the restaurants' shares came to.
void FirmTickWithUnits(benchmark::State& state) {
    World world(FIRMS_WITH_UNITS, UNITS_EACH);
    firm_array.process(); // sets every restaurant's share, as for the unit steps alone
    for (auto _ : state) {
        const int32_t steps = world.unit_steps();
        const double start = thread_seconds();
        for (int32_t t = 0; t < TICKS_PER_RUN; ++t)
            firm_array.process();
        const double firm_share = (thread_seconds() - start) / TICKS_PER_RUN;
        // The shares are read around the run, outside the timing: a run whose shares moved
        // could not be counted so.
        if (world.unit_steps() != steps) {
            state.SkipWithError("the restaurants' shares changed within a run of ticks");
            break;
        }
        state.SetIterationTime(firm_share + steps * UNIT_STEP_S);
    }
}

void UnitStepsAlone(benchmark::State& state) {
    World world(FIRMS_WITH_UNITS, UNITS_EACH);
    firm_array.process(); // sets every restaurant's share
    const int32_t steps = world.unit_steps();
    for (auto _ : state)
        state.SetIterationTime(steps * UNIT_STEP_S);
}
} // namespace

BENCHMARK(FirmTick120)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(TickBudgetTwentieth)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(FirmTickWithUnits)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(UnitStepsAlone)->UseManualTime()->Unit(benchmark::kMicrosecond);

static const int rows = [] {
    bench_ratio_row("120 restaurants without units / a twentieth of the tick budget",
                    "FirmTick120/manual_time", "TickBudgetTwentieth/manual_time", 1.0);
    bench_ratio_row("50 x 40 units: the firm share with the unit steps / the unit steps alone",
                    "FirmTickWithUnits/manual_time", "UnitStepsAlone/manual_time", 1.05);
    return 0;
}();

BENCH_RATIO_MAIN()
