// Speed of the minimap: building the overlay of a 200 x 200 city (it runs on a button press,
// within a frame: under 1 ms, and at most three times a plain fill of the same texels through
// the same lock, its peer), and one frame of the open minimap at 1024 x 768, batched by the 2D
// view without the device (under a screen's 0.5 ms).
#include "BenchGame.h"
#include "BenchRatio.h"
#include "city/City.h"
#include "firm/Firm.h"
#include "firm/FirmArray.h"
#include "firm/Group.h"
#include "firm/GroupArray.h"
#include "interior/OccupierArray.h"
#include "platform/gfx/GfxTypes.h"
#include "mesh/Plane.h"
#include "render/Texture2D.h"
#include "render/TextureManager.h"
#include "screens/hud/MiniMap.h"
#include "shell/Sys.h"
#include "tables/GamePlayRes.h"
#include "ui/BmpRes.h"
#include "ui/View2D.h"
#include "view/CityView.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

namespace {
constexpr int16_t BENCH_MAP_SIZE = 200;

// A 200 x 200 city whose every eighth cell holds one of 50 restaurants of two groups.
bool open_bench_map() {
    // Tri-state: 0 before the first try, 1 once the game opened, -1 after a failure. The library
    // may enter a benchmark function several times while it settles the iteration count, and three
    // benchmarks share this map, so the setup must run once only.
    static int opened = 0;
    if (opened) return opened > 0;
    opened = open_bench_game() ? 1 : -1;
    if (opened < 0) return false;
    mini_map_res.load("MINIMAP");
    game_play_res.free();
    game_play_res.load((std::string(MV_GAME_DIR) + "/RESOURCE/GAMEPLAY.RES").c_str(), false);
    auto* city = new City;
    city->init(BENCH_MAP_SIZE, BENCH_MAP_SIZE, 1);
    for (int32_t g = 0; g < 2; ++g) {
        auto* group = new Group;
        // The groups differ in red alone: 40 for the first, 140 for the second.
        group->colour.set_rgba_bytes(uint8_t(40 + 100 * g), 90, 160, 255);
        group_array.groups.push_back(group);
    }
    int16_t firms[50];
    for (int32_t i = 0; i < 50; ++i) {
        auto* firm = new Firm;
        firm->occupier_type = OCCUPIER_FIRM;
        firm->group_recno = int16_t(1 + i % 2);
        occupier_array.append(firm);
        firm_array.add(firm->recno);
        firms[i] = firm->recno;
    }
    // Cell 400 gives 50 % 50 = 0 and so starts again at the first firm; 5,000 of the 40,000 cells
    // are filled, 100 for each firm.
    for (int32_t c = 0; c < BENCH_MAP_SIZE * BENCH_MAP_SIZE; c += 8)
        city->cells[c] = firms[(c / 8) % 50];
    // The globals keep pointing at these objects for the later benchmarks, so nothing here frees
    // them.
    city_view.shown_city = city;
    city_view.selected_firm = nullptr;
    mini_map.init();
    mini_map.relayout();
    mini_map.open();
    return mini_map.overlay() != nullptr;
}
} // namespace

static void MiniMapOverlayBuild(benchmark::State& state) {
    if (!open_bench_map()) {
        state.SkipWithError("no offscreen device");
        return;
    }
    for (auto _ : state) {
        // Cleared on each pass, so the counter read after the loop doesn't add up over the
        // iterations.
        mini_map.overlay_built = 0;
        mini_map.build_overlay();
    }
    state.counters["work"] = mini_map.overlay_built;
}
BENCHMARK(MiniMapOverlayBuild)->Unit(benchmark::kMicrosecond);

static void MiniMapPlainFill(benchmark::State& state) {
    if (!open_bench_map()) {
        state.SkipWithError("no offscreen device");
        return;
    }
    auto* t = static_cast<Texture2D*>(mini_map.overlay());
    // Goes up by one a row, so neighbouring rows differ. Being unsigned, it wraps to 0 after
    // 16,777,216 rows, during the 83,887th pass.
    uint32_t colour = 0xFF000000;
    for (auto _ : state) {
        GfxLockedRect r = {};
        if (!t->lock_level0(&r, 0)) break;
        for (int32_t y = 0; y < BENCH_MAP_SIZE; ++y) {
            // The pitch is in bytes and may exceed the 800 that 200 texels take, so the row offset
            // is added to a byte pointer before the cast.
            auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(r.bits) + ptrdiff_t(y) * r.pitch);
            std::fill(row, row + BENCH_MAP_SIZE, colour++);
        }
        t->unlock_level0();
    }
    state.counters["work"] = 1;
}
BENCHMARK(MiniMapPlainFill)->Unit(benchmark::kMicrosecond);

static void MiniMapFrameBatchedOnly(benchmark::State& state) {
    if (!open_bench_map()) {
        state.SkipWithError("no offscreen device");
        return;
    }
    uint32_t now = 1000;
    int32_t faces = 0;
    for (auto _ : state) {
        sys.frame_time_ms = now += 33;
        for (uint8_t layer : {uint8_t(1), uint8_t(2), uint8_t(4)})
            mini_map.disp(layer);
        // Read before the clear below, which keeps one frame's faces from piling onto the next.
        faces = view_2d.batch() ? view_2d.batch()->face_count : 0;
        view_2d.clear();
    }
    // Without this, a minimap that draws nothing would pass as a very fast one.
    if (faces == 0) state.SkipWithError("the minimap drew nothing");
    state.counters["faces"] = faces;
}
BENCHMARK(MiniMapFrameBatchedOnly)->Unit(benchmark::kMicrosecond);

// Initialising this constant runs the lambda before main, so the rows are in place when the
// benchmarks start. Limits are in seconds, though the benchmarks report microseconds, and the
// quoted names must match the functions above.
static const int mini_map_rows = [] {
    bench_budget_row("the overlay of a 200 x 200 city", "MiniMapOverlayBuild", 1e-3);
    bench_ratio_row("the overlay against a plain fill through the same lock", "MiniMapOverlayBuild",
                    "MiniMapPlainFill", 3.0);
    bench_budget_row("a frame of the open minimap, batched only", "MiniMapFrameBatchedOnly", 0.5e-3);
    return 0;
}();

BENCH_RATIO_MAIN()
