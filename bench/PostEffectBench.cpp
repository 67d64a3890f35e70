// Speed of the post effects on the offscreen device at 1024 x 768: one frame of a fixed
// scene drawn plainly, and with each effect (HDR with bloom and adaptation, a view-glow
// update frame, the screen filter, the city glow). Each frame ends by reading one pixel
// back, so the device's work is in the time. The HDR frame may cost at most three plain
// frames, each of the others at most two.
//
// Beside each effect runs its floor: the least GL program (bench_minimal_gl passes) drawing the
// same plain frame and then the same full-screen and reduced passes into targets of the same
// sizes, each pass reading as many texels a pixel as ours. On a software driver, where every
// pass is rasterised on the processor, those passes alone cost many plain frames: there the
// row's target lies under its floor, and the effect is held within twice its floor instead.
#include "BenchGame.h"
#include "BenchRatio.h"

#include "mesh/Material.h"
#include "mesh/Plane.h"
#include "platform/gfx/GfxDevice.h"
#include "platform/gfx/GfxSurface.h"
#include "platform/gfx/GfxTexture.h"
#include "render/CityGlow.h"
#include "render/HdrEffect.h"
#include "render/Sys3D.h"
#include "render/Texture2D.h"
#include "render/TextureManager.h"
#include "render/TransformNode.h"
#include "render/VertexFormat.h"
#include "render/VgaBuf.h"
#include "render/VideoConfig.h"
#include "render/ViewGlow.h"
#include "scene/Scene.h"
#include "scene/View3D.h"
#include "shell/GameOption.h"
#include "shell/Sys.h"
#include "ui/View2D.h"

#include "BenchFiles.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The game's device in the built game folder, with a view of one glowing square.
class Frame {
public:
    bool ready = false;
    bool tried = false;
    Scene scene;
    View3D view;
    Texture* colour = nullptr;
    CityGlow city_glow;

    bool open(bool device_started) {
        if (tried) return ready;
        tried = true;
        if (!device_started || !sys3d.device || !sys3d.hdr_supported) return false;
        game_option.shadow_detail = 0;
        game_option.water_reflection_level = 0;
        scene.init();
        view.init();
        view.set_scene(&scene);
        const GfxSurfaceDesc d = sys3d.back_buffer->description();
        view.set_viewport(&vga_buf, &vga_buf_back, 0, 0, (int32_t)d.width - 1, (int32_t)d.height - 1);
        Color grey;
        grey.set_rgba_bytes(40, 50, 60, 255);
        view.set_clear(1, 1, grey);
        view.update_matrices();
        add_square();
        ready = true;
        return true;
    }

    // A glowing square straight ahead, drawn as the scene's sky.
    void add_square() {
        auto* t = static_cast<Texture2D*>(texture_manager.new_texture_2d());
        t->create(1, 1, 1, 11, GFX_POOL_MANAGED);
        GfxLockedRect lr{};
        t->base_texture->lock_rect(0, &lr, nullptr, 0);
        *static_cast<uint32_t*>(lr.bits) = 0xFFE0A060;
        t->base_texture->unlock_rect(0);
        colour = t;
        const D3DMATRIX& cam = view.camera_node->world;
        view.sky_height_fixed = 1;
        view.sky_height = cam._43;
        Plane* p = Plane::make_new();
        p->create(4, 2, 1, 1);
        auto* v = static_cast<VertexLit*>(p->get_vertices(nullptr));
        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (int i = 0; i < 4; i++) {
            const float x = corners[i][0], y = corners[i][1], z = 10.0f;
            v[i] = {x * cam._11 + y * cam._21 + z * cam._31,
                    x * cam._12 + y * cam._22 + z * cam._32,
                    x * cam._13 + y * cam._23 + z * cam._33,
                    0,
                    0,
                    -1,
                    0xFFFFFFFF,
                    float(i == 1 || i == 2),
                    float(i >= 2)};
        }
        p->set_face(0, 0, 0, 1, 2);
        p->set_face(1, 0, 0, 2, 3);
        Material& m = p->materials[0];
        m.blend_mode = 1;
        m.stage_mode = 1;
        m.pass_kind = 1;
        m.lighting_word = 2;
        m.emissive = m.diffuse = 0xFFFFFFFF;
        m.set_texture(0, colour);
        m.flags |= 0x10;
        p->flags_b |= Plane::B_GLOW | Plane::B_GLOW_MATERIALS;
        p->set_changed(Plane::CHANGED_ALL);
        scene.set_sky(p);
    }

    // Waits for the device by reading a pixel of the frame back.
    static void finish() {
        GfxLockedRect lr{};
        const GfxRect r = {0, 0, 1, 1};
        if (sys3d.back_buffer->lock_rect(&lr, &r, GFX_LOCK_READONLY) == GFX_OK) {
            benchmark::DoNotOptimize(*static_cast<uint32_t*>(lr.bits));
            sys3d.back_buffer->unlock_rect();
        }
    }
};
// The game's device in the built game folder, started once.
bool start_device() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    setenv("MORVANTA_NO_DIALOGS", "1", 0);
    if (chdir(MV_GAME_DIR) != 0) return false;
    video_config.set_defaults();
    video_config.windowed = 1;
    const bool started = sys.init(nullptr) == 1;
    close_bench_game_at_exit();
    return started;
}

// Made on first use, after the device's start: it goes before the game's teardown at the
// exit, while the device that holds its textures is still open.
Frame& frame() {
    static const bool device_started = start_device();
    static Frame f;
    f.open(device_started);
    return f;
}

bool start(benchmark::State& state) {
    if (frame().ready) return true;
    state.SkipWithError("no offscreen device with HDR support");
    return false;
}

} // namespace

static void PlainFrame(benchmark::State& state) {
    if (!start(state)) return;
    frame().view.set_glow(false);
    for (auto _ : state) {
        frame().view.render_frame(0);
        Frame::finish();
    }
}
BENCHMARK(PlainFrame)->Unit(benchmark::kMicrosecond);

namespace {
// The passes of each effect's floor, as bench_minimal_gl takes them (0x0: the frame's size).
// HDR: the bright pass from the frame at half size, its reduction to an eighth, the two blurs,
// the luminance chain from 243 x 243 down to 1 x 1, the adaptation and the tone mapping.
const std::vector<std::string> HDR_PASSES = {"<512x384:4h", "128x96:16h", "128x96:9h", "128x96:9h",
                                             "<243x243:9h", "81x81:9h",   "27x27:9h",  "9x9:9h",
                                             "3x3:9h",      "1x1:9h",     "1x1:2h",    "<0x0:3"};
// The view glow's update: the glowing parts drawn again into the mask, the frame and the mask
// copied to 256 x 192, the cut-out, the two blurs, and the glow added over the frame twice: the
// glow's screen quad covers the screen twice, adding its glow each time, and that doubled
// addition is the glow's look (one cover would add half).
const std::vector<std::string> VIEW_GLOW_PASSES = {"scene",     "=256x192",  "=256x192", "256x192:2",
                                                   "256x192:9", "256x192:9", "0x0:1+",   "0x0:1+"};
// The screen filter: the frame drawn into a texture, then laid over the screen through the filter.
const std::vector<std::string> SCREEN_FILTER_PASSES = {"0x0:1"};
// The city glow: the frame copied to 512 x 384 and 256 x 192, the bright parts, the two blurs,
// and the glow laid over the screen.
const std::vector<std::string> CITY_GLOW_PASSES = {"=512x384",  "=256x192",  "256x192:1",
                                                   "256x192:9", "256x192:9", "0x0:1+"};

// Frames each side of a turn times: as many as the floor program draws.
constexpr int TURN_FRAMES = 30;

// The median wall seconds of TURN_FRAMES frames drawn by `draw`, after a few to warm it.
double median_frame(const std::function<void()>& draw) {
    for (int i = 0; i < 3; ++i)
        draw();
    std::vector<double> each(TURN_FRAMES);
    for (double& s : each) {
        const auto t = std::chrono::steady_clock::now();
        draw();
        s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
    }
    std::sort(each.begin(), each.end());
    return each[each.size() / 2];
}

// The floor program's median frame over the passes.
double floor_frame(const std::vector<std::string>& passes, std::string& why) {
    const GfxSurfaceDesc d = sys3d.back_buffer->description();
    std::vector<std::string> argv = {MV_MINIMAL_GL, "passes", std::to_string(TURN_FRAMES),
                                     std::to_string(d.width), std::to_string(d.height)};
    argv.insert(argv.end(), passes.begin(), passes.end());
    const double seconds = bench_run_seconds(argv, bench_folder() + "/floor.txt");
    if (seconds <= 0) why = "bench_minimal_gl passes failed";
    return seconds > 0 ? seconds : -1;
}

// An effect's frames and its floor's, in turn in each iteration (the order rotating): the
// machine's slow spells last seconds, and each turn's ratio then has both sides in the same one.
// `begin` and `end` turn the effect on and off around our side's frames.
void effect_turn(benchmark::State& state, const std::vector<std::string>& passes,
                 const std::function<void()>& begin, const std::function<void()>& draw,
                 const std::function<void()>& end) {
    if (!start(state)) return;
    bench_time_in_turn(state, {"ours", "floor"}, [&](int side, std::string& why) {
        if (side == 1) return floor_frame(passes, why);
        begin();
        const double seconds = median_frame(draw);
        end();
        return seconds;
    });
}
} // namespace

static void HdrFrame(benchmark::State& state) {
    effect_turn(
        state, HDR_PASSES,
        [] {
            frame().view.set_glow(false);
            hdr_effect.init();
            hdr_effect.set_bloom(1);
            hdr_effect.adaptation_on = 1;
        },
        [] {
            hdr_effect.render(&frame().view, false);
            Frame::finish();
        },
        [] {});
}

static void ViewGlowUpdateFrame(benchmark::State& state) {
    effect_turn(
        state, VIEW_GLOW_PASSES,
        [] {
            frame().view.set_glow(true);
            ViewGlow::set_update_interval(1);
        },
        [] {
            frame().view.render_frame(0);
            Frame::finish();
        },
        [] { frame().view.set_glow(false); });
}

static void ScreenFilterFrame(benchmark::State& state) {
    effect_turn(
        state, SCREEN_FILTER_PASSES,
        [] {
            frame().view.set_glow(false);
            frame().view.set_render_target_mode(0x40000);
        },
        [] {
            frame().view.begin_render_target();
            frame().view.render_frame(0);
            frame().view.end_render_target();
            Frame::finish();
        },
        [] { frame().view.set_render_target_mode(0); });
}

static void CityGlowFrame(benchmark::State& state) {
    effect_turn(
        state, CITY_GLOW_PASSES, [] { frame().view.set_glow(false); },
        [] {
            frame().view.render_frame(0);
            frame().city_glow.render();
            view_2d.clear();
            Frame::finish();
        },
        [] {});
}
// Each repetition is one turn of each side.
BENCHMARK(HdrFrame)->Iterations(1)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(ViewGlowUpdateFrame)->Iterations(1)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(ScreenFilterFrame)->Iterations(1)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(CityGlowFrame)->Iterations(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    auto ours = [](const char* name) { return std::string(name) + "/iterations:1/manual_time"; };
    auto floor = [&](const char* name) { return ours(name) + "#floor"; };
    bench_floor_row("HDR frame (bloom, adaptation) / plain frame", ours("HdrFrame"), "PlainFrame", 3.0,
                    floor("HdrFrame"), 2.0);
    bench_floor_row("view-glow update frame / plain frame", ours("ViewGlowUpdateFrame"), "PlainFrame", 2.0,
                    floor("ViewGlowUpdateFrame"), 2.0);
    bench_floor_row("screen-filter frame / plain frame", ours("ScreenFilterFrame"), "PlainFrame", 2.0,
                    floor("ScreenFilterFrame"), 2.0);
    bench_floor_row("city-glow frame / plain frame", ours("CityGlowFrame"), "PlainFrame", 2.0,
                    floor("CityGlowFrame"), 2.0);
    return bench_ratio_main(argc, argv);
}
