// Speed of actors on the offscreen device: a frame of 200 sample persons, each posed at a new
// clock value, tested for visibility and drawn (under 4 ms of processor time), the same for
// 200 still chairs (under 2 ms), and the pose step of one 40-bone actor (under 20 us). No
// frame takes memory once the caches exist.
#include "BenchRatio.h"
#include "BenchModels.h"
#include "BenchAnims.h"

#include "core/FileMem.h"
#include "core/Mem.h"
#include "mesh/Actor.h"
#include "mesh/ActorDef.h"
#include "mesh/AnimDef.h"
#include "mesh/Plane.h"
#include "render/Math3D.h"
#include "render/TransformNode.h"
#include "scene/View3D.h"
#include "shell/Sys.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int ACTORS = 200;

// 200 actors of the definition in a grid in front of the camera, animated when set is given.
void place(std::unique_ptr<Actor[]>& actors, ActorDef* def, AnimDef* set) {
    actors = std::make_unique<Actor[]>(ACTORS);
    for (int i = 0; i < ACTORS; ++i) {
        Actor& a = actors[i];
        a.def = def;
        a.init();
        a.set_position_xyz(float(i % 20) * 3, float(i / 20 - 5) * 4, float(i % 7));
        a.set_yaw(0.1f * float(i));
        if (set) a.set_animation(set, i % 2 ? "walk" : "idle", 0, 1, 0, 0);
    }
}

void run_frames(benchmark::State& state, Actor* actors, View3D& view) {
    int drawn = 0;
    auto frame = [&] {
        sys.game_time_ms += 16;
        drawn = 0;
        sys3d.device->begin_scene();
        for (int i = 0; i < ACTORS; ++i)
            if (actors[i].is_visible(&view, 1)) {
                actors[i].draw(&view, 1);
                ++drawn;
            }
        sys3d.device->end_scene();
    };
    frame(); // fills the caches
    if (drawn != ACTORS) state.SkipWithError("not every actor was drawn");
    const int32_t blocks = mem.count;
    for (auto _ : state)
        frame();
    if (mem.count != blocks) state.SkipWithError("a frame took memory");
}

} // namespace

static void FrameOfPersons(benchmark::State& state) {
    if (!bench_models_ready()) {
        state.SkipWithError("no device or game folder");
        return;
    }
    BenchView bv;
    AnimDef set;
    set.load("ANIM\\", "PERSON");
    ActorDef person;
    person.load("MODEL\\INTERIOR\\UNIT\\", "PERSON", 1, "PERSON", &set, 0);
    std::unique_ptr<Actor[]> actors;
    place(actors, &person, &set);
    run_frames(state, actors.get(), bv.view);
    actors.reset();
}
BENCHMARK(FrameOfPersons)->Unit(benchmark::kMillisecond);

static void FrameOfChairs(benchmark::State& state) {
    if (!bench_models_ready()) {
        state.SkipWithError("no device or game folder");
        return;
    }
    BenchView bv;
    ActorDef chair;
    chair.load("MODEL\\INTERIOR\\ITEM\\", "CHAIR", 0, nullptr, nullptr, 0);
    std::unique_ptr<Actor[]> actors;
    place(actors, &chair, nullptr);
    run_frames(state, actors.get(), bv.view);
    actors.reset();
}
BENCHMARK(FrameOfChairs)->Unit(benchmark::kMillisecond);

static void PoseOf40Bones(benchmark::State& state) {
    constexpr int BONES = BENCH_BONES;
    const std::vector<uint8_t> bytes = mvdata::am2_image(bench_anim_source());
    FileMem file;
    file.file_open_mem(bytes.data(), int32_t(bytes.size()), 0, 0);
    AnimDef set;
    if (set.read_am2(file) != 1) {
        state.SkipWithError("the set did not read");
        return;
    }
    Plane* mesh = Plane::make_new();
    mesh->create(3, 1, 1, BONES);
    mesh->set_face(0, 0, 0, 1, 2);
    const float bounds[4] = {0, 0, 0, 1};
    ActorDef def;
    def.load_from_plane(mesh, bounds);
    Actor a;
    a.def = &def;
    a.init();
    a.anim_set = &set;
    a.set_animation_index(2, 0, 1); // "run"
    sys.game_time_ms = 1000;
    View3D view;
    view.lod_mode = 2; // always the plane itself
    Plane** list = nullptr;
    int32_t count = 0;
    void* extra = nullptr;
    a.select_planes_and_pose(&view, 1, &list, &count, &extra);
    const int32_t blocks = mem.count;
    for (auto _ : state) {
        // A new clock value each step, within the animation.
        sys.game_time_ms = 1000 + (sys.game_time_ms + 17) % 4000;
        a.select_planes_and_pose(&view, 1, &list, &count, &extra);
        benchmark::DoNotOptimize(a.plane->bones[BONES - 1].local);
    }
    if (mem.count != blocks) state.SkipWithError("posing took memory");
}
BENCHMARK(PoseOf40Bones)->Unit(benchmark::kMicrosecond);

// The budgets above, each a row of the summary.
static const int budget_rows = [] {
    bench_budget_row("a frame of 200 posed persons", "FrameOfPersons", 0.004);
    bench_budget_row("a frame of 200 still chairs", "FrameOfChairs", 0.002);
    bench_budget_row("the pose step of a 40-bone actor", "PoseOf40Bones", 2e-05);
    return 0;
}();
