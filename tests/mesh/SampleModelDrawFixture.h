#pragma once
// The offscreen device of PlaneDrawFixture in the built game folder, with its textures and
// models found as the game finds them, for tests that draw the sample models.
#include "support/TestPaths.h"
#include "PlaneDrawFixture.h"
#include "SampleModels.h"

#include "shell/Sys.h"

#include <filesystem>

class SampleModelDrawFixture : public PlaneDrawFixture {
protected:
    void SetUp() override {
        PlaneDrawFixture::SetUp();
        std::filesystem::current_path(MV_GAME_DIR);
        texture_manager.deinit();
        texture_dir.deinit();
        find_sample_models();
        sys.game_time_ms = 0;
    }
};
