// Speed of the roads: linking 1,024 pieces (under 30 ms); loading that city's road file at
// most 0.5 x building its pieces (the road cache's purpose, measured side by side); and the
// signal step of 200 intersections (under 10 us a tick).
#include "BenchFiles.h"
#include "BenchRatio.h"

#include "city/City.h"
#include "city/CityArray.h"
#include "city/CityMap.h"
#include "city/CityRes.h"
#include "core/File.h"
#include "core/FileMem.h"
#include "core/Mem.h"
#include "interior/OccupierArray.h"
#include "shell/Sys.h"
#include "tables/GamePlayRes.h"
#include "traffic/NodePathGraph.h"
#include "traffic/Road.h"
#include "traffic/RoadArray.h"
#include "traffic/RoadIntersect.h"
#include "traffic/RoadIntersectArray.h"
#include "traffic/TrafficLightArray.h"

#include "../tests/traffic/RoadKit.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {
constexpr int SIDE = 32; // 32 x 32 = 1,024 pieces, one every 20 units (each links its neighbours)

// The road benchmarks share one Town through town(). make_town fills both the city and the graph
// pointer, and reset() and build() then reuse them, so a run changes the contents of the town and
// not the town itself.
struct Town {
    City* city = nullptr;
    NodePathGraph* graph = nullptr;
    Town() {
        std::filesystem::current_path(MV_GAME_DIR);
        city = road_kit::make_town(graph);
    }
    // Traffic lights and road occupiers live in globals rather than in the city, so they are
    // emptied here beside the roads, the intersections and the graph. A build or a load after this
    // starts from nothing.
    void reset() {
        city->road_array->free();
        city->intersections->clear();
        traffic_light_array.clear();
        road_occupier_array.free_all();
        graph->clear();
        // Set after free(), so the road array points at the emptied graph before pieces are added
        // or loaded.
        city->road_array->path_graph = graph;
    }
    // Straight tiles end to end along y, columns 20 apart, as the map's road items build them.
    void build() {
        reset();
        RoadArray& roads = *city->road_array;
        // i runs down a column first: 31 gives (0, 620), 32 starts the next column at (20, 0), and
        // 33 gives (20, 20).
        for (int i = 0; i < SIDE * SIDE; ++i) {
            RoadPiece* p = roads.get(roads.add(city->city_id));
            p->set_position(float(i / SIDE) * 20, float(i % SIDE) * 20, 0);
            p->set_model(road_kit::STRAIGHT);
            p->alloc_point_links();
            p->create_traffic_lights();
            p->build_lanes();
        }
        // Linking waits until all the pieces are in place, as a piece's neighbour may be added
        // later in the loop.
        roads.link_pieces();
    }
    // The town goes before the exit destroys what its teardown reaches (its waters).
    ~Town() { city_array.deinit(); }
};
// Built on the first call, so running BM_IntersectionTick alone makes no town.
Town& town() {
    static Town t;
    return t;
}

// Builds the town, writes its roads to a scratch file and returns the bytes, so BM_RoadLoad can
// read them from memory. The town is left built; the caller resets it before loading.
std::vector<uint8_t> road_file() {
    Town& t = town();
    t.build();
    const std::string path = (std::filesystem::path(bench_folder()) / "mv_road_bench.ctr").string();
    File out;
    out.file_create(path.c_str(), 0, 0);
    t.city->road_array->write(&out);
    // Closed before the stream below reads the file back, so that the bytes are complete.
    out.file_close();
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    std::filesystem::remove(path);
    return bytes;
}
} // namespace

static void BM_RoadLinkPieces(benchmark::State& state) {
    // build() has already linked the pieces once, so the timed passes link the same 1,024 again.
    town().build();
    for (auto _ : state)
        town().city->road_array->link_pieces();
}
BENCHMARK(BM_RoadLinkPieces)->Unit(benchmark::kMillisecond);

static void BM_RoadBuild(benchmark::State& state) {
    for (auto _ : state)
        town().build();
}
BENCHMARK(BM_RoadBuild)->Unit(benchmark::kMillisecond);

static void BM_RoadLoad(benchmark::State& state) {
    const std::vector<uint8_t> bytes = road_file();
    for (auto _ : state) {
        // Emptying the town is kept off the clock, whereas BM_RoadBuild times it as part of
        // build().
        state.PauseTiming();
        town().reset();
        state.ResumeTiming();
        FileMem mem;
        mem.file_open_mem(bytes.data(), int32_t(bytes.size()), 0, 0);
        if (!town().city->road_array->load(&mem, "bench")) state.SkipWithError("the road file was refused");
    }
}
BENCHMARK(BM_RoadLoad)->Unit(benchmark::kMillisecond);

static void BM_IntersectionTick(benchmark::State& state) {
    RoadIntersectArray array;
    NodePathGraph graph;
    graph.init();
    // Five links for each intersection, with two new nodes per link: 1,000 links and 2,000 nodes
    // in all.
    for (int i = 0; i < 200; ++i)
        for (uint8_t code : {1, 1, 2, 2, 99}) {
            PathNode* a = graph.get_node(graph.create_node());
            PathNode* b = graph.get_node(graph.create_node());
            PathLink* l = graph.get_link(graph.create_link(a, b));
            l->code = code;
            // Numbered from 1, to match the get(i) calls below.
            l->intersection_id = i + 1;
            l->intersection_slot = 2;
        }
    // Must follow the links it reads and come before get(i), which needs the intersections to
    // exist.
    array.build(&graph);
    for (int i = 1; i <= 200; ++i) {
        array.get(i)->set_phase_group(0, 1);
        array.get(i)->set_phase_group(1, 2);
    }
    for (auto _ : state) {
        sys.game_time_ms += 500; // every phase change comes round within the run
        array.process();
    }
    // The clock is shared by the whole program, so it does not stay advanced after this benchmark.
    sys.game_time_ms = 0;
}
BENCHMARK(BM_IntersectionTick)->Unit(benchmark::kMicrosecond);

// Limits are in seconds (0.030 is 30 ms), and rows name their benchmarks by string: renaming a
// function means changing its row too.
int main(int argc, char** argv) {
    bench_budget_row("link_pieces over 1,024 pieces (< 30 ms)", "BM_RoadLinkPieces", 0.030);
    bench_ratio_row("road file load / building the pieces (<= 0.5 x)", "BM_RoadLoad", "BM_RoadBuild", 0.5);
    bench_budget_row("200 intersections, one tick (< 10 us)", "BM_IntersectionTick", 10e-6);
    return bench_ratio_main(argc, argv);
}
