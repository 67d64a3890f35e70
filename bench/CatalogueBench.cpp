// Speed of the interior catalogue bar: its grid built from 2,000 furniture entries (under 1 ms;
// it runs on every tab change), and one frame of the open bar at 1024 x 768 with 38 cells and
// its preview, the three layer passes built and batched by the 2D view without the device's
// draw, since the software driver's cost is not ours (under a screen's 0.5 ms share of a frame).
#include "BenchFiles.h"
#include "BenchGame.h"
#include "BenchRatio.h"
#include "render/Sys3D.h"
#include "render/VideoConfig.h"
#include "screens/build/InterIn.h"
#include "shell/DisplayMode.h"
#include "shell/Sys.h"
#include "ui/BmpRes.h"
#include "ui/View2D.h"
#include "view/CityView.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {
namespace fs = std::filesystem;

// Every entry passes every filter; codes alternate between sample icons and captions.
class BenchCatalogue : public InterIn::Catalogue {
public:
    int32_t count = 0;
    int32_t entry_count(int32_t) override { return count; }
    bool is_of_type(int32_t, int32_t) override { return true; }
    bool suits_cuisine(int32_t, int32_t, int32_t) override { return true; }
    bool is_available(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) override { return true; }
    bool is_supplied(int32_t, int32_t, const Group*) override { return true; }
    // Odd entries share one code and even ones each get their own: n = 3 gives RUG01, n = 4 gives
    // ENTRY4.
    std::string entry_code(int32_t, int32_t n) override {
        return n % 2 ? "RUG01" : "ENTRY" + std::to_string(n);
    }
    std::string entry_name(int32_t, int32_t n) override { return "Entry " + std::to_string(n); }
};

// The static lives until the process ends, so the pointer that interior_panel holds stays valid
// across repeated runs of the benchmark.
BenchCatalogue& bench_catalogue() {
    static BenchCatalogue c;
    return c;
}

// Sets the game up once and remembers the outcome: 0 means not tried yet, 1 open, -1 failed. The
// library calls a benchmark function several times while it settles the iteration count, so later
// calls return the stored answer, and a failed start is not tried again.
bool open_bar() {
    static int opened = 0;
    if (opened) return opened > 0;
    // These must be set before sys.init, as SDL picks its video driver when it starts. A last
    // argument of 0 keeps a value already in the environment; the 1 for the dialogs overrides it.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    setenv("MORVANTA_NO_DIALOGS", "1", 1);
    setenv("MORVANTA_DATA", MV_GAME_DIR, 0);
    const fs::path game(MV_GAME_DIR), here(bench_folder());
    for (const char* folder : {"RESOURCE", "INT8X6"})
        fs::copy(game / folder, here / folder,
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    // copy_file does not create missing folders, so the target folder has to exist first.
    fs::create_directories(here / "SHADER");
    fs::copy_file(game / "SHADER" / "vs20.res", here / "SHADER" / "vs20.res",
                  fs::copy_options::overwrite_existing);
    fs::current_path(here);
    video_config.set_defaults();
    video_config.windowed = 1;
    // Success needs both a return of 1 from init and a device; either one missing stores -1.
    opened = sys.init(nullptr) == 1 && sys3d.device ? 1 : -1;
    close_bench_game_at_exit();
    if (opened < 0) return false;
    interior_panel_res.load("INTERIN");
    const DisplayMode& d = cur_display_mode;
    interior_panel.catalogue = &bench_catalogue();
    interior_panel.create(int16_t(d.interior_x1), int16_t(d.interior_y1), int16_t(d.interior_w),
                          int16_t(d.interior_h), 0, 1, 0);
    city_view.mode = CV_MODE_INTERIOR;
    return true;
}
} // namespace

static void BuildGridOf2000Entries(benchmark::State& state) {
    InterIn bar;
    BenchCatalogue catalogue;
    catalogue.count = 2000;
    bar.catalogue = &catalogue;
    bar.x1 = 8, bar.y1 = 544, bar.x2 = 1022, bar.y2 = 726;
    bar.grid_columns = 10;
    bar.select_room(-2);
    // Only build_grid is timed; the bounds, column count and room are set once beforehand.
    for (auto _ : state) {
        bar.build_grid();
        benchmark::DoNotOptimize(bar.cells.data());
    }
    state.counters["cells"] = double(bar.cells.size());
    // Locals are destroyed in reverse order, so the catalogue goes before the bar that points to
    // it; deinit runs while both still exist.
    bar.deinit();
}
BENCHMARK(BuildGridOf2000Entries)->Unit(benchmark::kMicrosecond);

static void OpenBarFrameBatchedOnly(benchmark::State& state) {
    if (!open_bar()) {
        state.SkipWithError("no offscreen device");
        return;
    }
    // The shared catalogue starts with a count of 0, so the 38 entries are set before the room is
    // selected and the bar opened.
    bench_catalogue().count = 38;
    interior_panel.select_room(-2);
    interior_panel.open();
    uint32_t now = 1000;
    for (auto _ : state) {
        // The clock moves 33 ms a frame, about 30 frames a second, starting at 1033.
        sys.frame_time_ms = now += 33;
        for (uint8_t layer : {uint8_t(1), uint8_t(2), uint8_t(4)})
            interior_panel.disp(layer);
        interior_panel.render_preview();
        // Empties the 2D view inside the timed loop, so that one frame's batches do not pile up on
        // the next.
        view_2d.clear();
    }
    state.counters["cells"] = double(interior_panel.cells.size());
}
BENCHMARK(OpenBarFrameBatchedOnly)->Unit(benchmark::kMicrosecond);

// The initialiser runs before main, so the rows are registered by the time the benchmarks start.
// Limits are in seconds (1e-3 is 1,000 microseconds), and the second argument must match the
// registered benchmark name.
static const int budget_rows = [] {
    bench_budget_row("the catalogue grid of 2,000 entries", "BuildGridOf2000Entries", 1e-3);
    bench_budget_row("a frame of the open catalogue bar with 38 cells and its preview, batched only",
                     "OpenBarFrameBatchedOnly", 0.5e-3);
    return 0;
}();

BENCH_RATIO_MAIN()
