// Speed of the building meshes and the road-tile table, each with a fixed budget: building the
// facade plane of a mesh of 1,000 walls (333 stacked base, middle and top walls of four columns
// and one more) under 5 ms, and building and sorting the road-tile path table, which every
// resource load does, under 5 ms.
#include "BenchRatio.h"
#include "city/BldgMesh.h"
#include "mesh/Plane.h"
#include "traffic/RoadRes.h"

#include <benchmark/benchmark.h>

namespace {

void BM_BuildPlane1000Walls(benchmark::State& state) {
    BldgMesh mesh;
    for (int i = 0; i < 1000; ++i) {
        const float x = float(i / 3 % 20) * 200.0f, y = float(i / 60) * 200.0f;
        const int band = i % 3 + 1;
        const float low = band == 1 ? 0.0f : band == 2 ? 40.0f : 160.0f;
        const float high = band == 1 ? 40.0f : band == 2 ? 160.0f : 200.0f;
        const D3DVECTOR c[4] = {{x, y, high}, {x, y, low}, {x + 160, y, high}, {x + 160, y, low}};
        mesh.add_wall(c, band, 1, 4, band == 2 ? 3 : 1, "BDM01", i / 3 % 8, 0);
    }
    int64_t faces = 0;
    for (auto _ : state) {
        Plane plane(1, 0);
        plane.create(0, 0, 0, 1);
        mesh.build_plane(&plane, 1);
        faces += plane.face_count;
        benchmark::DoNotOptimize(plane.vertex_count);
    }
    state.counters["work"] = double(faces);
}
BENCHMARK(BM_BuildPlane1000Walls)->Unit(benchmark::kMillisecond);

void BM_RoadTableInit(benchmark::State& state) {
    RoadRes table;
    int64_t entries = 0;
    for (auto _ : state) {
        table.init();
        entries += table.count + table.count2;
    }
    state.counters["work"] = double(entries);
}
BENCHMARK(BM_RoadTableInit)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    bench_budget_row("building mesh of 1,000 walls into a plane (< 5 ms)", "BM_BuildPlane1000Walls", 5e-3);
    bench_budget_row("road-tile path table built and sorted (< 5 ms)", "BM_RoadTableInit", 5e-3);
    return bench_ratio_main(argc, argv);
}
