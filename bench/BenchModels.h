#pragma once
// The offscreen device with the game folder's textures and models, as the game has them after
// start-up, and a view on a scene, for the benchmarks that draw actors.
#include "../tests/mesh/SampleModels.h"
#include "../tests/scene/DefaultSceneView.h"
#include "BenchDevice.h"

#include <cstdlib>
#include <unistd.h>

// False when the device or the game folder cannot be had; set up once.
inline bool bench_models_ready() {
    static int state = 0;
    if (state) return state > 0;
    state = -1;
    if (!sys3d.device && !open_bench_device(640, 480)) return false;
    prepare_bench_draw_state();
    const char* data = std::getenv("MORVANTA_DATA");
    if (::chdir(data && *data ? data : MV_GAME_DIR) != 0) return false;
    find_sample_models();
    state = 1;
    return true;
}

// A view with the default camera on a scene.
struct BenchView : DefaultSceneView {
    BenchView() {
        open_scene_view();
        view.update_matrices();
        const GfxMatrix id = gfx_matrix_identity();
        sys3d.device->set_transform(GFX_TS_VIEW, &id);
        sys3d.device->set_transform(GFX_TS_PROJECTION, &id);
    }
    ~BenchView() { scene.reset(nullptr); }
};
