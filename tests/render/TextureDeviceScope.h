#pragma once
// For as long as it lives: a hidden window whose device the 3D layer uses and a file loader
// that ends its reads inside their start, so that textures load at once. The texture cache
// and directory are the test's to set up; the scope empties them at its end.
#include "platform/GfxTestWindow.h"

#include "core/AsyncFileMan.h"
#include "render/Sys3D.h"
#include "render/TextureDir.h"
#include "render/TextureManager.h"

struct TextureDeviceScope {
    GfxTestWindow window;
    bool open = false;

    TextureDeviceScope() {
        open = window.open(32, 32);
        sys3d.device = window.device;
        async_file_man.stop();
        async_file_man.mode = AsyncFileMan::MODE_SYNC;
        async_file_man.start();
    }
    ~TextureDeviceScope() {
        texture_manager.deinit();
        texture_dir.deinit();
        async_file_man.stop();
        async_file_man.mode = AsyncFileMan::MODE_UNDECIDED;
        sys3d.device = nullptr;
        window.close();
    }
};
