// Batched drawing of actors on the offscreen device: 200 sample chairs of one definition drawn
// in the three actor passes, batched by their definition against one by one. The time is the
// processor time of the drawing thread per frame; batched may cost at most a third of one by
// one. A frame ends by reading one pixel back, so the device has done the frame's work. A third
// row times the batched frame's draws alone (world matrix and draw call through the device
// layer), the part of a frame that batching keeps. The sample chair draws one material a pass;
// a second pair draws its back in pass 1 too, where one by one switches materials per chair.
#include "BenchModels.h"
#include "BenchRatio.h"

#include "core/Mem.h"
#include "mesh/Actor.h"
#include "mesh/ActorDef.h"
#include "mesh/Plane.h"
#include "platform/gfx/GfxSurface.h"
#include "scene/View3D.h"
#include "shell/Sys.h"

#include <cstring>
#include <ctime>
#include <memory>

namespace {

constexpr int CHAIRS = 200;

GfxMatrix gfx(const D3DMATRIX& m) {
    GfxMatrix g;
    std::memcpy(&g, &m, sizeof g);
    return g;
}

double thread_seconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

void finish() {
    GfxLockedRect lr{};
    const GfxRect r = {0, 0, 1, 1};
    if (sys3d.back_buffer && sys3d.back_buffer->lock_rect(&lr, &r, GFX_LOCK_READONLY) == GFX_OK) {
        benchmark::DoNotOptimize(*static_cast<uint32_t*>(lr.bits));
        sys3d.back_buffer->unlock_rect();
    }
}

// 200 chairs in a grid in front of the default camera, drawn with the view's own matrices.
struct ChairRoom {
    BenchView bv;
    View3D& view = bv.view;
    ActorDef chair;
    std::unique_ptr<Actor[]> actors = std::make_unique<Actor[]>(CHAIRS);

    // back_in_pass_1: the glowing back also drawn in pass 1, so that one by one switches
    // between the chair's two materials at every chair.
    explicit ChairRoom(bool back_in_pass_1) {
        const GfxMatrix view_matrix = gfx(*view.get_device_view_matrix());
        const GfxMatrix projection = gfx(*view.get_device_projection_matrix());
        sys3d.device->set_transform(GFX_TS_VIEW, &view_matrix);
        sys3d.device->set_transform(GFX_TS_PROJECTION, &projection);
        chair.load("MODEL\\INTERIOR\\ITEM\\", "CHAIR", 0, nullptr, nullptr, 0);
        Plane* mesh = chair.get_mesh();
        if (back_in_pass_1 && mesh && mesh->material_count > 1) {
            mesh->materials[1].pass_kind = 1;
            mesh->update_pass2_state();
        }
        for (int i = 0; i < CHAIRS; ++i) {
            Actor& a = actors[i];
            a.def = &chair;
            a.init();
            a.set_position_xyz(float(i % 20) * 3, float(i / 20 - 5) * 4, float(i % 7));
            a.set_yaw(0.1f * float(i));
        }
    }
    ~ChairRoom() { actors.reset(); }

    // The floor of a frame: as many draws as the batched frame makes, of two faces each from
    // the buffers and states of the first chair's draw, with only the world matrix set before each.
    void draws_only(uint32_t draws) {
        sys3d.device->begin_scene();
        actors[0].draw(&view, 1); // binds the buffers and sets the states
        const uint32_t vertices = uint32_t(chair.get_mesh()->vertex_count);
        for (uint32_t k = 1; k < draws; ++k) {
            Actor& a = actors[k % CHAIRS];
            D3DMATRIX m;
            a.get_world_matrix(&m);
            const GfxMatrix world = gfx(m);
            sys3d.device->set_transform(GFX_TS_WORLD, &world);
            sys3d.device->draw_indexed_primitive(GFX_PT_TRIANGLELIST, 0, 0, vertices, 0, 2);
        }
        sys3d.device->end_scene();
        finish();
    }

    void frame(bool batched) {
        sys3d.device->begin_scene();
        for (int32_t pass = 1; pass <= 3; ++pass) {
            ActorDef::BatchList list;
            for (int i = 0; i < CHAIRS; ++i) {
                Actor& a = actors[i];
                if (!batched || !chair.add_to_batch(&a, &view, pass, &list)) a.draw(&view, pass);
            }
            if (batched) chair.flush_batches(&view, pass, -1);
        }
        sys3d.device->end_scene();
        finish();
    }
};

enum class Way { BATCHED, ONE_BY_ONE, DRAWS_ONLY };

void run(benchmark::State& state, Way way, bool back_in_pass_1 = false) {
    if (!bench_models_ready()) {
        state.SkipWithError("no device or game folder");
        return;
    }
    ChairRoom room(back_in_pass_1);
    const bool batched = way != Way::ONE_BY_ONE;
    const GfxCounters first = sys3d.device->counters();
    room.frame(batched); // fills the caches
    const uint32_t draws = sys3d.device->counters().draw_calls - first.draw_calls;
    const int32_t blocks = mem.count;
    for (auto _ : state) {
        const double start = thread_seconds();
        if (way == Way::DRAWS_ONLY)
            room.draws_only(draws);
        else
            room.frame(batched);
        state.SetIterationTime(thread_seconds() - start);
    }
    if (mem.count != blocks) state.SkipWithError("a frame took memory");
    const GfxCounters before = sys3d.device->counters();
    if (way == Way::DRAWS_ONLY)
        room.draws_only(draws);
    else
        room.frame(batched);
    const GfxCounters& after = sys3d.device->counters();
    state.counters["draws"] = double(after.draw_calls - before.draw_calls);
    state.counters["states"] =
        double(after.render_state_calls - before.render_state_calls + after.stage_state_calls -
               before.stage_state_calls + after.sampler_state_calls - before.sampler_state_calls +
               after.texture_calls - before.texture_calls);
    state.counters["transforms"] = double(after.transform_calls - before.transform_calls);
}

void ChairsBatched(benchmark::State& state) {
    run(state, Way::BATCHED);
}
void ChairsOneByOne(benchmark::State& state) {
    run(state, Way::ONE_BY_ONE);
}
void ChairDrawsOnly(benchmark::State& state) {
    run(state, Way::DRAWS_ONLY);
}
void ChairsBackInPass1Batched(benchmark::State& state) {
    run(state, Way::BATCHED, true);
}
void ChairsBackInPass1OneByOne(benchmark::State& state) {
    run(state, Way::ONE_BY_ONE, true);
}

} // namespace

BENCHMARK(ChairsBatched)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(ChairsOneByOne)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(ChairDrawsOnly)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(ChairsBackInPass1Batched)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(ChairsBackInPass1OneByOne)->UseManualTime()->Unit(benchmark::kMillisecond);

static const int rows = [] {
    bench_ratio_row("200 chairs batched / one by one (processor time)", "ChairsBatched/manual_time",
                    "ChairsOneByOne/manual_time", 1.0 / 3.0);
    bench_ratio_row("the same with the backs in pass 1 (processor time)",
                    "ChairsBackInPass1Batched/manual_time", "ChairsBackInPass1OneByOne/manual_time",
                    1.0 / 3.0);
    // What the device and its driver take for the same draws alone: no ratio can go below it.
    bench_ratio_row("the frame's bare draws / one by one (processor time)", "ChairDrawsOnly/manual_time",
                    "ChairsOneByOne/manual_time", 1.0);
    return 0;
}();

BENCH_RATIO_MAIN()
