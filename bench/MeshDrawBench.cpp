// Speed of the mesh draw on the offscreen device: 200 two-material textured planes in passes
// 1 and 2 with unchanged states (under 2 ms of processor time a frame, GL calls included, no
// present) and the batch submission of 200 unchanged planes (under 0.2 ms). The counters give
// the device calls of a frame after the first: the material sets, commits and draws only.
#include "BenchRatio.h"
#include "BenchDevice.h"
#include "mesh/Plane.h"
#include "platform/gfx/GfxDevice.h"
#include "platform/gfx/GfxSystem.h"
#include "platform/gfx/GfxTexture.h"
#include "render/Sys3D.h"
#include "render/Texture2D.h"
#include "render/TextureManager.h"
#include "render/TransformNode.h"
#include "render/VertexFormat.h"
#include "scene/RenderBatch.h"
#include "scene/Scene.h"
#include "scene/View3D.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {
constexpr int PLANES = 200;

// The offscreen window and the device layer on it, made once for the program.
class OffscreenDevice {
public:
    GfxDevice* device = nullptr;

    bool open() {
        if (device) return true;
        device = open_bench_device(640, 480);
        if (!device) return false;
        prepare_bench_draw_state();
        const GfxMatrix id = gfx_matrix_identity();
        device->set_transform(GFX_TS_VIEW, &id);
        device->set_transform(GFX_TS_PROJECTION, &id);
        return true;
    }
};
OffscreenDevice offscreen;

Texture* solid(uint32_t argb) {
    auto* t = static_cast<Texture2D*>(texture_manager.new_texture_2d());
    t->create(4, 4, 1, 11, GFX_POOL_MANAGED);
    GfxLockedRect lr{};
    t->base_texture->lock_rect(0, &lr, nullptr, 0);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            std::memcpy(static_cast<uint8_t*>(lr.bits) + y * lr.pitch + 4 * x, &argb, 4);
    t->base_texture->unlock_rect(0);
    return t;
}

// Two quads a plane: an opaque one and a blended one, each with its own texture.
class PlaneSet {
public:
    std::vector<Plane> planes = std::vector<Plane>(PLANES);
    Texture* opaque = solid(0xFFC04020);
    Texture* blended = solid(0x802040C0);

    PlaneSet() {
        for (int i = 0; i < PLANES; ++i) {
            Plane& p = planes[size_t(i)];
            p.create(8, 4, 2, 1);
            VertexLit* v = static_cast<VertexLit*>(p.get_vertices(nullptr));
            for (int q = 0; q < 2; ++q) {
                const float x = -0.05f + 0.02f * q, z = 0.5f - 0.1f * q;
                v[4 * q + 0] = {x, -0.05f, z, 0, 0, -1, 0xFFFFFFFF, 0, 0};
                v[4 * q + 1] = {x + 0.1f, -0.05f, z, 0, 0, -1, 0xFFFFFFFF, 1, 0};
                v[4 * q + 2] = {x + 0.1f, 0.05f, z, 0, 0, -1, 0xFFFFFFFF, 1, 1};
                v[4 * q + 3] = {x, 0.05f, z, 0, 0, -1, 0xFFFFFFFF, 0, 1};
                p.set_face(2 * q, q, 4 * q, 4 * q + 1, 4 * q + 2);
                p.set_face(2 * q + 1, q, 4 * q, 4 * q + 2, 4 * q + 3);
            }
            for (int m = 0; m < 2; ++m) {
                Material& mat = p.materials[m];
                mat.blend_mode = m ? 15 : 14;
                mat.pass_kind = m + 1;
                mat.lighting_word = 2;
                mat.emissive = 0xFFFFFFFF;
                mat.set_texture(0, m ? blended : opaque);
            }
            p.bones[0].local._41 = -0.9f + 1.8f * float(i % 20) / 20;
            p.bones[0].local._42 = -0.9f + 1.8f * float(i / 20) / 10;
            p.bones[0].dirty = 1;
            p.set_changed(Plane::CHANGED_ALL);
            p.group_faces_by_material(0);
        }
    }
    ~PlaneSet() {
        for (Plane& p : planes)
            p.clear();
        texture_manager.release(opaque);
        texture_manager.release(blended);
    }
};
} // namespace

static void DrawPasses1And2Of200Planes(benchmark::State& state) {
    if (!offscreen.open()) {
        state.SkipWithError("no offscreen device");
        return;
    }
    PlaneSet set;
    View3D view;
    Scene scene;
    view.scene = &scene;
    const auto frame = [&]() {
        offscreen.device->begin_scene();
        for (int pass = 1; pass <= 2; ++pass)
            for (Plane& p : set.planes)
                p.draw(&view, pass);
        offscreen.device->end_scene();
    };
    frame();
    offscreen.device->reset_counters();
    frame();
    const GfxCounters& c = offscreen.device->counters();
    state.counters["state_calls"] =
        double(c.render_state_calls + c.stage_state_calls + c.sampler_state_calls);
    state.counters["texture_calls"] = double(c.texture_calls);
    state.counters["draw_calls"] = double(c.draw_calls);
    for (auto _ : state)
        frame();
}
BENCHMARK(DrawPasses1And2Of200Planes)->Unit(benchmark::kMicrosecond);

static void SubmitBatchesOf200Planes(benchmark::State& state) {
    if (!offscreen.open()) {
        state.SkipWithError("no offscreen device");
        return;
    }
    PlaneSet set;
    View3D view;
    RenderBatch batch;
    for (auto _ : state) {
        batch.begin_frame();
        for (Plane& p : set.planes)
            p.submit_batches(&batch, &view, 1);
    }
    state.counters["materials"] = double(batch.material_cache.size());
}
BENCHMARK(SubmitBatchesOf200Planes)->Unit(benchmark::kMicrosecond);

// The budgets above, each a row of the summary.
static const int budget_rows = [] {
    bench_budget_row("passes 1 and 2 of 200 planes", "DrawPasses1And2Of200Planes", 0.002);
    bench_budget_row("the batch submission of 200 planes", "SubmitBatchesOf200Planes", 0.0002);
    return 0;
}();
