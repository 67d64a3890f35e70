// Speed of the game data tables: loading the tuning resource (with the constants copied out
// of it) and the 27 screen text tables from the sample data, under 20 ms; one tuning lookup
// in a resource of 5,000 keys, under 1 microsecond.
#include "BenchRatio.h"
#include "game/Game.h"
#include "tables/GamePlayRes.h"
#include "tables/TextTables.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {
// The sample game folder: MORVANTA_DATA, else the build's.
bool enter_sample_folder() {
    const char* data = std::getenv("MORVANTA_DATA");
    return ::chdir(data && *data ? data : MV_GAME_DIR) == 0;
}
} // namespace

static void TuningAndTextTablesLoad(benchmark::State& state) {
    if (!enter_sample_folder()) {
        state.SkipWithError("no sample game folder (set MORVANTA_DATA)");
        return;
    }
    for (auto _ : state) {
        cur_game.load_tuning();
        load_text_tables();
        state.PauseTiming();
        cur_game.free_tuning();
        free_text_tables();
        state.ResumeTiming();
    }
}
BENCHMARK(TuningAndTextTablesLoad)->Unit(benchmark::kMillisecond);

static void TuningLookupAmong5000Keys(benchmark::State& state) {
    // 100 sections of 50 keys, written the way the file writes them.
    std::string text;
    std::vector<std::pair<std::string, std::string>> names;
    for (int s = 0; s < 100; ++s) {
        const std::string section = "SECT" + std::to_string(1000 + s);
        text += "{" + section + "}\r\n";
        for (int k = 0; k < 50; ++k) {
            const std::string key = "k" + std::to_string(s * 50 + k) + "x";
            text += "[" + key + "]" + std::to_string(k) + ".5\r\n";
            names.emplace_back(section, key);
        }
    }
    game_play_res.free();
    game_play_res.read_member(reinterpret_cast<const uint8_t*>(text.data()), int32_t(text.size()));
    size_t i = 0;
    for (auto _ : state) {
        const auto& [section, key] = names[i];
        benchmark::DoNotOptimize(tuning_value(section.c_str(), key.c_str()));
        i = (i + 7919) % names.size();
    }
    game_play_res.free();
}
BENCHMARK(TuningLookupAmong5000Keys);

// The budgets above, each a row of the summary.
static const int budget_rows = [] {
    bench_budget_row("the tuning resource and 27 text tables", "TuningAndTextTablesLoad", 0.02);
    bench_budget_row("a tuning look-up among 5,000 keys", "TuningLookupAmong5000Keys", 1e-06);
    return 0;
}();
