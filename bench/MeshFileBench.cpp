// Speed of reading model files: a version-500 mesh record of 10,000 vertices in 8
// materials read from memory (static and animated: under 5 ms), a model-directory lookup
// among 5,000 entries (under 1 us) and the start-up scan of a model folder of 50 archives
// (under 50 ms).
#include "BenchRatio.h"
#include "BenchFiles.h"
#include "../tools/mvdata/Archive.h"

#include "core/FileMem.h"
#include "mesh/ModelDir.h"
#include "mesh/Plane.h"
#include "mesh/SkinData.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Builds a file image in memory, low byte first whatever the byte order of the machine.
struct Bytes {
    std::vector<uint8_t> b;
    void i32(int32_t v) {
        for (int k = 0; k < 4; ++k)
            b.push_back(uint8_t(uint32_t(v) >> (8 * k)));
    }
    // Keeps only the low 16 bits; the strip indices, 0 to 1249, fit.
    void i16(int32_t v) {
        b.push_back(uint8_t(v));
        b.push_back(uint8_t(v >> 8));
    }
    // Stores the bit pattern, not a converted value: 1.0f goes out as 00 00 80 3F.
    void f32(float f) {
        int32_t bits;
        std::memcpy(&bits, &f, 4);
        i32(bits);
    }
};

// 8 materials of 1,250 vertices each, every block one strip over all its vertices.
std::vector<uint8_t> record_500(bool animated) {
    // 8 * 1250 gives the 10,000 vertices that ReadRecord500 checks for.
    constexpr int MATERIALS = 8, PER = 1250;
    Bytes r;
    r.i32(500);
    if (animated) r.i32(4);
    r.i32(MATERIALS);
    r.i32(0);
    r.i32(0);
    for (int k = 0; k < 4; ++k)
        r.f32(1);
    for (int m = 0; m < MATERIALS; ++m) {
        // A strip over n vertices has n - 2 triangles, here 1248.
        r.i32(PER - 2);
        r.i32(PER);
        for (int c = 0; c < (animated ? 16 : 20); ++c)
            r.f32(0.5f);
        r.i32(-1);
        for (int i = 0; i < PER; ++i)
            r.i16(i);
        for (int i = 0; i < PER; ++i) {
            // The vertices lie on a grid 50 wide and 25 high: i = 1249 gives x = 49, y = 24, and
            // so x / 50 = 0.98 and y / 25 = 0.96.
            const float x = float(i % 50), y = float(i / 50);
            if (animated) {
                r.f32(x / 50);
                r.f32(y / 25);
                r.i32(0);
                r.i32(2);
                for (int b = 0; b < 2; ++b) {
                    // Two entries a vertex, whose halves add up to one. As m % 3 is 0 to 2, the
                    // index stays within 0 to 3.
                    r.i32(b + m % 3);
                    r.f32(0.5f);
                    r.f32(x);
                    r.f32(y);
                    r.f32(0);
                    r.f32(0);
                    r.f32(0);
                    r.f32(1);
                }
            } else {
                for (float f : {0.0f, 0.0f, 1.0f, x, y, 0.0f, x / 50, y / 25})
                    r.f32(f);
            }
        }
    }
    r.i32(0);
    return r.b;
}

// 50 archives of 100 model members each (5,000 names) in sub-folders of one model folder.
const std::string& model_folder() {
    // The folder is written on the first call only; later calls return the same path, so both
    // directory benchmarks work on the same files.
    static std::string root;
    if (!root.empty()) return root;
    root = bench_folder() + "/MODEL";
    for (int a = 0; a < 50; ++a) {
        std::vector<mvdata::Member> members;
        for (int m = 0; m < 100; ++m) {
            const std::string name =
                "m" + std::to_string(a) + "_" + std::to_string(m) + (m % 2 ? ".smo" : ".am1");
            members.push_back({name, std::vector<uint8_t>(64, uint8_t(m))});
        }
        // Ten archives go to each of five sub-folders; A20.RES, for one, lands in SET0. The keys
        // in ModelDirFind5000 repeat this a % 5 rule and the odd/even choice of extension, so
        // change them together.
        const std::string folder = root + "/SET" + std::to_string(a % 5);
        std::filesystem::create_directories(folder);
        bench_write_file(folder + "/A" + std::to_string(a) + ".RES",
                         mvdata::archive_image(members, true, "bench"));
    }
    return root;
}

} // namespace

// The argument picks the record: 0 static, 1 animated. The bytes are built once, outside the
// timing, while the same Plane and SkinData are loaded again in each iteration.
static void ReadRecord500(benchmark::State& state) {
    const bool animated = state.range(0) != 0;
    const std::vector<uint8_t> bytes = record_500(animated);
    Plane p;
    SkinData skin;
    for (auto _ : state) {
        // A new FileMem each time, so that reading starts at the head of the record.
        FileMem file;
        file.file_open_mem(bytes.data(), int32_t(bytes.size()), 0, 0);
        const int32_t ok = animated ? p.load_animated(file, &skin, 0, 0) : p.load_static(file, 0);
        if (ok != 1 || p.vertex_count != 10000) state.SkipWithError("the record did not read");
        benchmark::DoNotOptimize(p.faces);
    }
}
BENCHMARK(ReadRecord500)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

static void ModelDirFind5000(benchmark::State& state) {
    ModelDir dir;
    dir.init();
    dir.add_folder(model_folder().c_str(), 1, nullptr);
    dir.rescan(1);
    if (dir.groups[0].entries.size() != 5000) state.SkipWithError("not 5,000 entries");
    std::vector<std::string> keys;
    for (int i = 0; i < 64; ++i) {
        // Spreads 64 distinct keys over the archives. For i = 10, a = 20 and m = 30, which gives
        // \SET0\M20_30.AM1. The keys are in upper case with backslashes while the files were
        // written in lower case with slashes, so a hit also needs the look-up to ignore both
        // differences.
        const int a = (i * 7) % 50, m = (i * 13) % 100;
        keys.push_back(model_folder() + "\\SET" + std::to_string(a % 5) + "\\M" + std::to_string(a) + "_" +
                       std::to_string(m) + (m % 2 ? ".SMO" : ".AM1"));
    }
    size_t i = 0;
    for (auto _ : state) {
        // The mask wraps the index because there are 64 keys, a power of two.
        const ModelEntry* e = dir.find(keys[i++ & 63].c_str());
        if (!e) state.SkipWithError("a name was not found");
        benchmark::DoNotOptimize(e);
    }
}
BENCHMARK(ModelDirFind5000);

static void ModelDirScan50Archives(benchmark::State& state) {
    // Fetched before the loop, so that writing the archives is not timed.
    const std::string& root = model_folder();
    for (auto _ : state) {
        // A new directory each iteration, so every scan starts from nothing; its set-up and
        // destruction are part of the measured time.
        ModelDir dir;
        dir.init();
        dir.add_folder(root.c_str(), 1, nullptr);
        dir.rescan(1);
        benchmark::DoNotOptimize(dir.groups[0].entries.data());
    }
}
BENCHMARK(ModelDirScan50Archives)->Unit(benchmark::kMillisecond);

// The budgets above, each a row of the summary.
static const int budget_rows = [] {
    // Limits are in seconds, so 0.005 is 5 ms and 1e-06 is 1 us. The /0 and /1 are the arguments
    // that the benchmark library appends to the name.
    bench_budget_row("a static mesh record of 10,000 vertices", "ReadRecord500/0", 0.005);
    bench_budget_row("an animated mesh record of 10,000 vertices", "ReadRecord500/1", 0.005);
    bench_budget_row("a model-directory look-up among 5,000", "ModelDirFind5000", 1e-06);
    bench_budget_row("the scan of a folder of 50 archives", "ModelDirScan50Archives", 0.05);
    return 0;
}();
