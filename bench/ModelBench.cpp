// Speed of actor definitions: loading a 10,000-vertex static model with three level files and
// its shadow part from archive members, its texture already cached (under 10 ms), and
// finding a sprite's frame group for an animation, direction and time (under 0.2 us).
#include "BenchRatio.h"
#include "BenchDevice.h"
#include "BenchFiles.h"
#include "../tools/mvdata/Archive.h"
#include "../tools/mvdata/Mesh.h"

#include "core/FileTxt.h"
#include "mesh/ActorDef.h"
#include "mesh/Model.h"
#include "mesh/ModelDir.h"
#include "mesh/Plane.h"
#include "mesh/SpriteDef.h"
#include "render/Texture2D.h"
#include "render/TextureDir.h"
#include "render/TextureManager.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// A static 500 record of `vertices` vertices in 8 materials on the texture BENCHTEX, each
// block one strip over its vertices.
std::vector<uint8_t> record(int vertices) {
    constexpr int MATERIALS = 8;
    const int per = vertices / MATERIALS;
    mvdata::MeshBytes r;
    r.i32(500);
    r.i32(MATERIALS);
    r.i32(1);
    r.i32(0);
    for (int k = 0; k < 4; ++k)
        r.f32(1);
    for (int m = 0; m < MATERIALS; ++m) {
        r.i32(per - 2);
        r.i32(per);
        for (int c = 0; c < 20; ++c)
            r.f32(0.5f);
        r.i32(0);
        for (int i = 0; i < per; ++i)
            r.i16(i);
        for (int i = 0; i < per; ++i) {
            const float x = float(i % 50), y = float(i / 50);
            for (float f : {0.0f, 0.0f, 1.0f, x, y, float(m), x / 50, y / 25})
                r.f32(f);
        }
    }
    r.name20("BENCHTEX");
    r.i32(0);
    r.i32(0);
    return r.out;
}

// The archive of the model, its three levels and its shadow part; the folder holding it.
const std::string& model_folder() {
    static std::string root;
    if (!root.empty()) return root;
    root = bench_folder() + "/MODELS";
    std::filesystem::create_directories(root);
    const std::vector<mvdata::Member> members = {{"BIG.SMO", record(10000)},
                                                 {"BIG#2.SMO", record(5000)},
                                                 {"BIG#3.SMO", record(2496)},
                                                 {"BIG#4.SMO", record(1248)},
                                                 {"BIG#S.SMO", record(1248)}};
    bench_write_file(root + "/BIG.RES", mvdata::archive_image(members, true, "bench"));
    return root;
}

} // namespace

static void LoadStaticModelFromArchive(benchmark::State& state) {
    if (!sys3d.device && !open_bench_device(64, 64)) {
        state.SkipWithError("no device");
        return;
    }
    texture_manager.init();
    auto* cached = static_cast<Texture2D*>(texture_manager.new_texture_2d());
    cached->create(4, 4, 1, 11, GFX_POOL_MANAGED);
    cached->set_name("BENCHTEX");
    model_dir.init();
    model_dir.add_folder(model_folder().c_str(), 1, nullptr);
    model_dir.rescan(1);
    const std::string folder = model_folder() + "\\";
    for (auto _ : state) {
        ActorDef def;
        def.load(folder.c_str(), "BIG", 0, nullptr, nullptr, 7 | Model::PART_S);
        const Plane* mesh = def.get_mesh();
        if (!mesh || mesh->vertex_count != 10000 || mesh->lod_count != 3 || !mesh->part_s)
            state.SkipWithError("the model did not load whole");
        benchmark::DoNotOptimize(mesh);
    }
    model_dir.deinit();
    texture_manager.release(cached);
}
BENCHMARK(LoadStaticModelFromArchive)->Unit(benchmark::kMillisecond);

static void SpriteGetFrame(benchmark::State& state) {
    // Two animations of 16 timed frames in each of 8 directions, two layers per key.
    std::string text =
        "sprite B\r\n{\r\nanimated yes\r\nanimation walk 1600 loop\r\nanimation stand 800\r\n}\r\n";
    for (const char* anim : {"walk", "stand"})
        for (int d = 0; d < 8; ++d)
            for (int f = 0; f < 16; ++f)
                text += "frame { animation " + std::string(anim) + " direction " + std::to_string(d) +
                        " anim_time " + std::to_string(f * 50) +
                        " sub_frame 0 rect 0 0 8 8 }\r\n"
                        "frame { sub_frame 1 rect_nextx 0 }\r\n";
    FileTxt file;
    file.file_open_mem(text.data(), int32_t(text.size()));
    std::unique_ptr<SpriteDef> sprite(SpriteDef::load(file));
    sprite->bitmap_dir = 8;
    uint32_t t = 0;
    int32_t found = 0;
    for (auto _ : state) {
        int32_t mirrored = 0, count = 0;
        found += sprite->get_frame(int32_t(t & 1), int32_t(t & 7), t * 37, &mirrored, &count);
        ++t;
        benchmark::DoNotOptimize(count);
    }
    benchmark::DoNotOptimize(found);
}
BENCHMARK(SpriteGetFrame);

// The budgets above, each a row of the summary.
static const int budget_rows = [] {
    bench_budget_row("a 10,000-vertex static model from its archive", "LoadStaticModelFromArchive", 0.01);
    bench_budget_row("a sprite's frame group", "SpriteGetFrame", 2e-07);
    return 0;
}();
