// The path graph on a generated street grid of 10,000 nodes and 20,000 links:
// - nearest-node query after the tree is built: under 2 us a query, and at least 10 x a
//   linear scan over the same nodes (the ratio row);
// - building the node tree: under 20 ms;
// - a walker's route search (iteration limit 50): under 20 us;
// - 200 nearest-node queries, a busy tick's walkers: under 0.5 ms (a quarter of the tick).
#include "BenchRatio.h"
#include "traffic/NodePath.h"
#include "traffic/NodePathGraph.h"

#include <cstdint>
#include <random>
#include <vector>

namespace {
constexpr int32_t SIDE = 100;
constexpr float SPACING = 100.0f;

// One directed link per neighbouring pair (east and north), and 200 diagonals to make 20,000.
void make_grid(NodePathGraph& g) {
    g.init();
    for (int32_t y = 0; y < SIDE; ++y)
        for (int32_t x = 0; x < SIDE; ++x) {
            PathNode* n = g.get_node(g.create_node());
            n->position = {x * SPACING, y * SPACING, 0};
            n->radius = 8;
            n->bounds = {{n->position.x - 8, n->position.y - 8, -8},
                         {n->position.x + 8, n->position.y + 8, 8}};
            n->spawn_type = (x + y) % 7 == 0 ? 2 : 0;
        }
    auto at = [&](int32_t x, int32_t y) { return g.get_node(y * SIDE + x + 1); };
    for (int32_t y = 0; y < SIDE; ++y)
        for (int32_t x = 0; x < SIDE; ++x) {
            if (x + 1 < SIDE) g.create_link(at(x, y), at(x + 1, y));
            if (y + 1 < SIDE) g.create_link(at(x, y), at(x, y + 1));
        }
    for (int32_t i = 0; g.link_count() < 20000; ++i)
        g.create_link(at(i % (SIDE - 1), i / (SIDE - 1)), at(i % (SIDE - 1) + 1, i / (SIDE - 1) + 1));
}

NodePathGraph& grid() {
    static NodePathGraph g;
    if (g.node_count() == 0) {
        make_grid(g);
        g.build_tree();
    }
    return g;
}

std::vector<D3DVECTOR> points(size_t n) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(0.0f, (SIDE - 1) * SPACING);
    std::vector<D3DVECTOR> p(n);
    for (D3DVECTOR& v : p)
        v = {u(rng), u(rng), 0.0f};
    return p;
}

void NearestTree(benchmark::State& state) {
    NodePathGraph& g = grid();
    const std::vector<D3DVECTOR> p = points(4096);
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(g.find_nearest_node(p[i], 0));
        i = (i + 1) & 4095;
    }
}

// The peer: the nearest node by a scan of every node.
void NearestScan(benchmark::State& state) {
    NodePathGraph& g = grid();
    const std::vector<D3DVECTOR> p = points(4096);
    size_t i = 0;
    for (auto _ : state) {
        int32_t best = 0;
        float best_d = 1e30f;
        for (int32_t k = 1; k <= g.node_count(); ++k) {
            const D3DVECTOR& q = g.get_node(k)->position;
            const float dx = q.x - p[i].x, dy = q.y - p[i].y, dz = q.z - p[i].z;
            const float d = dx * dx + dy * dy + dz * dz;
            if (d < best_d) {
                best_d = d;
                best = k;
            }
        }
        benchmark::DoNotOptimize(best);
        i = (i + 1) & 4095;
    }
}

void TreeBuild(benchmark::State& state) {
    NodePathGraph& g = grid();
    for (auto _ : state) {
        g.clear_tree();
        g.build_tree();
        benchmark::ClobberMemory();
    }
}

void WalkerRoute(benchmark::State& state) {
    NodePathGraph& g = grid();
    std::mt19937 rng(11);
    std::uniform_int_distribution<int32_t> cell(0, SIDE - 8);
    NodePath route;
    for (auto _ : state) {
        const int32_t x = cell(rng), y = cell(rng);
        const D3DVECTOR a = {x * SPACING, y * SPACING, 0}, b = {(x + 4) * SPACING, (y + 3) * SPACING, 0};
        PathNode* last = nullptr;
        route.empty();
        benchmark::DoNotOptimize(g.find_path(a, b, route, 0, 50, &last));
    }
}

void TickQueries(benchmark::State& state) {
    NodePathGraph& g = grid();
    const std::vector<D3DVECTOR> p = points(200);
    for (auto _ : state)
        for (const D3DVECTOR& v : p)
            benchmark::DoNotOptimize(g.find_nearest_node(v, 0));
}
} // namespace

BENCHMARK(NearestTree)->Name("Nearest/tree")->Unit(benchmark::kMicrosecond);
BENCHMARK(NearestScan)->Name("Nearest/scan")->Unit(benchmark::kMicrosecond);
BENCHMARK(TreeBuild)->Unit(benchmark::kMillisecond);
BENCHMARK(WalkerRoute)->Unit(benchmark::kMicrosecond);
BENCHMARK(TickQueries)->Unit(benchmark::kMicrosecond);

namespace {
[[maybe_unused]] const bool rows = [] {
    bench_ratio_row("Nearest node, tree vs linear scan (10,000 nodes)", "Nearest/tree", "Nearest/scan", 10.0,
                    RatioKind::RATE);
    return true;
}();
} // namespace

BENCH_RATIO_MAIN()
