// Picking under the mouse over a city scene of 50 sectors and 5,000 actors (target under
// 0.5 ms, an eighth of a 4 ms frame), and the per-tick steps of 500 street lights and of the
// crossings that switch 500 traffic lights (each under 50 us).
#include "game/GameTime.h"
#include "mesh/Actor.h"
#include "mesh/Plane.h"
#include "render/VgaBuf.h"
#include "scene/Scene.h"
#include "scene/Sector.h"
#include "scene/View3D.h"
#include "scene/WorldObject.h"
#include "traffic/StreetLight.h"
#include "traffic/StreetLightArray.h"
#include "traffic/NodePathGraph.h"
#include "traffic/RoadIntersect.h"
#include "traffic/RoadIntersectArray.h"
#include "traffic/TrafficLight.h"
#include "traffic/TrafficLightArray.h"
#include "shell/Sys.h"
#include "view/BaseView.h"

#include "../tests/view/PickWall.h"

#include "BenchRatio.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// 50 sectors one behind the other along the line of sight, each with a floor mesh and 100
// visible actors spread over a 1000 x 1000 area across it; a few stand under the cursor.
struct CityScene {
    View3D view3d;
    VgaBuf target;
    Scene scene;
    BaseView view{"BenchView"};
    std::vector<Plane*> meshes;
    std::vector<std::unique_ptr<Actor>> actors;
    std::vector<std::unique_ptr<WorldObject>> owners;

    CityScene() {
        view3d.init();
        target.width = 640;
        target.height = 480;
        view3d.set_viewport(&target, &target, 0, 0, 639, 479);
        view3d.set_scene(&scene);
        view.view = &view3d;
        for (int s = 0; s < 50; ++s) {
            Sector* sector = scene.add_sector();
            const float x0 = float(s) * 150.0f;
            sector->box = {{x0, -500, -500}, {x0 + 150, 500, 500}};
            sector->set_plane(pick_wall(x0 + 149, 300, 300), {}); // the sector owns it
            for (int a = 0; a < 100; ++a) {
                const float y = float((a * 37) % 100) * 10.0f - 500.0f,
                            z = float((a * 53) % 100) * 10.0f - 500.0f;
                const float depth = x0 + 10.0f + float(a);
                meshes.push_back(pick_wall(depth, y, z));
                auto actor = std::make_unique<Actor>();
                actor->plane = meshes.back();
                actor->visible_now = 1;
                actor->centre = {depth, y, z};
                actor->radius = 8;
                owners.push_back(std::make_unique<WorldObject>());
                owners.back()->type = 1 + a % 47;
                actor->owner = owners.back().get();
                sector->add_actor(actor.get());
                actors.push_back(std::move(actor));
            }
        }
    }
    ~CityScene() {
        for (auto& a : actors) {
            a->sector->remove_actor(a.get());
            a->plane = nullptr;
        }
        for (Plane*& p : meshes)
            Plane::free_plane(p);
    }
};

void BM_PickActor(benchmark::State& state) {
    CityScene city;
    float point[3];
    int32_t x = 0;
    for (auto _ : state) {
        // The cursor moves over the viewport, as the mouse does from frame to frame.
        benchmark::DoNotOptimize(city.view.pick_actor(200 + x, 240, point, ~0u, ~0u));
        x = (x + 7) % 240;
    }
    state.SetLabel("target < 0.5 ms");
}
BENCHMARK(BM_PickActor)->Unit(benchmark::kMicrosecond);

void BM_StreetLightTick(benchmark::State& state) {
    StreetLightArray lights;
    const float at[3] = {0, 0, 0};
    for (int i = 0; i < 500; ++i)
        lights.get(lights.add(0))->init(at, 0, 1);
    float minute = 1139.0f;
    for (auto _ : state) {
        game_time.minutes = minute; // across the evening switch and its flicker
        lights.process();
        minute = minute >= 1141.0f ? 1139.0f : minute + 0.01f;
    }
    state.SetLabel("target < 50 us");
}
BENCHMARK(BM_StreetLightTick)->Unit(benchmark::kMicrosecond);

// The lights change when their crossings step their signal cycles: 125 crossings of four
// phases, each phase two lanes and one light, stepped tick by tick over game time (100 ms a
// tick), their cycles spread apart so that every tick some crossings switch.
void BM_TrafficLightTick(benchmark::State& state) {
    NodePathGraph graph;
    graph.init();
    for (int32_t crossing = 1; crossing <= 125; ++crossing)
        for (uint8_t group = 1; group <= 4; ++group) {
            PathNode* a = graph.get_node(graph.create_node());
            PathNode* b = graph.get_node(graph.create_node());
            PathNode* c = graph.get_node(graph.create_node());
            for (PathLink* lane : {graph.get_link(graph.create_link(a, b)), graph.get_link(graph.create_link(b, c))}) {
                lane->code = group;
                lane->intersection_id = crossing;
                lane->intersection_slot = 4;
            }
        }
    RoadIntersectArray crossings;
    crossings.build(&graph);
    for (int32_t i = 1; i <= crossings.size(); ++i) {
        RoadIntersect* crossing = crossings.get(i);
        crossing->changed_at = uint32_t(i * 97);
        for (int32_t phase = 0; phase < 4; ++phase) {
            crossing->set_phase_group(phase, phase + 1);
            crossing->set_phase_light_count(phase, 1);
            crossing->set_phase_light(phase, 0, traffic_light_array.add(0, 1, 1, TrafficLight::KIND_CAR));
        }
    }
    const uint32_t start = sys.game_time_ms;
    sys.game_time_ms = 0;
    int64_t changes = 0;
    for (auto _ : state) {
        sys.game_time_ms += 100;
        const uint32_t first = crossings.get(1)->changed_at;
        crossings.process();
        changes += crossings.get(1)->changed_at != first;
    }
    state.counters["work"] = double(changes); // the cycle ran
    sys.game_time_ms = start;
    crossings.clear();
    traffic_light_array.clear();
    state.SetLabel("target < 50 us");
}
BENCHMARK(BM_TrafficLightTick)->Unit(benchmark::kMicrosecond);

// The budgets above, each a row of the summary.
static const int budget_rows = [] {
    bench_budget_row("a pick over 50 sectors and 5,000 actors", "BM_PickActor", 0.0005);
    bench_budget_row("a tick of 500 street lights", "BM_StreetLightTick", 5e-05);
    bench_budget_row("a tick of 500 traffic lights", "BM_TrafficLightTick", 5e-05);
    return 0;
}();

} // namespace
