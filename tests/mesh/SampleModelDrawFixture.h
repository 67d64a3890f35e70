#pragma once
// The offscreen device of PlaneDrawFixture in the built game folder, with its textures and
// models found as the game finds them, for tests that draw the sample models.
#include "PlaneDrawFixture.h"

#include "mesh/BoneNameRes.h"
#include "mesh/ModelDir.h"
#include "render/TextureDir.h"
#include "shell/Sys.h"
#include "shell/SysEn.h"

#include <filesystem>

class SampleModelDrawFixture : public PlaneDrawFixture {
protected:
    void SetUp() override {
        PlaneDrawFixture::SetUp();
        std::filesystem::current_path(MV_GAME_DIR);
        texture_manager.deinit();
        texture_dir.deinit();
        texture_dir.init();
        texture_manager.init();
        model_dir.init();
        for (const char* folder : {"item", "unit", "anim", "model"})
            model_dir.add_folder(folder, 1, nullptr);
        model_dir.rescan(1);
        bone_name_res.init(bone_name_builtin, BONE_NAME_BUILTIN_COUNT);
        model_load_cap = 500.0f;
        sys.game_time_ms = 0;
    }
};
