#pragma once
// The game folder's textures and models found as the game finds them after start-up (the
// current folder is the game folder), for the tests and benchmarks that draw the sample models.
#include "mesh/BoneNameRes.h"
#include "mesh/ModelDir.h"
#include "render/TextureDir.h"
#include "render/TextureManager.h"
#include "shell/SysEn.h"

// The model folders of the game folder, scanned.
inline void scan_sample_model_folders() {
    model_dir.init();
    for (const char* folder : {"item", "unit", "anim", "model"})
        model_dir.add_folder(folder, 1, nullptr);
    model_dir.rescan(1);
}

inline void find_sample_models() {
    texture_dir.init();
    texture_manager.init();
    scan_sample_model_folders();
    bone_name_res.init(bone_name_builtin, BONE_NAME_BUILTIN_COUNT);
    model_load_cap = 500.0f;
}
