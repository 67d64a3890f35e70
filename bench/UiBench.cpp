// Speed of the 2D interface: a full 1024 x 768 frame of 2,000 quads and bitmaps and 3,000
// glyphs batched and flushed by the 2D view (under 1 ms of processor time, the device's
// calls included, no present), a 500-entry bitmap set loaded from its cache (under 1 ms), and
// a 256 x 256 floor map opened and decoded (under 1 ms). The frame's floor is the same batches
// drawn by the least GL program (bench_minimal_gl quads): a software driver shades and bins
// every vertex and face on the drawing thread, and that alone can take more than the budget.
#include "BenchFiles.h"
#include "BenchRatio.h"
#include "BenchDevice.h"
#include "mesh/Material.h"
#include "mesh/Plane.h"
#include "platform/gfx/GfxDevice.h"
#include "platform/gfx/GfxSystem.h"
#include "platform/gfx/GfxSurface.h"
#include "platform/gfx/GfxTexture.h"
#include "render/Sys3D.h"
#include "render/Texture2D.h"
#include "render/TextureManager.h"
#include "render/VgaBuf.h"
#include "shell/DisplayMode.h"
#include "ui/BmpRes.h"
#include "ui/View2D.h"
#include "ui/Flc.h"

#include "../tools/mvdata/Flic.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {
// The offscreen window and the device layer on it, made once for the program.
bool open_device() {
    static GfxDevice* device = nullptr;
    if (device) return true;
    device = open_bench_device(1024, 768);
    if (!device) return false;
    prepare_bench_draw_state();
    // The 2D view draws into the frame's colour and depth surfaces.
    device->get_back_buffer(0, 0, &sys3d.back_buffer);
    device->get_depth_stencil_surface(&sys3d.depth_surface);
    vga_buf.attach(sys3d.back_buffer);
    vga_buf_back.attach(sys3d.depth_surface);
    return true;
}

Texture* sheet(int size) {
    auto* t = static_cast<Texture2D*>(texture_manager.new_texture_2d());
    t->create(size, size, 1, 11, GFX_POOL_MANAGED);
    return t;
}
} // namespace

// Appends one batch of the 2D view, as the least GL program replays it: its vertices, its
// indices and its runs of one material (texture 1 the panels, 2 the font, 0 none; blending).
void record_batch(const View2D& view, const Texture* panels, const Texture* font, std::vector<uint8_t>& out) {
    const Plane* p = view.batch();
    const auto word = [&out](uint32_t w) {
        out.insert(out.end(), reinterpret_cast<const uint8_t*>(&w), reinterpret_cast<const uint8_t*>(&w) + 4);
    };
    const auto* vertices = static_cast<const uint8_t*>(p->own_vertices());
    word(uint32_t(p->vertex_count));
    out.insert(out.end(), vertices, vertices + size_t(p->vertex_count) * 24);
    word(uint32_t(p->face_count) * 3);
    const auto* faces = reinterpret_cast<const uint8_t*>(p->faces);
    out.insert(out.end(), faces, faces + size_t(p->face_count) * sizeof(PlaneFace));
    std::vector<uint32_t> runs;
    for (int32_t at = 0; at < p->face_count;) {
        const int32_t m = p->face_materials[at];
        int32_t end = at + 1;
        while (end < p->face_count && p->face_materials[end] == m)
            ++end;
        const Material& mat = p->materials[m];
        const uint32_t texture = mat.textures[0] == panels ? 1 : mat.textures[0] == font ? 2 : 0;
        runs.insert(runs.end(), {uint32_t(3 * at), uint32_t(3 * (end - at)), texture, mat.blend_mode ? 1u : 0u});
        at = end;
    }
    word(uint32_t(runs.size() / 4));
    for (uint32_t w : runs)
        word(w);
}

// One frame: the panels and bitmaps of one interface texture with a few plain bands, then
// the text, each group flushed as the screens' owners do (a batch holds at most 5461 faces
// and 12288 vertices). With `draw` clear the batches are built and emptied without the
// device. With `fewest` the frame is flushed only where the batch would refuse the next
// glyph: the 20,000 vertices and 10,000 faces of this frame need two batches at the least.
// With `replay` set, one frame's batches are written there for the least GL program instead.
static void interface_frame(benchmark::State& state, bool draw, bool fewest = false,
                            const std::string& replay = {}) {
    if (!open_device()) {
        state.SkipWithError("no offscreen device");
        return;
    }
    select_display_mode(2);
    View2D view;
    view.init();
    Texture* panels = sheet(256);
    Texture* font = sheet(512);
    int32_t queued = 0;
    std::vector<uint8_t> batches;
    int32_t batch_count = 0;
    const auto flush = [&]() {
        if (!replay.empty() && view.batch()->face_count > 0) {
            record_batch(view, panels, font, batches);
            ++batch_count;
        }
        if (draw && view.can_render())
            view.render();
        else
            view.clear();
    };
    const auto frame = [&]() {
        queued = 0;
        for (int i = 0; i < 2000; ++i) {
            const int x = (i * 37) % 1000, y = (i * 53) % 740;
            if (i % 100 == 0)
                queued += view.draw_quad(x, y, x + 20, y + 20, 0x80000000, nullptr, 0, 0, 0, -1, -1, -1, -1,
                                         0, 3, 0.0f);
            else
                queued += view.draw_quad(x, y, x + 23, y + 23, 0xFFFFFFFF, panels, 0, 0, 0, (i % 8) * 32, 0,
                                         (i % 8) * 32 + 23, 23, 0, 3, 0.0f);
        }
        if (!fewest) flush();
        for (int i = 0; i < 3000; ++i) {
            const int x = (i * 9) % 1010, y = 20 * ((i / 110) % 38);
            queued += view.draw_quad(x, y, x + 7, y + 11, 0xFF20E0E0, font, 2, 0, 0, (i % 60) * 8, 0,
                                     (i % 60) * 8 + 7, 11, 0, 3, 0.0f);
            if (i == (fewest ? 729 : 1499)) flush();
        }
        flush();
        // One pixel read back, as the least program's frame ends: the device has done the frame
        // before the next begins.
        GfxLockedRect lr{};
        const GfxRect one = {0, 0, 1, 1};
        if (draw && sys3d.back_buffer->lock_rect(&lr, &one, GFX_LOCK_READONLY) == GFX_OK) {
            benchmark::DoNotOptimize(*static_cast<uint32_t*>(lr.bits));
            sys3d.back_buffer->unlock_rect();
        }
    };
    frame();
    if (!replay.empty()) {
        const uint32_t head[6] = {uint32_t(cur_display_mode.width), uint32_t(cur_display_mode.height), 2, uint32_t(batch_count),
                                  256, 512};
        // The screen's size, the two textures' edges and the batches, in the order they are read.
        const std::vector<uint8_t> file(reinterpret_cast<const uint8_t*>(head),
                                        reinterpret_cast<const uint8_t*>(head + 6));
        FILE* f = std::fopen(replay.c_str(), "wb");
        bool written = f != nullptr;
        if (f) {
            written = std::fwrite(file.data(), 1, file.size(), f) == file.size() &&
                      std::fwrite(batches.data(), 1, batches.size(), f) == batches.size();
            written = std::fclose(f) == 0 && written;
        }
        if (!written || queued != 5000) state.SkipWithError("the frame's batches could not be written");
    } else {
        sys3d.device->reset_counters();
        for (auto _ : state)
            frame();
        const double frames = double(std::max<int64_t>(1, state.iterations()));
        state.counters["queued"] = queued;
        state.counters["flushes_per_frame"] = fewest ? 2 : 3;
        state.counters["drawn"] = draw && view.can_render();
        state.counters["draw_calls_per_frame"] = double(sys3d.device->counters().draw_calls) / frames;
        // A frame that draws no face measures nothing: its row fails. Batching alone counts the
        // quads it queued.
        state.counters["work"] = draw ? double(sys3d.device->counters().primitives) / frames : double(queued);
    }
    texture_manager.release(panels);
    texture_manager.release(font);
    view.deinit();
}

static void InterfaceFrameOf2000QuadsAnd3000Glyphs(benchmark::State& state) {
    interface_frame(state, true);
}
BENCHMARK(InterfaceFrameOf2000QuadsAnd3000Glyphs)->Unit(benchmark::kMicrosecond);

// The floor of that frame: its batches drawn by the least GL program, in processor time of
// its drawing thread per frame.
static void MinimalGlInterfaceFrame(benchmark::State& state) {
    const std::string replay = bench_folder() + "/interface-frame.bin", out = bench_folder() + "/minimal-frame.txt";
    interface_frame(state, false, false, replay);
    if (state.error_occurred()) return;
    for (auto _ : state) {
        const double seconds = bench_run_seconds({MV_MINIMAL_GL, "quads", replay, "200"}, out);
        if (seconds <= 0) {
            state.SkipWithError("bench_minimal_gl failed");
            break;
        }
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(MinimalGlInterfaceFrame)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);

static void InterfaceFrameInTwoBatches(benchmark::State& state) {
    interface_frame(state, true, true);
}
BENCHMARK(InterfaceFrameInTwoBatches)->Unit(benchmark::kMicrosecond);

static void InterfaceFrameBatchedOnly(benchmark::State& state) {
    interface_frame(state, false);
}
BENCHMARK(InterfaceFrameBatchedOnly)->Unit(benchmark::kMicrosecond);

static void BitmapSetOf500EntriesFromItsCache(benchmark::State& state) {
    namespace fs = std::filesystem;
    const fs::path dir = std::filesystem::path(bench_folder()) / "mv_ui_bench";
    fs::create_directories(dir / "RESOURCE");
    const fs::path old = fs::current_path();
    fs::current_path(dir);
    std::vector<BmpEntry> entries(500);
    for (size_t i = 0; i < entries.size(); ++i) {
        BmpEntry& e = entries[i];
        std::memset(&e, 0, sizeof e);
        std::snprintf(e.name, sizeof e.name, "B%05zu", i);
        std::snprintf(e.texture, sizeof e.texture, "INTERFACE\\SHEET%zu", i % 4);
        e.src_x2 = e.src_y2 = 31;
        e.width = e.height = 32;
    }
    {
        std::ofstream out("RESOURCE/BMP_BIG.BIN", std::ios::binary);
        const uint8_t loaded = 1;
        const int32_t count = 500, reserved = 0;
        out.write(reinterpret_cast<const char*>(&loaded), 1);
        out.write(reinterpret_cast<const char*>(&count), 4);
        out.write(reinterpret_cast<const char*>(&reserved), 4);
        out.write(reinterpret_cast<const char*>(entries.data()),
                  std::streamsize(entries.size() * sizeof(BmpEntry)));
    }
    BmpRes set;
    for (auto _ : state) {
        set.load("BIG");
        benchmark::DoNotOptimize(set.entries);
    }
    state.counters["entries"] = double(set.count);
    set.free();
    fs::current_path(old);
    fs::remove_all(dir);
}
BENCHMARK(BitmapSetOf500EntriesFromItsCache)->Unit(benchmark::kMicrosecond);

// A floor map opened and its frame decoded: a 256 x 256 FLIC with a colour chunk and a
// byte-run frame. Budget: under 1 ms.
static void FloorMapOpenAndDecode256(benchmark::State& state) {
    namespace fs = std::filesystem;
    const fs::path dir = std::filesystem::path(bench_folder()) / "mvbench_flic";
    fs::create_directories(dir);
    std::vector<uint8_t> cells(256 * 256);
    for (size_t i = 0; i < cells.size(); ++i)
        cells[i] = uint8_t((i / 256 / 16) * 3 + (i % 256) / 24); // rooms of runs, as a floor is drawn
    std::vector<uint8_t> rgb(768, 40);
    const std::vector<uint8_t> file = mvdata::flic_file(
        256, 256,
        {mvdata::flic_frame({mvdata::flic_colour256(rgb), mvdata::flic_byte_run(cells, 256, 256)})});
    const std::string path = (dir / "FLOOR.FLR").string();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    Flc flc;
    for (auto _ : state) {
        flc.open(path.c_str());
        flc.decode_frame();
        benchmark::DoNotOptimize(flc.frame_buffer[256 * 255]);
        flc.close();
    }
    fs::remove_all(dir);
}
BENCHMARK(FloorMapOpenAndDecode256)->Unit(benchmark::kMicrosecond);

// The budgets above, each a row of the summary.
static const int budget_rows = [] {
    // On a software driver the least GL program's own frame is over the budget: the frame is
    // then held within 1.5 x that floor.
    bench_budget_floor_row("a 2D frame of 2,000 quads and 3,000 glyphs", "InterfaceFrameOf2000QuadsAnd3000Glyphs",
                           0.001, "MinimalGlInterfaceFrame/iterations:1/manual_time", 1.5);
    bench_budget_row("a bitmap set of 500 from its cache", "BitmapSetOf500EntriesFromItsCache", 0.001);
    bench_budget_row("a 256 x 256 floor map opened and decoded", "FloorMapOpenAndDecode256", 0.001);
    return 0;
}();

BENCH_RATIO_MAIN()
