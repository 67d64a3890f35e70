// Speed of animation sets: sampling a 40-bone set while cross-fading into an animation
// (under 20 us, no allocation), and reading an animation file of 40 tracks x 500 keys
// (under 5 ms) and its converted cache (under 1 ms) from memory.
#include "BenchRatio.h"
#include "BenchAnims.h"

#include "core/FileMem.h"
#include "core/Mem.h"
#include "mesh/AnimDef.h"
#include "mesh/Plane.h"
#include "render/TransformNode.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

constexpr int BONES = BENCH_BONES, KEYS = BENCH_KEYS;

// The same set in the cache layout: keys as they lie in memory.
std::vector<uint8_t> cache_image(const AnimDef& def) {
    mvdata::MeshBytes w;
    w.i32(def.track_count);
    w.i32(0);
    w.i32(def.keys_relative);
    w.i16(def.animation_count);
    w.i32(0);
    w.i32(0);
    for (int32_t a = 0; a < def.animation_count; ++a) {
        char name[50] = {};
        std::memcpy(name, def.animations[a].name, std::strlen(def.animations[a].name));
        w.out.insert(w.out.end(), name, name + 50);
        w.i32(def.animations[a].attribute);
        w.f32(def.animations[a].start);
        w.f32(def.animations[a].end);
    }
    w.i16(0);
    w.i32(0);
    for (int32_t t = 0; t < def.track_count; ++t) {
        w.i32(def.tracks[t].key_count);
        for (int32_t k = 0; k < def.tracks[t].key_count; ++k) {
            const AnimKey& key = def.tracks[t].keys[k];
            for (float f : {key.time, key.rotation.x, key.rotation.y, key.rotation.z, key.rotation.w,
                            key.translation.x, key.translation.y, key.translation.z})
                w.f32(f);
        }
    }
    w.i32(0);
    return w.out;
}

int32_t read(AnimDef& def, const std::vector<uint8_t>& bytes, bool cache) {
    FileMem file;
    file.file_open_mem(bytes.data(), int32_t(bytes.size()), 0, 0);
    return cache ? def.read_amt(file) : def.read_am2(file);
}

} // namespace

static void ComputePoseCrossFade(benchmark::State& state) {
    const std::vector<uint8_t> bytes = mvdata::am2_image(bench_anim_source());
    AnimDef def;
    if (read(def, bytes, false) != 1) state.SkipWithError("the set did not read");
    Plane mesh;
    mesh.create(3, 0, 1, BONES);
    // The pose of "walk" half way through, to fade from into "run".
    def.compute_pose(&mesh, 1, 0, 2500, 0, nullptr, nullptr, 0, nullptr, nullptr);
    AnimKey blend[BONES];
    for (int b = 0; b < BONES; ++b)
        blend[b].set_from_matrix(0, mesh.bones[b].local);
    AnimDef* owner = nullptr;
    int32_t cache[BONES] = {};
    float time = 0;
    const int32_t blocks = mem.count;
    for (auto _ : state) {
        def.compute_pose(&mesh, 2, 0, time, 1, nullptr, blend, 400, &owner, cache);
        time += 16.7f;
        if (time > 600) time = 0; // stay in the first cycle's fade and just after it
        benchmark::DoNotOptimize(mesh.bones[BONES - 1].local);
    }
    if (mem.count != blocks) state.SkipWithError("sampling took memory");
}
BENCHMARK(ComputePoseCrossFade)->Unit(benchmark::kMicrosecond);

static void ReadAnimationFile(benchmark::State& state) {
    const std::vector<uint8_t> bytes = mvdata::am2_image(bench_anim_source());
    for (auto _ : state) {
        AnimDef def;
        if (read(def, bytes, false) != 1 || def.tracks[BONES - 1].key_count != KEYS)
            state.SkipWithError("the animation file did not read");
        benchmark::DoNotOptimize(def.tracks);
    }
}
BENCHMARK(ReadAnimationFile)->Unit(benchmark::kMillisecond);

static void ReadCacheFile(benchmark::State& state) {
    AnimDef source_def;
    read(source_def, mvdata::am2_image(bench_anim_source()), false);
    const std::vector<uint8_t> bytes = cache_image(source_def);
    for (auto _ : state) {
        AnimDef def;
        if (read(def, bytes, true) != 1 || def.tracks[BONES - 1].key_count != KEYS)
            state.SkipWithError("the cache file did not read");
        benchmark::DoNotOptimize(def.tracks);
    }
}
BENCHMARK(ReadCacheFile)->Unit(benchmark::kMillisecond);

// The budgets above, each a row of the summary.
static const int budget_rows = [] {
    bench_budget_row("a 40-bone pose while cross-fading", "ComputePoseCrossFade", 2e-05);
    bench_budget_row("an animation file of 40 x 500 keys", "ReadAnimationFile", 0.005);
    bench_budget_row("its converted cache", "ReadCacheFile", 0.001);
    return 0;
}();
