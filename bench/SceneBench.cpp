// The scene's per-frame work before drawing: the batch collection and pass-1 walk of the
// previous frame's visible sectors (Scene::pre_render) and the search and sort of the visible
// sectors through the box tree, for a city-sized scene of 1,000 sectors and 5,000 actors.
// Budget: under 0.5 ms per frame.
#include "mesh/Actor.h"
#include "render/VgaBuf.h"
#include "scene/RenderBatch.h"
#include "scene/Scene.h"
#include "scene/Sector.h"
#include "scene/View3D.h"

#include <benchmark/benchmark.h>

#include <vector>

static void ScenePreRenderAndVisibleSectors(benchmark::State& state) {
    Scene scene;
    scene.init();
    // 40 x 25 blocks of 200 units, five actors each.
    std::vector<Actor> actors(5000);
    int32_t next = 0;
    for (int by = 0; by < 25; ++by)
        for (int bx = 0; bx < 40; ++bx) {
            Sector* s = scene.add_sector();
            const float x = float(bx) * 200, y = float(by) * 200;
            s->reset({{x, y, 0}, {x + 200, y + 200, 60}});
            for (int k = 0; k < 5; ++k) {
                Actor& a = actors[size_t(next++)];
                a.position = {x + 20 + 35 * float(k), y + 100, 0};
                s->add_actor(&a);
            }
        }
    VgaBuf target;
    target.width = 1024;
    target.height = 768;
    View3D view;
    view.init();
    view.set_viewport(&target, &target, 0, 0, 1023, 767);
    view.set_scene(&scene);
    ViewCamera cam;
    cam.init();
    cam.target = {4000, 2500, 0};
    cam.heading = 0.6f;
    cam.tilt = 0.7f;
    cam.distance = 1800;
    view.set_camera(&cam);
    RenderBatch batch;
    scene.update_visible_sectors(&view);
    for (auto _ : state) {
        scene.pre_render(&batch, &view);
        scene.update_visible_sectors(&view);
        benchmark::DoNotOptimize(scene.visible_count);
    }
    state.counters["visible"] = scene.visible_count;
    scene.reset(nullptr);
}
BENCHMARK(ScenePreRenderAndVisibleSectors)->Unit(benchmark::kMicrosecond);
