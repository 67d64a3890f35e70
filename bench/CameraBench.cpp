// One frame of the city camera's move with the fading of the decor standing in the line of
// sight, over 2,000 decor actors in 20 sectors (target under 0.3 ms, under a tenth of the
// 4 ms frame budget); and one frame's refresh of the actors of 300 walking units (target
// under 1 ms).
#include "city/City.h"
#include "city/Decor.h"
#include "interior/Floor.h"
#include "interior/FloorArray.h"
#include "mesh/Actor.h"
#include "mesh/Plane.h"
#include "render/VgaBuf.h"
#include "scene/Scene.h"
#include "scene/Sector.h"
#include "scene/ActorArray.h"
#include "scene/View3D.h"
#include "shell/Sys.h"
#include "unit/Unit.h"
#include "view/BaseView.h"
#include "view/CamMan.h"
#include "view/CityView.h"
#include "view/ObjectType.h"

#include "../tests/view/PickWall.h"

#include "BenchRatio.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// 20 sectors one behind the other along the line of sight, each with 100 decor
// actors spread across it; a few stand on the line through the screen centre.
struct FadeScene {
    View3D view3d;
    VgaBuf target;
    Scene scene;
    City city;
    std::vector<Plane*> meshes;
    std::vector<std::unique_ptr<Actor>> actors;
    std::vector<std::unique_ptr<Decor>> owners;

    FadeScene() {
        view3d.init();
        target.width = 640;
        target.height = 480;
        view3d.set_viewport(&target, &target, 0, 0, 639, 479);
        view3d.set_scene(&scene);
        city_view.view3d = &view3d;
        city_view.view = &view3d;
        city_view.shown_city = &city;
        // The city view shows the city's own scene (a flat one here): without it the fading
        // finds no scene and the step measures nothing.
        city.terrain_probed = 1;
        city.new_terrain = 0;
        city.flat_scene = &scene;
        sys.view_mode = VIEW_MODE_CITY;
        for (int s = 0; s < 20; ++s) {
            Sector* sector = scene.add_sector();
            const float x0 = float(s) * 150.0f;
            sector->box = {{x0, -500, -500}, {x0 + 150, 500, 500}};
            for (int a = 0; a < 100; ++a) {
                const float y = a % 10 == 0 ? 0.0f : float((a * 37) % 100) * 10.0f - 500.0f;
                const float z = a % 10 == 0 ? 0.0f : float((a * 53) % 100) * 10.0f - 500.0f;
                const float depth = x0 + 10.0f + float(a);
                meshes.push_back(pick_wall(depth, y, z));
                auto actor = std::make_unique<Actor>();
                actor->plane = meshes.back();
                actor->visible_now = 1;
                actor->centre = {depth, y, z};
                actor->radius = 8;
                owners.push_back(std::make_unique<Decor>());
                owners.back()->type = OBJ_DECOR;
                owners.back()->decor_id = s * 100 + a + 1;
                actor->owner = owners.back().get();
                sector->add_actor(actor.get());
                actors.push_back(std::move(actor));
            }
        }
    }
    ~FadeScene() {
        for (auto& a : actors) {
            a->sector->remove_actor(a.get());
            a->plane = nullptr;
        }
        for (Plane*& p : meshes)
            Plane::free_plane(p);
        city_view.view3d = nullptr;
        city_view.view = nullptr;
        city_view.shown_city = nullptr;
        city.flat_scene = nullptr;
        sys.view_mode = 0;
    }
};

void BM_CameraStepWithFading(benchmark::State& state) {
    FadeScene scene;
    CamMan man;
    man.init();
    ViewCamera from, to;
    from.init();
    to = from;
    to.target.x = 100;
    man.set_state(&from, &to);
    man.duration = 1 << 30; // a move that lasts the whole run
    sys.elapsed_ms = 16;
    for (auto _ : state) {
        sys.frame_time_ms += 16;
        benchmark::DoNotOptimize(man.process());
    }
    state.SetLabel("target < 0.3 ms");
    state.counters["work"] = double(man.fade_count);
}
BENCHMARK(BM_CameraStepWithFading)->Unit(benchmark::kMicrosecond);

// A view whose rooms are drawn in four sectors.
class RoomsView : public BaseView {
public:
    Sector* rooms[4] = {};
    RoomsView() : BaseView("bench") {}
    Sector* get_sector(int16_t room) override { return rooms[room & 3]; }
};

void BM_UpdateUnitActors300(benchmark::State& state) {
    base_view_init();
    View3D view3d;
    view3d.init();
    Scene scene;
    view3d.set_scene(&scene);
    RoomsView view;
    view.view = &view3d;
    for (Sector*& s : view.rooms)
        s = scene.add_sector();
    Floor floor;
    floor.matrix = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 500, 500, 20, 1};
    floor_array.floors = {&floor};
    std::vector<std::unique_ptr<Unit>> units;
    for (int i = 0; i < 300; ++i) {
        units.push_back(std::make_unique<Unit>());
        Unit* u = units.back().get();
        u->recno = i + 1;
        u->floor_recno = 1;
        u->x = float(i % 20) * 32, u->y = float(i / 20) * 32;
        u->dir = uint8_t(i * 7);
        u->room_id = int16_t(i % 4);
        view.add_unit_actor(nullptr, u, 0, 0);
    }
    for (auto _ : state) {
        // Everyone takes a step; every fourth unit walks into the next room.
        for (size_t i = 0; i < units.size(); ++i) {
            Unit* u = units[i].get();
            u->x += 0.5f;
            if (i % 4 == 0) u->room_id = int16_t((u->room_id + 1) & 3);
            view.update_unit_actors(u);
        }
    }
    state.SetLabel("target < 1 ms");
    floor_array.floors.clear();
    base_view_deinit();
}
BENCHMARK(BM_UpdateUnitActors300)->Unit(benchmark::kMicrosecond);

// The budgets above, each a row of the summary.
static const int budget_rows = [] {
    bench_budget_row("a city camera step with occluder fading over 2,000 decor", "BM_CameraStepWithFading",
                     0.0003);
    bench_budget_row("the actor refresh of 300 units", "BM_UpdateUnitActors300", 0.001);
    return 0;
}();

} // namespace
