// Speed of the plane cache record: a 10,000-vertex plane of 8 materials read back from memory
// into a fresh plane (under 2 ms).
#include "BenchRatio.h"
#include "BenchFiles.h"

#include "core/File.h"
#include "core/FileMem.h"
#include "mesh/Plane.h"
#include "render/VertexFormat.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// A 100 x 100 grid of vertices, two triangles per cell, the rows shared out over 8 materials.
std::vector<uint8_t> grid_record() {
    constexpr int SIDE = 100, MATERIALS = 8;
    Plane p;
    p.create(SIDE * SIDE, (SIDE - 1) * (SIDE - 1) * 2, MATERIALS, 1);
    VertexLit* v = static_cast<VertexLit*>(p.own_vertices());
    for (int y = 0; y < SIDE; ++y)
        for (int x = 0; x < SIDE; ++x)
            v[y * SIDE + x] = {float(x), float(y), 0, 0, 0, 1, 0xFFFFFFFF, float(x) / SIDE, float(y) / SIDE};
    int f = 0;
    for (int y = 0; y + 1 < SIDE; ++y)
        for (int x = 0; x + 1 < SIDE; ++x) {
            const int a = y * SIDE + x, m = y * MATERIALS / (SIDE - 1);
            p.set_face(f++, m, a, a + 1, a + SIDE + 1);
            p.set_face(f++, m, a, a + SIDE + 1, a + SIDE);
        }
    const std::string path = bench_folder() + "/grid.cache";
    File out;
    out.file_create(path.c_str(), 1, 0);
    p.write_cache(out);
    out.file_close();
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

static void ReadCache10000(benchmark::State& state) {
    const std::vector<uint8_t> bytes = grid_record();
    for (auto _ : state) {
        FileMem file;
        file.file_open_mem(bytes.data(), int32_t(bytes.size()), 0, 0);
        Plane p;
        if (p.read_cache(file, 0) != 1 || p.vertex_count != 10000)
            state.SkipWithError("the record did not read");
        benchmark::DoNotOptimize(p.faces);
    }
}
BENCHMARK(ReadCache10000)->Unit(benchmark::kMillisecond);

// The budgets above, each a row of the summary.
static const int budget_rows = [] {
    bench_budget_row("a 10,000-vertex plane from its cache", "ReadCache10000", 0.002);
    return 0;
}();
