// Speed of the vertex-shader manager on the offscreen device: finding the shader of a known
// key among 64 records (under 2 us), writing the constants of a lit, fogged draw with every
// group dirty (under 20 us) and with none dirty (under 1 us), those of a scattering draw and of
// a dot3 draw with every group (the scattering group included) dirty (under 20 us), and linking
// the shader of a new key, the first draw of a situation (under 50 ms; plain, dot3 and
// scattering keys).
#include "BenchRatio.h"
#include "platform/gfx/GfxDevice.h"
#include "platform/gfx/GfxSystem.h"
#include "render/DrawWords.h"
#include "render/Sys3D.h"
#include "render/VertexFormat.h"
#include "render/VertexShaderManager.h"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// The device and the manager, made once; the fragments come from the built game folder.
struct ShaderBench {
    SDL_Window* window = nullptr;
    GfxSystem* system = nullptr;
    VertexShaderManager* manager = nullptr;
    bool ready = false;

    ShaderBench() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        const char* data = std::getenv("MORVANTA_DATA");
        std::string folder =
            data ? data : (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "game");
        if (chdir(folder.c_str()) != 0 || SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
        window = SDL_CreateWindow("bench", 0, 0, 256, 256, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        system = GfxSystem::create();
        if (!window || !system) return;
        GfxPresentParams p{};
        p.back_buffer_width = p.back_buffer_height = 256;
        p.back_buffer_format = GFX_FMT_X8R8G8B8;
        p.back_buffer_count = 1;
        p.swap_effect = GFX_SWAPEFFECT_DISCARD;
        p.device_window = window;
        p.windowed = 1;
        p.enable_auto_depth_stencil = 1;
        p.auto_depth_stencil_format = GFX_FMT_D24S8;
        if (system->create_device(0, 1, window, GFX_CREATE_HARDWARE_VP, &p, &sys3d.device) != GFX_OK) return;
        sys3d.device->get_device_caps(&sys3d.caps);
        sys3d.vs_major = int32_t((sys3d.caps.vertex_shader_version >> 8) & 0xFF);
        sys3d.ps_major = int32_t((sys3d.caps.pixel_shader_version >> 8) & 0xFF);
        sys3d.current_overlay_stage = -1;
        manager = new VertexShaderManager;
        ready = true;
    }
};

ShaderBench& bench() {
    static ShaderBench b;
    return b;
}

void stage_words(uint32_t transform_bits) {
    for (int s = 0; s < SYS3D_STAGES; s++) {
        sys3d.stage_cache[s][SC_TEXCOORDINDEX] = uint32_t(s);
        sys3d.stage_cache[s][SC_TEXTURETRANSFORMFLAGS] =
            (transform_bits >> s) & 1 ? uint32_t(GFX_TTFF_COUNT2) : 0u;
    }
}

// A lit, fogged draw with a directional and two point lights.
VertexShaderRecord* lit_record() {
    static int holder;
    for (uint32_t i = 0; i < 3; i++) {
        GfxLight l{};
        l.type = i ? GFX_LIGHT_POINT : GFX_LIGHT_DIRECTIONAL;
        l.direction = {0, 0, 1};
        l.position = {float(i), 1, 2};
        l.diffuse = {1, 1, 1, 1};
        l.range = 50;
        l.attenuation0 = 1;
        sys3d.device->set_light(i, &l);
        sys3d.light_used[i] = reinterpret_cast<Light*>(&holder);
    }
    sys3d.light_count = 3;
    sys3d.render_cache[RC_LIGHTING] = 1;
    stage_words(0);
    return bench().manager->get_shader(1, 0, 1, 0, MF_SPECULAR | MF_VERTEX_FOG, &sys3d.stage_cache[0][0]);
}

// A dot3 draw (format 5, stage mode 47) lit by the same lights, the directional one the dot3 light.
VertexShaderRecord* dot3_record() {
    lit_record();
    bench().manager->dot3_light_slot = 0;
    return bench().manager->get_shader(5, 20, 47, 0, MF_DOT3, &sys3d.stage_cache[0][0]);
}

// A sunlit scattering draw of stage mode 22.
VertexShaderRecord* scattering_record() {
    stage_words(0);
    return bench().manager->get_shader(1, 0, 22, 0, MF_SCATTERING, &sys3d.stage_cache[0][0]);
}

void constants_all_dirty(benchmark::State& state, VertexShaderRecord* (*record)()) {
    if (!bench().ready) {
        state.SkipWithError("no offscreen device");
        return;
    }
    VertexShaderRecord* r = record();
    if (!r) {
        state.SkipWithError("no shader for the key");
        return;
    }
    for (auto _ : state) {
        bench().manager->constants_dirty = VertexShaderManager::CHANGED_ALL;
        bench().manager->set_shader_constants(r);
    }
}

} // namespace

static void VsGetKnownShader(benchmark::State& state) {
    if (!bench().ready) {
        state.SkipWithError("no offscreen device");
        return;
    }
    VertexShaderManager& m = *bench().manager;
    m.release_all();
    sys3d.render_cache[RC_LIGHTING] = 0;
    for (uint32_t i = 0; i < 64; i++) {
        stage_words(i);
        m.get_shader(2, 0, 1, 0, 0x100, &sys3d.stage_cache[0][0]);
    }
    if (m.record_count != 64) state.SkipWithError("the 64 keys did not make 64 records");
    stage_words(63);
    for (auto _ : state)
        benchmark::DoNotOptimize(m.get_shader(2, 0, 1, 0, 0x100, &sys3d.stage_cache[0][0]));
}
BENCHMARK(VsGetKnownShader);

static void VsConstantsAllDirty(benchmark::State& state) {
    constants_all_dirty(state, lit_record);
}
BENCHMARK(VsConstantsAllDirty);

static void VsConstantsScatteringDirty(benchmark::State& state) {
    constants_all_dirty(state, scattering_record);
}
BENCHMARK(VsConstantsScatteringDirty);

static void VsConstantsDot3AllDirty(benchmark::State& state) {
    constants_all_dirty(state, dot3_record);
}
BENCHMARK(VsConstantsDot3AllDirty);

static void VsConstantsNoneDirty(benchmark::State& state) {
    if (!bench().ready) {
        state.SkipWithError("no offscreen device");
        return;
    }
    VertexShaderRecord* r = lit_record();
    for (auto _ : state) {
        bench().manager->constants_dirty = 0;
        bench().manager->set_shader_constants(r);
    }
}
BENCHMARK(VsConstantsNoneDirty);

void link_new_key(benchmark::State& state, VertexShaderRecord* (*record)()) {
    if (!bench().ready) {
        state.SkipWithError("no offscreen device");
        return;
    }
    VertexShaderManager& m = *bench().manager;
    VertexShaderRecord* known = record();
    if (!known) {
        state.SkipWithError("no shader for the key");
        return;
    }
    VertexShaderRecord key = *known;
    const float triangle[3][18] = {};
    for (auto _ : state) {
        // A key no record holds yet: appended, linked and drawn once, which makes the
        // device's program for it.
        const int32_t n = m.create_shader(key, 0);
        if (n == 0) {
            state.SkipWithError("link failed");
            break;
        }
        sys3d.device->set_vertex_shader(m.records[n - 1]->shader);
        sys3d.device->set_vertex_declaration(m.records[n - 1]->declaration);
        sys3d.device->draw_primitive_up(GFX_PT_TRIANGLELIST, 1, triangle, key.format->stride);
        if (m.record_count > 200) {
            state.PauseTiming();
            m.release_all();
            m.load_fragments();
            state.ResumeTiming();
        }
    }
}

static void VsLinkNewKey(benchmark::State& state) {
    link_new_key(state, lit_record);
}
BENCHMARK(VsLinkNewKey)->Unit(benchmark::kMillisecond);

static void VsLinkNewDot3Key(benchmark::State& state) {
    link_new_key(state, dot3_record);
}
BENCHMARK(VsLinkNewDot3Key)->Unit(benchmark::kMillisecond);

static void VsLinkNewScatteringKey(benchmark::State& state) {
    link_new_key(state, scattering_record);
}
BENCHMARK(VsLinkNewScatteringKey)->Unit(benchmark::kMillisecond);

// The budgets above, each a row of the summary.
static const int budget_rows = [] {
    bench_budget_row("a known vertex shader among 64", "VsGetKnownShader", 2e-06);
    bench_budget_row("the constants of a draw, all dirty", "VsConstantsAllDirty", 2e-05);
    bench_budget_row("the constants of a scattering draw", "VsConstantsScatteringDirty", 2e-05);
    bench_budget_row("the constants of a dot3 draw", "VsConstantsDot3AllDirty", 2e-05);
    bench_budget_row("the constants of a draw, none dirty", "VsConstantsNoneDirty", 1e-06);
    bench_budget_row("linking a new key", "VsLinkNewKey", 0.05);
    bench_budget_row("linking a new dot3 key", "VsLinkNewDot3Key", 0.05);
    bench_budget_row("linking a new scattering key", "VsLinkNewScatteringKey", 0.05);
    return 0;
}();
