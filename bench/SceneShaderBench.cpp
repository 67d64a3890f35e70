// The first use of a scene pixel shader on the offscreen device: reading its file, compiling it
// and linking it with the draw's vertex half, as happens in play when a shadow or a per-pixel
// material first appears. Each of these must take under 30 ms. One benchmark per file family:
// the shadow map, its blur, the plain and dot3 receivers, the soft-shadow cube map, the dot3
// and cube-map files, the clip and the four-layer blend.
#include "BenchRatio.h"
#include "platform/gfx/GfxDevice.h"
#include "platform/gfx/GfxSurface.h"
#include "render/DrawWords.h"
#include "render/Light.h"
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
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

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
        if (chdir(MV_GAME_DIR) != 0) return;
        video_config.set_defaults();
        video_config.windowed = 1;
        if (sys.init(nullptr) != 1 || !sys3d.device || !sys3d.ps_manager || !sys3d.vs_manager) return;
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
    }
};

Stage& stage() {
    static Stage s;
    return s;
}

// One draw of three vertices under the use's words, the shaders loaded afresh.
bool first_use(const Use& u) {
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
    return sys3d.current_ps_id >= 0 && sys3d.device->counters().draw_calls > draws;
}

void BM_SceneShaderFirstUse(benchmark::State& state) {
    if (!stage().ready) {
        state.SkipWithError("the device did not start in the game folder");
        return;
    }
    const Use& u = USES[state.range(0)];
    state.SetLabel(u.name);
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
    ->Iterations(10);

// Each file family's first use, a row of the summary under its budget.
const int budget_rows = [] {
    for (size_t i = 0; i < sizeof USES / sizeof USES[0]; ++i)
        bench_budget_row(std::string("first use of ") + USES[i].name,
                         "BM_SceneShaderFirstUse/" + std::to_string(i) + "/iterations:10", 30e-3);
    return 0;
}();

} // namespace
