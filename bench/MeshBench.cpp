// Speed of the mesh work done every frame or on every pick: deforming a skin on the processor
// (2,000 vertices, two influences each, 30 bones: under 0.1 ms), grouping the faces of a large
// mesh by material (20,000 faces over 16 materials: under 1 ms) and picking a mesh with a
// segment (10,000 faces: under 0.2 ms).
#include "BenchRatio.h"
#include "mesh/Plane.h"
#include "mesh/SkinData.h"
#include "render/Math3D.h"
#include "render/TransformNode.h"
#include "render/VertexFormat.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

namespace {
uint32_t next(uint32_t& seed) {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
}
float unit(uint32_t& seed) {
    return float(next(seed) & 0xFFFF) / 65535.0f;
}

// A grid of n x n cells, two triangles a cell, in the z = 0 plane over [0, 1] x [0, 1].
void build_grid(Plane& p, int n, int materials) {
    const int side = n + 1;
    p.create(side * side, 2 * n * n, materials, 1);
    VertexLit* v = static_cast<VertexLit*>(p.get_vertices(nullptr));
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            v[y * side + x] = {float(x) / n, float(y) / n, 0, 0, 0, 1, 0xFFFFFFFF, 0, 0};
    uint32_t seed = 7;
    int f = 0;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const int a = y * side + x;
            p.set_face(f++, int(next(seed) % materials), a, a + 1, a + side + 1);
            p.set_face(f++, int(next(seed) % materials), a, a + side + 1, a + side);
        }
}
} // namespace

static void SkinDeform2000Vertices30Bones(benchmark::State& state) {
    constexpr int VERTICES = 2000, BONES = 30;
    Plane p;
    p.create(VERTICES, 0, 1, BONES);
    for (int b = 1; b < BONES; ++b) {
        p.bones[b].set_parent(&p.bones[b - 1]);
        matrix_rotation_z(p.bones[b].local, 0.05f);
        p.bones[b].local._41 = 0.5f;
    }
    SkinData skin;
    skin.add_vertices(VERTICES);
    uint32_t seed = 1;
    for (int i = 0; i < VERTICES; ++i) {
        const int b = int(next(seed) % (BONES - 1));
        const float w = unit(seed);
        skin.add_bone(i, b, {unit(seed), unit(seed), unit(seed)}, {0, 0, 1}, w);
        skin.add_bone(i, b + 1, {unit(seed), unit(seed), unit(seed)}, {0, 1, 0}, 1 - w);
        skin.normalize(i);
    }
    float angle = 0;
    for (auto _ : state) {
        // The root moves every frame, so every bone's world matrix is computed again.
        matrix_rotation_z(p.bones[0].local, angle += 0.01f);
        p.bones[0].dirty = 1;
        skin.deform(&p);
        benchmark::DoNotOptimize(p.get_vertices(nullptr));
    }
}
BENCHMARK(SkinDeform2000Vertices30Bones)->Unit(benchmark::kMicrosecond);

static void Group20000FacesBy16Materials(benchmark::State& state) {
    Plane source;
    build_grid(source, 100, 16); // 20,000 faces
    for (auto _ : state) {
        state.PauseTiming();
        Plane p;
        p.init_instance(&source, 0);
        state.ResumeTiming();
        p.group_faces_by_material(1);
        benchmark::DoNotOptimize(p.material_face_end);
        state.PauseTiming();
        p.clear();
        state.ResumeTiming();
    }
}
BENCHMARK(Group20000FacesBy16Materials)->Unit(benchmark::kMicrosecond);

static void PickAmong10000Faces(benchmark::State& state) {
    Plane p;
    build_grid(p, 71, 1); // 10,082 faces
    p.world_space = 1;
    uint32_t seed = 3;
    for (auto _ : state) {
        // A slanted pick ray, as from a camera looking down at an angle.
        const float x = unit(seed), y = unit(seed);
        const Segment s = {{x - 0.3f, y - 0.2f, 5}, {x + 0.3f, y + 0.2f, -5}};
        float t = 0;
        benchmark::DoNotOptimize(p.intersect_segment(&t, s, 0));
    }
}
BENCHMARK(PickAmong10000Faces)->Unit(benchmark::kMicrosecond);

// The budgets above, each a row of the summary.
static const int budget_rows = [] {
    bench_budget_row("a skin of 2,000 vertices on 30 bones", "SkinDeform2000Vertices30Bones", 0.0001);
    bench_budget_row("20,000 faces grouped by 16 materials", "Group20000FacesBy16Materials", 0.001);
    bench_budget_row("a pick among 10,000 faces", "PickAmong10000Faces", 0.0002);
    return 0;
}();
