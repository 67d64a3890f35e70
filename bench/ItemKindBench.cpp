// Speed of the item kinds a restaurant steps each tick: the entrance doors' state machines and
// the screens' picture choice, 500 of each, together under 50 microseconds a tick.
#include "BenchRatio.h"

#include "item/ItemDoor.h"
#include "item/ItemScreen.h"
#include "shell/Sys.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {
constexpr int COUNT = 500;
} // namespace

static void DoorsAndScreensOfOneTick(benchmark::State& state) {
    std::vector<std::unique_ptr<ItemDoor>> doors;
    std::vector<std::unique_ptr<ItemScreen>> screens;
    ItemScreen::picture_count = 2;
    ItemScreen::period = 30;
    for (int n = 1; n <= COUNT; ++n) {
        auto door = std::make_unique<ItemDoor>();
        door->recno = n;
        // Every other door has someone passing: those doors keep changing state.
        if (n % 2) door->add_passer(n);
        doors.push_back(std::move(door));
        auto screen = std::make_unique<ItemScreen>();
        screen->recno = n;
        screen->picture = 0; // blank already: a closed restaurant's screens change nothing
        screens.push_back(std::move(screen));
    }
    uint32_t now = 0;
    for (auto _ : state) {
        sys.game_time_ms = now += 16;
        for (auto& door : doors)
            door->process();
        for (auto& screen : screens)
            screen->update_picture(nullptr);
        benchmark::DoNotOptimize(doors.front()->door_state);
    }
    sys.game_time_ms = 0;
    ItemScreen::picture_count = 0;
}
BENCHMARK(DoorsAndScreensOfOneTick)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    bench_budget_row("500 entrance doors and 500 screens, one tick", "DoorsAndScreensOfOneTick", 50e-6);
    return bench_ratio_main(argc, argv);
}
