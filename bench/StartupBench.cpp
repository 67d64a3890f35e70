// Speed of the start-up step the player waits through before the first screen: the sound
// device (on OpenAL's null driver), the code page, the 27 screen text tables, the 22 fonts
// with their textures and glyph scans, the hover help and the data set "STD", read from the
// sample game folder. Under 300 ms.
#include "BenchFiles.h"
#include "BenchGame.h"
#include "BenchRatio.h"
#include "render/TextureManager.h"
#include "render/VideoConfig.h"
#include "shell/ProgramEntry.h"
#include "shell/Sys.h"
#include "tables/GamePlayRes.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {
// The system object started once in the sample game folder (MORVANTA_DATA, else the build's),
// its saved-game folder a scratch one.
bool start_system() {
    static int started = -1;
    if (started >= 0) return started == 1;
    started = 0;
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    setenv("MORVANTA_NO_DIALOGS", "1", 1);
    const char* data = std::getenv("MORVANTA_DATA");
    if (::chdir(data && *data ? data : MV_GAME_DIR) != 0) return false;
    const std::filesystem::path saves = std::filesystem::path(bench_folder()) / "mvbench-startup";
    std::filesystem::create_directories(saves / "SAVE");
    std::snprintf(save_folder, sizeof save_folder, "%s/", saves.c_str());
    // The default options read the tuning resource, which the game loads before the loop.
    game_play_res.load("RESOURCE\\GAMEPLAY.RES", false);
    video_config.windowed = 1;
    const bool ok = sys.init(nullptr);
    close_bench_game_at_exit();
    if (!ok) return false;
    started = 1;
    return true;
}
} // namespace

static void LoadTextsAndFonts(benchmark::State& state) {
    if (!start_system()) {
        state.SkipWithError("no sample game folder or no offscreen window (set MORVANTA_DATA)");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        sys.free_texts_and_fonts();
        // The fonts' textures are read from their files, as at the start: none waits parked.
        texture_manager.purge_delayed(0);
        state.ResumeTiming();
        sys.load_texts_and_fonts();
    }
}
BENCHMARK(LoadTextsAndFonts)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The budgets above, each a row of the summary.
static const int budget_rows = [] {
    bench_budget_row("texts, fonts and data set before the first screen", "LoadTextsAndFonts/min_time:2.000",
                     0.3);
    return 0;
}();
