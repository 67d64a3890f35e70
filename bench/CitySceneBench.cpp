// City map texts and look-ups: a stage text of 10,000 sector entries read into a scene (target
// under 100 ms), the node look-up over 256 nodes (under 300 ns) and a cached sector hit (under
// 30 ns), the last two asked by every car move.
#include "BenchRatio.h"
#include "city/CityMap.h"
#include "core/FileTxt.h"
#include "scene/Scene.h"
#include "scene/Sector.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// Each entry is a header line, six coordinate lines and six one-letter lines. Entry i spans X from
// i to i + 10, so neighbours overlap: entry 0 covers 0 to 10 and entry 1 covers 1 to 11.
std::string stage_text(int entries) {
    std::string s = "Stage v1 GridX 32\r\nGridY 32\r\nWidth 128\r\nDepth 0\r\n";
    for (int i = 0; i < entries; ++i)
        s += "CreateSceneSector Sector 1 S" + std::to_string(i) + ";\r\nX1 " + std::to_string(i) + "\r\nX2 " +
             std::to_string(i + 10) + "\r\nY1 0\r\nY2 10\r\nZ1 0\r\nZ2 10\r\na\r\nb\r\nc\r\nd\r\ne\r\nf\r\n";
    return s;
}

void BM_StageRead(benchmark::State& state) {
    const std::string text = stage_text(10000);
    for (auto _ : state) {
        // A fresh map each pass keeps sectors from adding up; its set-up and release are part of
        // the measured time.
        CityMap map;
        map.width = 128;
        map.scene = new Scene;
        map.scene->init();
        map.scene_created = 1;
        CityMapNode* node = map.get_node(map.add_nodes(1));
        FileTxt f;
        f.file_open_mem(text.data(), int32_t(text.size()));
        node->read_stage(f);
        benchmark::DoNotOptimize(node->sector_count);
        map.free();
    }
    state.SetLabel("target < 100 ms");
}
BENCHMARK(BM_StageRead)->Unit(benchmark::kMillisecond);

// A 16 x 16 grid of nodes, each 4096 units square with one sector filling it, so the map covers 0
// to 65536 on both axes.
struct Grid {
    CityMap map;
    Grid() {
        map.scene = new Scene;
        map.scene->init();
        map.scene_created = 1;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                CityMapNode* n = map.get_node(map.add_nodes(1));
                n->box = BoundBox{{x * 4096.0f, y * 4096.0f, -5000},
                                  {x * 4096.0f + 4096, y * 4096.0f + 4096, 10000}};
                Sector* s = n->get_sector(n->add_sector());
                s->reset(n->box);
                s->bounds = n->box;
            }
    }
};

void BM_FindSector(benchmark::State& state) {
    Grid g;
    float x = 1;
    for (auto _ : state) {
        // The point moves along a diagonal, so successive queries cross different nodes. Beyond x
        // = 40000 its y is negative, outside each node's box.
        benchmark::DoNotOptimize(g.map.find_sector({x, 40000.0f - x, 0}));
        x = x > 65000 ? 1 : x + 997;
    }
    state.SetLabel("target < 300 ns");
}
BENCHMARK(BM_FindSector);

void BM_FindSectorCachedHit(benchmark::State& state) {
    Grid g;
    CityMapNode* node = nullptr;
    Sector* sector = nullptr;
    // Fills node and sector before timing, so the loop starts from a known sector.
    g.map.find_sector_cached(node, sector, {100, 100, 0});
    float x = 100;
    for (auto _ : state) {
        benchmark::DoNotOptimize(g.map.find_sector_cached(node, sector, {x, 100, 0}));
        // x runs from 100 to 4001 and wraps, staying inside the first node's 0 to 4096, so the
        // cached sector keeps matching.
        x = x > 4000 ? 100 : x + 1;
    }
    state.SetLabel("target < 30 ns");
}
BENCHMARK(BM_FindSectorCachedHit);

} // namespace

// The budgets above, each a row of the summary.
static const int budget_rows = [] {
    // Limits are in seconds, so 0.1 is the 100 ms of the label and 3e-07 the 300 ns. The labels
    // are separate text: change both together.
    bench_budget_row("a stage text of 10,000 sectors", "BM_StageRead", 0.1);
    bench_budget_row("the node look-up over 256 nodes", "BM_FindSector", 3e-07);
    bench_budget_row("a cached sector hit", "BM_FindSectorCachedHit", 3e-08);
    return 0;
}();
