#pragma once
// The game's window with the device layer started in it (offscreen under the tests), in a
// scratch folder so that no marker file of the build folder changes the device's choices.
#include "core/FileTestDir.h"
#include "platform/MessageBox.h"
#include "platform/gfx/GfxDevice.h"
#include "platform/gfx/GfxSurface.h"
#include "platform/gfx/GfxTexture.h"
#include "render/Sys3D.h"
#include "render/VideoConfig.h"
#include "shell/SysTestReset.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

class DeviceFixture : public ::testing::Test {
protected:
    FileTestDir dir;
    std::string old_cwd;

    void SetUp() override {
        old_cwd = std::filesystem::current_path().string();
        std::filesystem::current_path(dir.dir);
        copy_cursor_files(dir.dir);
        platform_message_box_reset_log();
        reset_sys_clocks();
        video_config.set_defaults();
        video_config.windowed = 1;
        ASSERT_EQ(sys.init(nullptr), 1);
        ASSERT_NE(sys3d.device, nullptr);
    }

    void TearDown() override {
        sys.deinit();
        reset_sys_clocks();
        std::filesystem::current_path(old_cwd);
        platform_message_box_reset_log();
    }

    GfxDevice* device() const { return sys3d.device; }

    // The first four bytes of a surface's pixel: 0xAARRGGBB for 32-bit colour.
    static uint32_t surface_pixel(GfxSurface* s, int x, int y) {
        GfxLockedRect lr{};
        GfxRect r = {x, y, x + 1, y + 1};
        uint32_t v = 0xDEADBEEF;
        if (s && s->lock_rect(&lr, &r, GFX_LOCK_READONLY) == GFX_OK) {
            std::memcpy(&v, lr.bits, 4);
            s->unlock_rect();
        }
        return v;
    }

    // A pixel of the back buffer as 0xAARRGGBB.
    static uint32_t pixel(int x, int y) { return surface_pixel(sys3d.back_buffer, x, y); }

    // A texel of a texture's level 0, read like surface_pixel.
    static uint32_t texel(GfxTexture* t, int x, int y) {
        GfxSurface* s = nullptr;
        if (t) t->get_surface_level(0, &s);
        const uint32_t v = surface_pixel(s, x, y);
        if (s) s->release();
        return v;
    }

    // Device calls of the state kinds the caches stand in front of.
    static uint32_t state_calls() {
        const GfxCounters& c = sys3d.device->counters();
        return c.render_state_calls + c.stage_state_calls + c.sampler_state_calls;
    }
};
