// A copy out of a multisampled back buffer resolves the samples first and keeps the top-left
// origin: copied into the top rows of a square texture, those rows alone change. A read-only
// lock of it reads the resolved frame the same way.
#include "platform/GfxTestWindow.h"
#include "platform/gfx/GfxTexture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
// A hidden 320 x 240 window with a device whose back buffer has four samples.
void open_multisampled(GfxTestWindow& w) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
    w.window = SDL_CreateWindow("gfx test", 0, 0, 320, 240, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_NE(w.window, nullptr);
    w.system = GfxSystem::create();
    GfxPresentParams p = {};
    p.back_buffer_width = 320;
    p.back_buffer_height = 240;
    p.back_buffer_format = GFX_FMT_X8R8G8B8;
    p.back_buffer_count = 1;
    p.multisample_type = GFX_MULTISAMPLE_NONMASKABLE;
    p.multisample_quality = 1; // four samples
    p.swap_effect = GFX_SWAPEFFECT_DISCARD;
    p.device_window = w.window;
    p.windowed = 1;
    p.enable_auto_depth_stencil = 1;
    p.auto_depth_stencil_format = GFX_FMT_D24S8;
    ASSERT_EQ(w.system->create_device(0, 1, w.window, GFX_CREATE_HARDWARE_VP, &p, &w.device), GFX_OK);
}
} // namespace

TEST(GfxMultisampleCopy, IntoTheTopRowsOfATexture) {
    GfxTestWindow w;
    open_multisampled(w);
    if (::testing::Test::HasFatalFailure()) return;
    GfxDevice* dev = w.device;

    GfxSurface* back = nullptr;
    dev->get_back_buffer(0, 0, &back);
    ASSERT_EQ(back->description().multisample_type, uint32_t(GFX_MULTISAMPLE_NONMASKABLE));
    GfxTexture* tex = nullptr;
    ASSERT_EQ(
        dev->create_texture(256, 256, 1, GFX_USAGE_RENDERTARGET, GFX_FMT_A8R8G8B8, GFX_POOL_DEFAULT, &tex),
        GFX_OK);
    GfxSurface* level = nullptr;
    tex->get_surface_level(0, &level);
    dev->color_fill(level, nullptr, 0xFF0000FF);

    // Green on top, red below the middle; a clear fills every sample alike.
    dev->clear(0, nullptr, GFX_CLEAR_TARGET, 0xFFFF0000, 1.0f, 0);
    const GfxRect top = {0, 0, 320, 120};
    dev->clear(1, &top, GFX_CLEAR_TARGET, 0xFF00FF00, 1.0f, 0);
    const GfxRect into = {0, 0, 256, 192};
    ASSERT_EQ(dev->stretch_rect(back, nullptr, level, &into, GFX_TEXF_LINEAR), GFX_OK);

    EXPECT_EQ(w.pixel(0, 0, level) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(w.pixel(200, 80, level) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(w.pixel(10, 120, level) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(w.pixel(255, 191, level) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(w.pixel(0, 192, level) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(w.pixel(255, 255, level) & 0xFFFFFF, 0x0000FFu);

    level->release();
    tex->release();
    back->release();
    w.close();
}

// A screenshot of an antialiased frame locks the multisampled back buffer to read it: the read
// sees the resolved pixels with the top-left origin; a lock to write stays refused.
TEST(GfxMultisampleCopy, AReadOnlyLockReadsTheResolvedFrame) {
    GfxTestWindow w;
    open_multisampled(w);
    if (::testing::Test::HasFatalFailure()) return;
    GfxDevice* dev = w.device;
    GfxSurface* back = nullptr;
    dev->get_back_buffer(0, 0, &back);
    ASSERT_GT(back->sample_count(), 1u);

    dev->clear(0, nullptr, GFX_CLEAR_TARGET, 0xFFFF0000, 1.0f, 0);
    const GfxRect top = {0, 0, 320, 120};
    dev->clear(1, &top, GFX_CLEAR_TARGET, 0xFF00FF00, 1.0f, 0);

    GfxLockedRect lr{};
    ASSERT_EQ(back->lock_rect(&lr, nullptr, GFX_LOCK_READONLY), GFX_OK);
    const auto at = [&](int x, int y) {
        return static_cast<const uint32_t*>(lr.bits)[size_t(y) * size_t(lr.pitch / 4) + size_t(x)] & 0xFFFFFF;
    };
    EXPECT_EQ(at(0, 0), 0x00FF00u);
    EXPECT_EQ(at(319, 119), 0x00FF00u);
    EXPECT_EQ(at(0, 120), 0xFF0000u);
    EXPECT_EQ(at(319, 239), 0xFF0000u);
    EXPECT_EQ(back->unlock_rect(), GFX_OK);
    EXPECT_EQ(back->lock_rect(&lr, nullptr, 0), GFX_ERR_INVALID_CALL);

    back->release();
    w.close();
}
