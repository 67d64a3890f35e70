// The scene's per-frame work before drawing: the batch collection and pass-1 walk of the
// previous frame's visible sectors (Scene::pre_render) and the search and sort of the visible
// sectors through the box tree, for a city-sized scene of 1,000 sectors and 5,000 actors.
// Budget: under 0.5 ms per frame. Then the render batch's frame and sector vertex lighting,
// one city tick of the time-of-day light (budget: under 50 us), and one tick of the water
// fade for 20 waters (under 0.3 ms).
#include "BenchRatio.h"
#include "mesh/Actor.h"
#include "mesh/Material.h"
#include "mesh/Plane.h"
#include "render/Light.h"
#include "render/VertexFormat.h"
#include "render/VgaBuf.h"
#include "core/Mem.h"
#include "game/GameTime.h"
#include "scene/LightSys.h"
#include "scene/RenderBatch.h"
#include "scene/Scene.h"
#include "scene/Sector.h"
#include "scene/View3D.h"
#include "shell/Sys.h"
#include "scene/Water.h"
#include "scene/WaterArray.h"
#include "view/CityView.h"

#include <benchmark/benchmark.h>

#include <cmath>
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
                a.set_position({x + 20 + 35 * float(k), y + 100, 0});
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

// A frame of the render batch: 2,000 static plane entries in 50 light sets submitted, compacted
// and flushed with no device, so only the batch's own work is timed. Budget: under 1 ms.
static void RenderBatchFrameOf2000Entries(benchmark::State& state) {
    RenderBatch batch;
    Sector sectors[50];
    for (Sector& s : sectors)
        for (int k = 0; k < 2; ++k) {
            Light* l = s.add_light();
            l->init(Light::POINT);
            l->range = float(100 + 10 * (&s - sectors) + k);
        }
    std::vector<Material> materials(100);
    for (size_t i = 0; i < materials.size(); ++i) {
        materials[i].init();
        materials[i].pass_kind = 1;
        materials[i].diffuse = 0xFF000000u | uint32_t(i);
    }
    std::vector<int32_t> hints(materials.size(), 0);
    for (auto _ : state) {
        ++sys.frame_count;
        batch.begin_frame();
        for (Sector& s : sectors)
            s.collect_batches(&batch, nullptr, 0);
        for (int32_t i = 0; i < 2000; ++i) {
            const size_t m = size_t(i) % materials.size();
            batch.select_bucket(i % 12);
            hints[m] = batch.find_material(hints[m], materials[m]);
            batch.get_key() = BatchKey(sectors[i % 50].light_set_id, 1, i / 100, hints[m], 4);
            batch.select_entry(0);
            batch.add_buffer_indexed_draw(nullptr, 0, 4, nullptr, 0, 6, 2, nullptr, 0);
        }
        batch.compact();
        batch.flush(nullptr, nullptr, 1);
        benchmark::DoNotOptimize(batch.drawn_light_sets.data());
    }
    state.counters["drawn"] = double(batch.drawn_light_sets.size());
    for (Material& m : materials)
        m.clear();
}
BENCHMARK(RenderBatchFrameOf2000Entries)->Unit(benchmark::kMicrosecond);

// Baking 8 point lights into 10,000 vertices. Budget: under 1 ms.
static void SectorLightPlane10000Vertices8Lights(benchmark::State& state) {
    Sector sector;
    for (int k = 0; k < 8; ++k) {
        Light* l = sector.add_light();
        l->init(Light::POINT);
        l->override = l->override_answer = 1;
        l->position[0] = float(12 * k);
        l->position[2] = 20;
        l->range = 400;
    }
    Plane plane;
    plane.create(10000, 0, 1, 1);
    auto* v = static_cast<VertexLit*>(plane.get_vertices(nullptr));
    for (int i = 0; i < 10000; ++i)
        v[i] = {float(i % 100), float(i / 100), 0, 0, 0, 1, 0xFFFFFFFF, 0, 0};
    plane.materials[0].ambient = 0xFFFFFFFF;
    for (auto _ : state) {
        sector.light_plane(&plane, 0xFF000000);
        benchmark::DoNotOptimize(v[5000].diffuse);
    }
}
BENCHMARK(SectorLightPlane10000Vertices8Lights)->Unit(benchmark::kMicrosecond);

// A tick of the light system while a change runs: the blend, nine lights written and the sun,
// the moon and the night sky placed for the view.
static void LightSysTickWithTransition(benchmark::State& state) {
    Scene scene;
    scene.init();
    scene.set_sky_overlay(Plane::make_new());
    VgaBuf target;
    target.width = 1024;
    target.height = 768;
    View3D view;
    view.init();
    view.set_viewport(&target, &target, 0, 0, 1023, 767);
    view.set_scene(&scene);
    LightSys ls;
    ls.preset_count = 2;
    ls.presets = static_cast<LightPreset*>(mem_alloc_zero(sizeof(LightPreset) * 2));
    for (int p = 0; p < 2; ++p) {
        LightPreset& preset = ls.presets[p];
        preset.light_count = LightPreset::MAX_LIGHTS;
        preset.scatter.set_defaults();
        preset.sun_angle = p ? 120.0f : 60.0f;
        for (PresetLight& l : preset.lights) {
            l.kind = 1;
            l.enabled = 1;
            l.red = l.green = l.blue = p ? 250.0f : 10.0f;
            l.alpha = 255;
        }
    }
    ls.copy_preset(1);
    for (int i = 0; i < LightPreset::MAX_LIGHTS; ++i) {
        ls.lights[i] = scene.add_light();
        ls.lights[i]->init(Light::DIRECTIONAL);
    }
    ls.start_transition(2, 1e9f); // still running at the end
    game_time.minutes = 600;
    ls.last_time = 600;
    for (auto _ : state) {
        game_time.minutes += 0.25f;
        if (game_time.minutes >= 1440) game_time.minutes -= 1440;
        ls.update(&scene);
        ls.update_sky(&view);
        benchmark::DoNotOptimize(ls.current.sun_angle);
    }
    ls.clear(&scene);
    view.deinit();
}
BENCHMARK(LightSysTickWithTransition)->Unit(benchmark::kMicrosecond);

// One city tick of the water fade: 20 waters of 4000 x 4000 units around the city camera,
// each restoring its last window and fading the new one. Budget: under 0.3 ms.
static void WaterArrayProcess20Waters(benchmark::State& state) {
    std::vector<Sector> sectors(20);
    for (int i = 0; i < 20; ++i) {
        const float x = float(i % 5) * 4000 - 10000, y = float(i / 5) * 4000 - 8000;
        water_array.add({x, y, 0}, {x + 4000, y + 4000, 0}, 0, &sectors[size_t(i)], 0, 0, 0, 0, 0, "", "x", 0,
                        0, 0);
    }
    View3D view;
    city_view.view3d = &view;
    sys.view_mode = VIEW_MODE_CITY;
    float step = 0;
    for (auto _ : state) {
        // The camera drifts, so each tick fades a new window.
        view.eye[0] = 100 * std::sin(step);
        view.eye[1] = 100 * std::cos(step);
        view.eye[2] = 300;
        step += 0.1f;
        water_array.process();
    }
    water_array.delete_all();
    for (Sector& s : sectors)
        s.set_plane(nullptr, BoundSphere{});
    city_view.view3d = nullptr;
    sys.view_mode = 0;
}
BENCHMARK(WaterArrayProcess20Waters)->Unit(benchmark::kMicrosecond);

// The budgets above, each a row of the summary.
static const int budget_rows = [] {
    bench_budget_row("the scene's pre-render and visible sectors", "ScenePreRenderAndVisibleSectors", 0.0005);
    bench_budget_row("a city tick of the time-of-day light", "LightSysTickWithTransition", 5e-05);
    bench_budget_row("a tick of the water fade for 20 waters", "WaterArrayProcess20Waters", 0.0003);
    return 0;
}();
