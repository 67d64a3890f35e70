// Speed of the cars: 200 cars stepping on a grid of about 1,000 links (one tick under 0.2 ms, a
// tenth of the tick budget), and the cars on screen, which refine their steps and look for
// curves, at most 2 x the cost of the hidden ones.
#include "BenchRatio.h"

#include "city/City.h"
#include "city/CityArray.h"
#include "city/CityMap.h"
#include "core/Misc.h"
#include "shell/Sys.h"
#include "traffic/Car.h"
#include "traffic/CarArray.h"
#include "traffic/NodePathGraph.h"
#include "traffic/Road.h"
#include "traffic/RoadArray.h"

#include "../tests/traffic/RoadKit.h"

#include <filesystem>

namespace {
constexpr int SIDE = 23;    // 23 x 23 nodes, links +x and +y wrapping round: 1,058 links
constexpr float CELL = 256; // one city cell between nodes
constexpr int CARS = 200;

struct Grid {
    City* city = nullptr;
    NodePathGraph* graph = nullptr;

    Grid() {
        std::filesystem::current_path(MV_GAME_DIR);
        city = road_kit::make_town(graph);
        city->road_array->path_graph = graph;
        car_array.load_tuning();
        // A piece per row and per column: a link belongs to its row's or its column's.
        RoadArray& roads = *city->road_array;
        for (int i = 0; i < 2 * SIDE; ++i)
            roads.add(city->city_id);
        for (int j = 0; j < SIDE; ++j)
            for (int i = 0; i < SIDE; ++i) {
                PathNode* n = graph->get_node(graph->create_node());
                n->position = {float(i) * CELL - 3000, float(j) * CELL - 3000, 0};
                n->owners[0] = int16_t(1 + j);
                n->owners[1] = int16_t(1 + SIDE + i);
                n->spawn_type = 1;
            }
        auto at = [this](int i, int j) { return graph->get_node(1 + (j % SIDE) * SIDE + (i % SIDE)); };
        for (int j = 0; j < SIDE; ++j)
            for (int i = 0; i < SIDE; ++i) {
                graph->create_link(at(i, j), at(i + 1, j));
                graph->create_link(at(i, j), at(i, j + 1));
            }
        misc.set_random_seed(7);
        for (int k = 0; k < CARS; ++k) {
            const int32_t node = 1 + misc.random(SIDE * SIDE);
            PathNode* n = graph->get_node(node);
            RoadPiece* p = roads.get(n->owners[0]);
            const int32_t slot = car_array.add(n->position.x, n->position.y, 0, 1, p);
            car_array.place_car(slot, p, n);
        }
        sys.game_speed = 1;
        sys.game_step_ms = 20;
        sys.game_time_ms = 1000;
    }
    // The cars and the town go before the exit destroys what their teardown reaches.
    ~Grid() {
        car_array.clear();
        city_array.deinit();
    }
    void set_visible(uint8_t on) {
        for (int32_t i = 1; i <= car_array.size(); ++i)
            if (Car* c = car_array.get(i)) c->visible = on;
    }
    void tick() {
        sys.game_time_ms += 20;
        for (int32_t i = car_array.size(); i >= 1; --i)
            if (Car* c = car_array.get(i)) c->process();
    }
};
Grid& grid() {
    static Grid g;
    return g;
}
} // namespace

static void BM_CarsHidden(benchmark::State& state) {
    grid().set_visible(0);
    for (auto _ : state)
        grid().tick();
}
BENCHMARK(BM_CarsHidden)->Unit(benchmark::kMicrosecond);

static void BM_CarsVisible(benchmark::State& state) {
    grid().set_visible(1);
    for (auto _ : state)
        grid().tick();
}
BENCHMARK(BM_CarsVisible)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    bench_budget_row("200 cars on 1,058 links, one tick (< 0.2 ms)", "BM_CarsHidden", 0.2e-3);
    bench_ratio_row("cars on screen / hidden cars (<= 2 x)", "BM_CarsVisible", "BM_CarsHidden", 2.0);
    return bench_ratio_main(argc, argv);
}
