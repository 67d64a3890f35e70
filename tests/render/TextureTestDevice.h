#pragma once
// A hidden window whose device the 3D layer uses, a scratch game folder with texture files,
// a directory over it and a started file loader: what the texture tests stand on.
#include "core/FileTestDir.h"
#include "platform/GfxTestWindow.h"
#include "platform/TextureFiles.h"

#include "core/AsyncFileMan.h"
#include "render/Sys3D.h"
#include "render/TextureDir.h"
#include "render/TextureManager.h"

#include <gtest/gtest.h>

class TextureTestDevice : public ::testing::Test {
protected:
    GfxTestWindow w;
    FileTestDir tmp;

    void SetUp() override {
        ASSERT_TRUE(w.open(32, 32));
        sys3d.device = w.device;
        sys3d.present_params = w.params;
        async_file_man.stop();
        async_file_man.mode = AsyncFileMan::MODE_SYNC; // reads end inside their start
        async_file_man.start();
        texture_dir.init();
        for (const char* e : {".DDS", ".TGA", ".BMP", ".JPG"})
            texture_dir.add_extension(e);
        texture_dir.add_group("INTERFACE");
        texture_manager.deinit();
        texture_manager.delayed_release = 1;
        texture_manager.age_stamp = 1;
    }
    void TearDown() override {
        texture_manager.deinit();
        texture_dir.deinit();
        async_file_man.stop();
        async_file_man.mode = AsyncFileMan::MODE_UNDECIDED;
        sys3d.device = nullptr;
        w.close();
    }

    // Indexes the folder "T" of the scratch folder (recursive) as the default group.
    void index() {
        texture_dir.add_folder(tmp.path("T").c_str(), 1);
        texture_dir.scan(true);
    }
    void write(const std::string& name, const std::vector<uint8_t>& bytes) { tmp.write("T/" + name, bytes); }
};
