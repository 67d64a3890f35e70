// Speed of the game core: one tick of the game clock outside a day change, under 1
// microsecond; the whole load and release orders on the sample data, under 2 s (a figure
// to hold as the tables, views and screens join their steps).
#include "BenchRatio.h"
#include "core/GameSet.h"
#include "game/Game.h"
#include "game/GameTime.h"
#include "mesh/ModelDir.h"
#include "shell/Sys.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <unistd.h>

namespace {
// The sample game folder: MORVANTA_DATA, else the build's.
bool enter_sample_folder() {
    const char* data = std::getenv("MORVANTA_DATA");
    return ::chdir(data && *data ? data : MV_GAME_DIR) == 0;
}
} // namespace

static void GameClockTick(benchmark::State& state) {
    if (!enter_sample_folder()) {
        state.SkipWithError("no sample game folder (set MORVANTA_DATA)");
        return;
    }
    cur_game.load_tuning();
    game_time.set_date(2002, 3, 5);
    sys.view_mode = VIEW_MODE_CITY;
    sys.game_speed = 1;
    sys.elapsed_ms = 16;
    for (auto _ : state) {
        // Noon: an hour passes now and then, a day never.
        game_time.minutes = 720;
        game_time.process();
        benchmark::DoNotOptimize(game_time.minutes);
    }
    cur_game.free_tuning();
}
BENCHMARK(GameClockTick);

static void LoadAndReleaseResources(benchmark::State& state) {
    if (!enter_sample_folder()) {
        state.SkipWithError("no sample game folder (set MORVANTA_DATA)");
        return;
    }
    // The items check their models, found as the game finds them after its start-up.
    model_dir.init();
    for (const char* folder : {"item", "unit", "anim", "model"})
        model_dir.add_folder(folder, 1, nullptr);
    model_dir.rescan(1);
    game_set.init();
    game_set.open_set(game_set.find_set("STD"));
    for (auto _ : state) {
        cur_game.load_resources();
        cur_game.unload_resources();
    }
    game_set.deinit();
}
BENCHMARK(LoadAndReleaseResources)->Unit(benchmark::kMillisecond);

// The budgets above, each a row of the summary.
static const int budget_rows = [] {
    bench_budget_row("one tick of the game clock", "GameClockTick", 1e-06);
    bench_budget_row("the load and release orders on the sample data", "LoadAndReleaseResources", 2.0);
    return 0;
}();
