#pragma once
// The offscreen device with the game folder's textures and models, as the game has them after
// start-up, and a view on a scene, for the benchmarks that draw actors.
#include "BenchDevice.h"

#include "mesh/BoneNameRes.h"
#include "mesh/ModelDir.h"
#include "render/TextureDir.h"
#include "render/TextureManager.h"
#include "render/VgaBuf.h"
#include "scene/Scene.h"
#include "scene/View3D.h"
#include "shell/SysEn.h"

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
    texture_dir.init();
    texture_manager.init();
    model_dir.init();
    for (const char* folder : {"item", "unit", "anim", "model"})
        model_dir.add_folder(folder, 1, nullptr);
    model_dir.rescan(1);
    bone_name_res.init(bone_name_builtin, BONE_NAME_BUILTIN_COUNT);
    model_load_cap = 500.0f;
    state = 1;
    return true;
}

// A view with the default camera (eye at (-100, 0, 0) looking along +x) on a scene.
struct BenchView {
    Scene scene;
    View3D view;
    VgaBuf target;
    BenchView() {
        scene.init();
        view.init();
        target.width = 640;
        target.height = 480;
        view.set_viewport(&target, &target, 0, 0, 639, 479);
        view.set_scene(&scene);
        view.update_matrices();
        const GfxMatrix id = gfx_matrix_identity();
        sys3d.device->set_transform(GFX_TS_VIEW, &id);
        sys3d.device->set_transform(GFX_TS_PROJECTION, &id);
    }
    ~BenchView() { scene.reset(nullptr); }
};
