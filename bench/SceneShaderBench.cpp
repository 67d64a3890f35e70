// The first use of a scene pixel shader on the offscreen device: reading its file, compiling it
// and linking it, and its first draw with the draw's vertex half, as happens in play when a
// shadow or a per-pixel material first appears. Each of these must take under 30 ms. One
// benchmark per file family: the shadow map, its blur, the plain and dot3 receivers, the
// soft-shadow cube map, the dot3 and cube-map files, the clip and the four-layer blend.
//
// Every iteration is a real first use: the shaders are released before it, the file makes a
// new program, and the driver's on-disk shader cache is off in this process, so that no
// iteration takes a program the driver compiled before (a warm cache made a run's figure a mix
// of compiles and cache hits, 13 ms in one run and 30 ms in another). The driver's one-time
// start (its compiler's set-up) is paid before the timing, as the game pays it on its first
// frame.
//
// Each use is timed with its draw's vertex half in use already (one untimed use first), as in
// play, where vertex halves are shared by many materials.
//
// Under a software driver (Mesa llvmpipe) most of a first use is the driver's compile of the
// pixel program to machine code at its first draw: its texture sampling for the stages' states,
// 15 to 40 ms a file. The floor of each row is the least work that drawing takes from the
// driver: the file's code with a main that only calls it, compiled and linked as a pixel
// program and drawn once with a vertex program in use already, under the same GL state as our
// draw, timed the same way. Where that floor comes within its target of the budget (the soft-
// shadow cube map's floor was 24 to 31 ms against 30 in different runs), the row is judged by
// ours / floor. Measured on llvmpipe (8 cores, load 3 to 10, six runs): the dot3 receiver
// shmf11-4 took 146 ms a first use while every program was one linked program (1 ms check
// compile, 5 ms link to list its constants, 12 ms link at the draw, 130 ms of driver compile,
// half of it the dot3 vertex half compiled again); with separable halves 40-49 ms, its floor
// 38-54 ms; dot3-v4 33-41 ms, its floor 33-45 ms; every other file 10-31 ms, 0.8 to 1.4 times
// its floor, the driver's own compile varying by a third from one program to the next (the
// median of the repetitions judged).
#include "BenchDevice.h"
#include "BenchGame.h"
#include "BenchRatio.h"
#include "platform/gfx/GfxDevice.h"
#include "platform/gfx/GfxShader.h"
#include "platform/gfx/GfxSurface.h"
#include "render/DrawWords.h"
#include "render/Light.h"
#include "render/PixelShader.h"
#include "render/PixelShaderManager.h"
#include "render/Sys3D.h"
#include "render/VertexFormat.h"
#include "render/VertexShaderManager.h"
#include "render/VgaBuf.h"
#include "render/VideoConfig.h"
#include "scene/Scene.h"
#include "scene/View3D.h"
#include "shell/GameOption.h"
#include "shell/Sys.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

struct Use {
    const char* name;
    int32_t format;
    int32_t stage_mode;
    uint32_t flags;
    uint8_t per_pixel, specular, companion;
    int32_t shadow_detail;
    bool shadow_view;
};

const Use USES[] = {
    {"shmfr", 1, 1, MF_SHADOW_DEPTH, 0, 0, 0, 3, true},
    {"shadowso", 1, 61, 0, 0, 0, 0, 3, false},
    {"shmf2", 1, 1, MF_SHADOW_APPLY, 0, 0, 0, 3, true},
    {"shmf11-4", 5, 50, MF_SHADOW_APPLY | MF_DOT3, 1, 1, 1, 3, true},
    {"cubemap+softshadow", 1, 14, MF_SHADOW_APPLY, 1, 0, 0, 4, true},
    {"dot3-v4", 5, 50, MF_DOT3, 1, 1, 1, 3, false},
    {"cubemap+self+lightmap+specular", 1, 18, 0, 1, 1, 0, 3, false},
    {"clip_at", 7, 1, 0, 0, 0, 0, 3, false},
    {"blend4", 1, 34, 0, 0, 0, 0, 3, false},
};

// The game's device in the built game folder, and a view over a scene with one light.
struct Stage {
    bool ready = false;
    VgaBuf target;
    Scene scene;
    View3D view;
    Light dot3;

    Stage() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("ALSOFT_DRIVERS", "null", 0);
        setenv("MORVANTA_NO_DIALOGS", "1", 0);
        setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
        if (chdir(MV_GAME_DIR) != 0) return;
        video_config.set_defaults();
        video_config.windowed = 1;
        const bool started = sys.init(nullptr) == 1;
        close_bench_game_at_exit();
        if (!started || !sys3d.device || !sys3d.ps_manager || !sys3d.vs_manager) return;
        target.width = target.height = 64;
        view.init();
        view.set_scene(&scene);
        view.set_viewport(&target, &target, 0, 0, 63, 63);
        // The dot3 draws' light, in device slot 0.
        dot3.init(Light::DIRECTIONAL);
        dot3.update();
        sys3d.device->set_light(0, &dot3.d3d_light);
        sys3d.device->light_enable(0, 1);
        sys3d.light_used[0] = &dot3;
        sys3d.light_count = std::max<uint32_t>(sys3d.light_count, 1);
        sys3d.vs_manager->dot3_light_slot = 0;
        ready = true;
        warm_up();
    }

    // One plain draw on the fixed stages: the driver's compilers start up outside the timing.
    void warm_up() {
        static const VertexLit lit[3] = {};
        sys3d.set_blend_mode(0);
        sys3d.set_stage_mode(0);
        sys3d.set_material_flags(0);
        sys3d.write_dynamic_vertices(1, lit, 3);
        sys3d.commit_states();
        sys3d.draw_primitive(4, 0, 1);
        glFinish();
    }
};

Stage& stage() {
    static Stage s;
    return s;
}

// Each benchmark's first uses run in short repetitions, randomly interleaved with every other
// benchmark's (ours and the floors alike): the load of a shared machine comes in bursts of a
// few seconds, and five blocks of ten uses a side let one burst fall on one side's median
// (one run judged ours 1.43 x its floor where others measured 0.84 to 1.22 x, with the same
// instructions per use on both sides). Twenty-five blocks of two give each side's median the
// same share of the load, over the same fifty uses.
constexpr int ITERATIONS = 2, REPETITIONS = 25;

// One draw of three vertices under the use's words, the shaders loaded afresh.
bool first_use(const Use& u, std::string* source = nullptr) {
    game_option.shader_effects = u.per_pixel;
    game_option.shader_effects_high = u.specular;
    game_option.shader_effects_extra = u.companion;
    game_option.shadow_detail = u.shadow_detail;
    sys3d.ps_manager->release_all();
    sys3d.ps_manager->shadow_view = u.shadow_view ? &stage().view : nullptr;
    sys3d.vs_manager->view = sys3d.ps_manager->shadow_view;
    sys3d.set_blend_mode(0);
    sys3d.set_stage_mode(u.stage_mode);
    sys3d.set_filter_mode(2);
    sys3d.set_material_flags(u.flags);
    if (u.flags & MF_DOT3) sys3d.set_blend_mode(20);
    sys3d.set_lighting_mode(0x2);
    sys3d.set_clip_plane_enable(u.format == 7 ? 1 : 0);
    static const VertexBump bump[3] = {};
    static const VertexSkinned skinned[3] = {};
    static const VertexLit lit[3] = {};
    const void* v = u.format == 5   ? static_cast<const void*>(bump)
                    : u.format == 7 ? static_cast<const void*>(skinned)
                                    : static_cast<const void*>(lit);
    sys3d.write_dynamic_vertices(u.format, v, 3);
    sys3d.commit_states();
    const uint32_t draws = sys3d.device->counters().draw_calls;
    sys3d.draw_primitive(4, 0, 1);
    // Waiting for the device puts the link and the draw in the time.
    GfxSurface* back = sys3d.back_buffer;
    GfxLockedRect lr{};
    GfxRect one = {0, 0, 1, 1};
    if (back && back->lock_rect(&lr, &one, GFX_LOCK_READONLY) == GFX_OK) back->unlock_rect();
    sys3d.set_clip_plane_enable(0);
    sys3d.ps_manager->shadow_view = nullptr;
    sys3d.vs_manager->view = nullptr;
    const int32_t id = sys3d.current_ps_id;
    if (id < 0 || id >= sys3d.ps_manager->count || sys3d.device->counters().draw_calls <= draws) return false;
    if (source) *source = sys3d.ps_manager->shaders[id]->shader->source();
    return true;
}

void BM_SceneShaderFirstUse(benchmark::State& state) {
    if (!stage().ready) {
        state.SkipWithError("the device did not start in the game folder");
        return;
    }
    const Use& u = USES[state.range(0)];
    state.SetLabel(u.name);
    // The draw's vertex half in use already, as it is in play where a new material shows.
    if (!first_use(u)) {
        state.SkipWithError("the shader did not load, compile or link");
        return;
    }
    for (auto _ : state) {
        if (!first_use(u)) {
            state.SkipWithError("the shader did not load, compile or link");
            break;
        }
    }
}
BENCHMARK(BM_SceneShaderFirstUse)
    ->DenseRange(0, int(sizeof USES / sizeof USES[0]) - 1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(ITERATIONS)
    ->Repetitions(REPETITIONS);

// The varyings as the pixel files read them.
const char* const LEAST_HEADER = "#version 330 core\n#extension GL_ARB_separate_shader_objects : require\n";
const char* const LEAST_VARYINGS =
    "layout(location = 0) %s vec4 v_diffuse;\nlayout(location = 1) %s vec4 v_specular;\n"
    "layout(location = 2) %s vec4 v_tex[8];\nlayout(location = 10) %s float v_fog;\n";

std::string least_varyings(const char* q) {
    char text[512];
    std::snprintf(text, sizeof text, LEAST_VARYINGS, q, q, q, q);
    return text;
}

// The floor of a use: its file as the least pixel program, drawn once under the GL state our
// draw of the same use left, with a least vertex program that hands its one attribute to
// every varying (so that nothing folds into constants).
void BM_SceneShaderLeastProgram(benchmark::State& state) {
    if (!stage().ready) {
        state.SkipWithError("the device did not start in the game folder");
        return;
    }
    const Use& u = USES[state.range(0)];
    state.SetLabel(u.name);
    std::string body;
    if (!first_use(u, &body)) {
        state.SkipWithError("the shader did not load, compile or link");
        return;
    }
    const GLuint vertex = bench_least_program(
        GL_VERTEX_SHADER, std::string(LEAST_HEADER) + "in vec4 a;\n" + least_varyings("out") +
                              "void main() {\n    gl_Position = a;\n"
                              "    v_diffuse = a;\n    v_specular = a;\n"
                              "    for (int i = 0; i < 8; i++) v_tex[i] = a;\n"
                              "    v_fog = a.x;\n}\n");
    const std::string pixel =
        std::string(LEAST_HEADER) + least_varyings("in") +
        "uniform vec4 ps_c[32];\nvec4 o_color;\nlayout(location = 0) out vec4 frag_out;\n"
        "#line 1\n" +
        body + "\nvoid main() {\n    ps_main();\n    frag_out = o_color;\n}\n";
    GLint kept = 0;
    glGetIntegerv(GL_PROGRAM_PIPELINE_BINDING, &kept);
    GLuint pipeline = 0;
    glGenProgramPipelines(1, &pipeline);
    glUseProgramStages(pipeline, GL_VERTEX_SHADER_BIT, vertex);
    glBindProgramPipeline(pipeline);
    // A new pixel program drawn once: false when it does not compile or link.
    auto draw = [&] {
        const GLuint program = bench_least_program(GL_FRAGMENT_SHADER, pixel);
        if (!vertex || !program) return false;
        for (int i = 0; i < 8; i++) {
            const std::string name = "s" + std::to_string(i);
            const GLint at = glGetUniformLocation(program, name.c_str());
            if (at >= 0) glProgramUniform1i(program, at, i);
        }
        glUseProgramStages(pipeline, GL_FRAGMENT_SHADER_BIT, program);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glFinish();
        glUseProgramStages(pipeline, GL_FRAGMENT_SHADER_BIT, 0);
        glDeleteProgram(program);
        return true;
    };
    // The vertex program in use already, as ours is.
    bool drawn = draw();
    for (auto _ : state) {
        if (!drawn || !(drawn = draw())) {
            state.SkipWithError("the least program did not compile or link");
            break;
        }
    }
    glBindProgramPipeline(GLuint(kept));
    glDeleteProgramPipelines(1, &pipeline);
    glDeleteProgram(vertex);
}
BENCHMARK(BM_SceneShaderLeastProgram)
    ->DenseRange(0, int(sizeof USES / sizeof USES[0]) - 1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(ITERATIONS)
    ->Repetitions(REPETITIONS);

// Each file family's first use, a row of the summary under its budget, with its floor.
const int budget_rows = [] {
    for (size_t i = 0; i < sizeof USES / sizeof USES[0]; ++i) {
        const std::string runs = "/" + std::to_string(i) + "/iterations:" + std::to_string(ITERATIONS) +
                                 "/repeats:" + std::to_string(REPETITIONS);
        bench_budget_floor_row(std::string("first use of ") + USES[i].name, "BM_SceneShaderFirstUse" + runs,
                               30e-3, "BM_SceneShaderLeastProgram" + runs, 1.25, FLOOR_DRIVER_COMPILER);
    }
    return 0;
}();

} // namespace
