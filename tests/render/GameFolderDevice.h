#pragma once
// The device in the built game folder, with its textures found as the start-up finds them.
#include "support/TestPaths.h"
#include "render/DeviceFixture.h"
#include "render/TextureDir.h"
#include "render/TextureManager.h"

#include <filesystem>

class GameFolderDevice : public DeviceFixture {
protected:
    void SetUp() override {
        DeviceFixture::SetUp();
        std::filesystem::current_path(MV_GAME_DIR);
        texture_manager.deinit();
        texture_dir.deinit();
        texture_dir.init();
        texture_manager.init();
    }
};
