// Walkers on a generated street grid of 2,000 nodes (50 x 40, two-way links 100 apart):
// - 600 walkers each processed once in a tick at game speed 1: under 1 ms (half the 2 ms
//   tick budget);
// - the same at game speed 12 (twelve times the ground, up to 120 sub-steps): under 5 ms.
#include "BenchRatio.h"

#include "city/City.h"
#include "city/CityArray.h"
#include "city/CityMap.h"
#include "core/Misc.h"
#include "shell/Sys.h"
#include "tables/GamePlayRes.h"
#include "traffic/NodePathGraph.h"
#include "traffic/Visitor.h"
#include "traffic/VisitorArray.h"
#include "traffic/Walker.h"
#include "traffic/WalkerArray.h"

namespace {
// The grid has 50 x 40 = 2,000 nodes, with x from 0 to 4,900 and y from 0 to 3,900. The bounding
// box, the node numbering and the walkers' starts are all reckoned from these.
constexpr int32_t COLS = 50, ROWS = 40, WALKERS = 600;
constexpr float SPACING = 100.0f;

struct Street {
    City* city = nullptr;
    NodePathGraph* graph = nullptr;

    Street() {
        game_play_res.load(MV_GAME_DIR "/RESOURCE/GAMEPLAY.RES", false);
        walker_array.load_tuning();
        city = new City;
        city->init(16, 16, 0);
        city_array.cities.add(&city);
        // Taken after the add, so the id is the city's 1-based place in the array; the visitors
        // below carry the same id.
        city->city_id = int16_t(city_array.cities.count);
        city->city_map = new CityMap;
        CityMapNode* node = city->city_map->get_node(city->city_map->add_nodes(1));
        // The box runs from -1,000 to 6,000 in x and to 5,000 in y, so every node lies at least
        // 1,000 inside its edges.
        node->box = BoundBox{{-1000, -1000, -1000}, {COLS * SPACING + 1000, ROWS * SPACING + 1000, 1000}};
        node->path_graph = graph = new NodePathGraph;
        graph->init();
        for (int32_t y = 0; y < ROWS; ++y)
            for (int32_t x = 0; x < COLS; ++x) {
                PathNode* n = graph->get_node(graph->create_node());
                n->position = {x * SPACING, y * SPACING, 0};
                n->radius = 8;
                n->spawn_type = 2;
            }
        // Finds a node by its grid place, which holds only because the nodes were created row by
        // row in a graph with no others: numbers start at 1, so (0, 1) is node 51 and (49, 39) is
        // node 2,000.
        auto at = [&](int32_t x, int32_t y) { return graph->get_node(y * COLS + x + 1); };
        for (int32_t y = 0; y < ROWS; ++y)
            for (int32_t x = 0; x < COLS; ++x) {
                if (x + 1 < COLS) {
                    // A link is made once for each direction, and each node links only to its
                    // right and lower neighbours, so no pair is linked twice.
                    graph->create_link(at(x, y), at(x + 1, y));
                    graph->create_link(at(x + 1, y), at(x, y));
                }
                if (y + 1 < ROWS) {
                    graph->create_link(at(x, y), at(x, y + 1));
                    graph->create_link(at(x, y + 1), at(x, y));
                }
            }
        // A fixed seed, set before the walkers are made, so that runs start from the same random
        // sequence.
        misc.set_random_seed(99);
        sys.game_time_ms = 1000;
        // Walker i belongs to visitor i. Both are pushed straight into the arrays with ids set by
        // hand, so the ids match their places only if the arrays were empty before.
        for (int32_t i = 1; i <= WALKERS; ++i) {
            auto* v = new Visitor;
            visitor_array.entries.push_back(v);
            v->id = uint32_t(i);
            v->city_id = city->city_id;
            auto* w = new Walker;
            walker_array.entries.push_back(w);
            w->id = i;
            // 37 shares no factor with 2,000, so the 600 walkers start on 600 different nodes:
            // walker 1 on node 38, walker 600 on node 201 (22,200 % 2,000 + 1).
            w->init(Walker::SINGLE, i, graph->get_node(1 + (i * 37) % (COLS * ROWS)));
        }
    }
    // The walkers and the street's town go before the exit destroys what their teardown reaches.
    ~Street() {
        walker_array.free_all();
        city_array.deinit();
    }
};

Street& street() {
    static Street s;
    return s;
}

void tick(benchmark::State& state, int16_t speed) {
    // Builds the street on first use, outside the timed loop. Both benchmarks share it, so the
    // second one run goes on from where the first left the walkers and the clock.
    street();
    sys.game_speed = speed;
    // 2 ms of game time at speed 1, 24 ms at speed 12.
    sys.game_step_ms = 2 * speed; // a 500-frames-a-second tick
    for (auto _ : state) {
        // The clock moves once a tick, before the walkers, so all of them step at the same game
        // time.
        sys.game_time_ms += uint32_t(sys.game_step_ms);
        for (int32_t i = walker_array.size(); i >= 1; --i) {
            Walker* w = walker_array.get(i);
            w->interval = 0; // every walker steps: the busiest tick
            w->process();
        }
    }
}

void WalkersTickSpeed1(benchmark::State& state) {
    tick(state, 1);
}
void WalkersTickSpeed12(benchmark::State& state) {
    tick(state, 12);
}
} // namespace

BENCHMARK(WalkersTickSpeed1)->Unit(benchmark::kMicrosecond);
BENCHMARK(WalkersTickSpeed12)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    // Budgets are in seconds, though the benchmarks report microseconds, and the name must match
    // the registered function's. The rows are added before the run starts.
    bench_budget_row("600 walkers, one tick at speed 1 (< 1 ms)", "WalkersTickSpeed1", 1e-3);
    bench_budget_row("600 walkers, one tick at speed 12 (< 5 ms)", "WalkersTickSpeed12", 5e-3);
    return bench_ratio_main(argc, argv);
}
