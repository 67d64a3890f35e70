// Speed of the vertex-shader manager on the offscreen device: finding the shader of a known
// key among 64 records (under 2 us), writing the constants of a lit, fogged draw with every
// group dirty (under 20 us) and with none dirty (under 1 us), those of a scattering draw and of
// a dot3 draw with every group (the scattering group included) dirty (under 20 us), and linking
// the shader of a new key, the first draw of a situation (under 50 ms; plain, dot3 and
// scattering keys).
//
// Every link is a real first use: the driver's on-disk shader cache is off in this process
// (with it on, a machine that had run the benchmark before took 1-3 ms a link from the cache
// and a fresh one 430-630 ms). Under a software driver (Mesa llvmpipe) a link is mostly the
// driver's compile of the program to machine code at its first draw, 100-150 ms for a lit
// program here. The floor of each link row is that compile of the linked fragments' own code
// with the least main that hands every output on, drawn once with a least pixel program under
// the same state; where the floor comes near the budget, the row is judged by ours / floor.
#include "BenchDevice.h"
#include "BenchRatio.h"
#include "platform/gfx/GfxDevice.h"
#include "platform/gfx/GfxShader.h"
#include "platform/gfx/GfxSystem.h"
#include "render/DrawWords.h"
#include "render/Sys3D.h"
#include "render/VertexFormat.h"
#include "render/VertexShaderManager.h"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <unistd.h>

#include <chrono>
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
        setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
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

namespace {
// The inputs at the locations the device binds them, so that the draw reads them as ours does.
const char* const LEAST_VERTEX_HEAD =
    "#version 330 core\n#extension GL_ARB_separate_shader_objects : require\n"
    "layout(location = 0) in vec4 in_position;\n"
    "layout(location = 1) in vec4 in_blendweight;\n"
    "layout(location = 2) in vec4 in_blendindices;\n"
    "layout(location = 3) in vec3 in_normal;\n"
    "layout(location = 4) in float in_psize;\n"
    "layout(location = 5) in vec4 in_color0;\n"
    "layout(location = 6) in vec4 in_color1;\n"
    "layout(location = 7) in vec4 in_texcoord0;\n"
    "layout(location = 8) in vec4 in_texcoord1;\n"
    "layout(location = 9) in vec4 in_texcoord2;\n"
    "layout(location = 10) in vec4 in_texcoord3;\n"
    "layout(location = 11) in vec4 in_texcoord4;\n"
    "layout(location = 12) in vec4 in_texcoord5;\n"
    "layout(location = 13) in vec4 in_texcoord6;\n"
    "layout(location = 14) in vec4 in_texcoord7;\n"
    "layout(location = 15) in vec4 in_tangent;\n"
    "uniform vec4 vs_c[256];\nuniform ivec4 vs_i[16];\nuniform bool vs_b[16];\n"
    "vec4 o_position;\nvec4 o_diffuse;\nvec4 o_specular;\nvec4 o_tex[8];\nfloat o_fog;\nfloat o_psize;\n"
    "layout(location = 0) out vec4 v_diffuse;\nlayout(location = 1) out vec4 v_specular;\n"
    "layout(location = 2) out vec4 v_tex[8];\nlayout(location = 10) out float v_fog;\n#line 1\n";
const char* const LEAST_VERTEX_MAIN =
    "\nvoid main() {\n    vs_main();\n    gl_Position = o_position;\n    v_diffuse = o_diffuse;\n"
    "    v_specular = o_specular;\n    for (int i = 0; i < 8; i++) v_tex[i] = o_tex[i];\n"
    "    v_fog = o_fog;\n}\n";
const char* const LEAST_PIXEL =
    "#version 330 core\n#extension GL_ARB_separate_shader_objects : require\n"
    "layout(location = 0) in vec4 v_diffuse;\nlayout(location = 1) in vec4 v_specular;\n"
    "layout(location = 2) in vec4 v_tex[8];\nlayout(location = 10) in float v_fog;\n"
    "out vec4 frag_out;\nvoid main() {\n    frag_out = v_diffuse + v_specular + v_tex[0] + v_fog;\n}\n";


double seconds_since(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

// Our link of a new key: a key no record holds yet, appended, linked and drawn once, which
// makes the device's program for it. The records are let go again, untimed, past 200.
double link_ours(const VertexShaderRecord& key, std::string& why) {
    VertexShaderManager& m = *bench().manager;
    const float triangle[3][18] = {};
    const auto start = std::chrono::steady_clock::now();
    const int32_t n = m.create_shader(key, 0);
    if (n == 0) {
        why = "link failed";
        return -1;
    }
    sys3d.device->set_vertex_shader(m.records[n - 1]->shader);
    sys3d.device->set_vertex_declaration(m.records[n - 1]->declaration);
    sys3d.device->draw_primitive_up(GFX_PT_TRIANGLELIST, 1, triangle, key.format->stride);
    const double seconds = seconds_since(start);
    if (m.record_count > 200) {
        m.release_all();
        m.load_fragments();
    }
    return seconds;
}

// The floor of a link: the key's linked fragments as the least vertex program, made and drawn
// once through a pipeline with a least pixel program, from the vertex arrays our draw of the
// key left bound (the same formats read). The device's own program and pipeline are bound
// again after each, as it left them.
struct LinkFloor {
    std::string vertex;
    GLuint pixel = 0, pipeline = 0;

    explicit LinkFloor(const VertexShaderRecord& known)
        : vertex(LEAST_VERTEX_HEAD + known.shader->source() + LEAST_VERTEX_MAIN) {
        pixel = bench_least_program(GL_FRAGMENT_SHADER, LEAST_PIXEL);
        glGenProgramPipelines(1, &pipeline);
        glUseProgramStages(pipeline, GL_FRAGMENT_SHADER_BIT, pixel);
    }
    ~LinkFloor() {
        glDeleteProgramPipelines(1, &pipeline);
        glDeleteProgram(pixel);
    }
    double link(std::string& why) {
        GLint kept_pipeline = 0, kept_program = 0;
        glGetIntegerv(GL_PROGRAM_PIPELINE_BINDING, &kept_pipeline);
        glGetIntegerv(GL_CURRENT_PROGRAM, &kept_program);
        glUseProgram(0);
        glBindProgramPipeline(pipeline);
        const auto start = std::chrono::steady_clock::now();
        const GLuint program = bench_least_program(GL_VERTEX_SHADER, vertex);
        double seconds = -1;
        if (pixel && program) {
            glUseProgramStages(pipeline, GL_VERTEX_SHADER_BIT, program);
            glDrawArrays(GL_TRIANGLES, 0, 3);
            glFinish();
            seconds = seconds_since(start);
            glUseProgramStages(pipeline, GL_VERTEX_SHADER_BIT, 0);
        } else {
            why = "the least program did not compile or link";
        }
        glDeleteProgram(program);
        glBindProgramPipeline(GLuint(kept_pipeline));
        glUseProgram(GLuint(kept_program));
        return seconds;
    }
};

// Our link of a new key and the floor's, in turn in each iteration (the order rotating): one
// compile varies by a fifth from the next, and the machine's speed in spells of seconds, so each
// iteration's pair meets the same.
void link_new_key(benchmark::State& state, VertexShaderRecord* (*record)()) {
    if (!bench().ready) {
        state.SkipWithError("no offscreen device");
        return;
    }
    VertexShaderRecord* known = record();
    if (!known || !known->shader) {
        state.SkipWithError("no shader for the key");
        return;
    }
    const VertexShaderRecord key = *known;
    // Our draw of the key first, so that the vertex arrays the floor reads are bound.
    std::string why;
    if (link_ours(key, why) < 0) {
        state.SkipWithError(why.c_str());
        return;
    }
    LinkFloor floor(key);
    bench_time_in_turn(state, {"ours", "floor"}, [&](int side, std::string& why) {
        return side == 0 ? link_ours(key, why) : floor.link(why);
    });
}
} // namespace

static void VsLinkNewKey(benchmark::State& state) {
    link_new_key(state, lit_record);
}
static void VsLinkNewDot3Key(benchmark::State& state) {
    link_new_key(state, dot3_record);
}
static void VsLinkNewScatteringKey(benchmark::State& state) {
    link_new_key(state, scattering_record);
}
BENCHMARK(VsLinkNewKey)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(5)->UseManualTime();
BENCHMARK(VsLinkNewDot3Key)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(5)->UseManualTime();
BENCHMARK(VsLinkNewScatteringKey)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(5)->UseManualTime();

// The budgets above, each a row of the summary.
static const int budget_rows = [] {
    bench_budget_row("a known vertex shader among 64", "VsGetKnownShader", 2e-06);
    bench_budget_row("the constants of a draw, all dirty", "VsConstantsAllDirty", 2e-05);
    bench_budget_row("the constants of a scattering draw", "VsConstantsScatteringDirty", 2e-05);
    bench_budget_row("the constants of a dot3 draw", "VsConstantsDot3AllDirty", 2e-05);
    bench_budget_row("the constants of a draw, none dirty", "VsConstantsNoneDirty", 1e-06);
    // Ten links a repetition, each beside one of the floor's.
    const std::string runs = "/iterations:10/repeats:5/manual_time", floor = runs + "#floor";
    bench_budget_floor_row("linking a new key", "VsLinkNewKey" + runs, 0.05, "VsLinkNewKey" + floor, 1.25,
                           FLOOR_DRIVER_COMPILER);
    bench_budget_floor_row("linking a new dot3 key", "VsLinkNewDot3Key" + runs, 0.05, "VsLinkNewDot3Key" + floor,
                           1.25, FLOOR_DRIVER_COMPILER);
    bench_budget_floor_row("linking a new scattering key", "VsLinkNewScatteringKey" + runs, 0.05,
                           "VsLinkNewScatteringKey" + floor, 1.25, FLOOR_DRIVER_COMPILER);
    return 0;
}();
