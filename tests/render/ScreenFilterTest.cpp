// The screen filter over a finished frame, through the view's operations.
#include "render/PostEffectFixture.h"

#include "render/RenderTargetTexture.h"
#include "render/ScreenFilter.h"
#include "render/VgaBuf.h"
#include "scene/View3D.h"

namespace {

// Checks the view's colour filter by reading back pixels. Most tests set a mode on the view, which
// exposes its filter as view.offscreen, then paint a known two-colour frame, run the render target
// begin/end pair and compare the back buffer with the input. The last test drives a filter
// directly, without the view.
class ScreenFilterTest : public PostEffectFixture {
protected:
    View3D view;

    void SetUp() override {
        PostEffectFixture::SetUp();
        view.init();
        // The corners are inclusive, so a 1024 by 768 back buffer gives 1023 and 767.
        view.set_viewport(&vga_buf, &vga_buf_back, 0, 0, width() - 1, height() - 1);
    }
    void TearDown() override {
        view.deinit();
        PostEffectFixture::TearDown();
    }
    int width() const { return (int)sys3d.back_buffer->description().width; }
    int height() const { return (int)sys3d.back_buffer->description().height; }

    // Red in the top half of the frame, blue in the bottom half.
    void two_colour_frame() {
        fill_back_buffer(0xFF0000FF);
        // The rectangle's bottom is exclusive: at height 768, rows 0 to 383 turn red and 384 to
        // 767 stay blue.
        const GfxRect top = {0, 0, width(), height() / 2};
        device()->clear(1, &top, GFX_CLEAR_TARGET, 0xFFFF0000, 1.0f, 0);
    }
    void filtered_frame() {
        two_colour_frame();
        // Nothing is drawn between the two calls, so a changed pixel is the filter's doing.
        view.begin_render_target();
        view.end_render_target();
    }
};

} // namespace

TEST_F(ScreenFilterTest, BlackAndWhiteTurnsTheWholeFrameGrey) {
    ASSERT_EQ(width(), 1024);
    ASSERT_EQ(height(), 768);
    view.set_render_target_mode(0x40000);
    ScreenFilter* f = view.offscreen;
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->is_ready());
    ASSERT_NE(f->texture, nullptr);
    EXPECT_EQ(f->texture->width, 1024);
    // The texture is taller than the 768-row frame, so the frame fills only 0.75 of its height.
    EXPECT_EQ(f->texture->height, 1024);
    filtered_frame();
    // Full red gives 76 / 255, about 0.30, and full blue 29 / 255, about 0.11.
    const int red_grey = 76, blue_grey = 29; // our filter's luminance weights
    // Rows 0 and 383 are the edges of the red half, where a shifted copy would show first.
    for (int y : {0, height() / 2 - 1}) {
        const uint32_t p = pixel(width() / 2, y);
        EXPECT_NEAR(channel(p, 16), red_grey, 1) << y;
        EXPECT_EQ(channel(p, 16), channel(p, 8)) << y;
        EXPECT_EQ(channel(p, 16), channel(p, 0)) << y;
    }
    // The bottom row takes exactly the last copied row: the quad samples to h / w.
    for (int y : {height() / 2, height() - 1}) {
        const uint32_t p = pixel(5, y);
        EXPECT_NEAR(channel(p, 0), blue_grey, 1) << y;
        EXPECT_EQ(channel(p, 0), channel(p, 16)) << y;
    }
}

TEST_F(ScreenFilterTest, PastMoodTintsTheFrame) {
    view.set_render_target_mode(0x20000);
    filtered_frame();
    const uint32_t p = pixel(width() / 2, 10);
    EXPECT_GT(channel(p, 16), channel(p, 8));
    // The input is pure red, so an untouched pixel fails here with 0 against 0.
    EXPECT_GT(channel(p, 8), channel(p, 0));
}

TEST_F(ScreenFilterTest, FlagsZeroKeepTheObjectAndLeaveTheFrame) {
    view.set_render_target_mode(0x40000);
    ScreenFilter* f = view.offscreen;
    view.set_render_target_mode(0);
    EXPECT_EQ(view.offscreen, f) << "kept";
    EXPECT_FALSE(f->is_ready());
    filtered_frame();
    EXPECT_EQ(pixel(width() / 2, 10), 0xFFFF0000u);
    EXPECT_EQ(pixel(width() / 2, height() - 10), 0xFF0000FFu);
}

TEST_F(ScreenFilterTest, ABlockedCopyLeavesTheFrame) {
    view.set_render_target_mode(0x40000);
    view.offscreen->copy_blocked = 1;
    filtered_frame();
    EXPECT_EQ(pixel(width() / 2, 10), 0xFFFF0000u);
    // Cleared first, so that ready_blocked alone accounts for the false result below.
    view.offscreen->copy_blocked = 0;
    view.offscreen->ready_blocked = 1;
    EXPECT_FALSE(view.offscreen->is_ready());
}

TEST_F(ScreenFilterTest, SecondTextureAndReleaseGiveEverythingBack) {
    ScreenFilter f;
    f.create(640, 480);
    EXPECT_EQ(f.created, 1);
    // A second create while created is set must not resize the filter.
    f.create(800, 600);
    EXPECT_EQ(f.width, 640) << "made once";
    f.create_second_texture(64, 32);
    ASSERT_NE(f.second_texture, nullptr);
    EXPECT_EQ(f.second_texture->width, 64);
    EXPECT_EQ(f.second_height, 32);
    RenderTargetTexture* own = RenderTargetTexture::make(128, 128, 0);
    f.set_texture(own);
    EXPECT_EQ(f.texture, own);
    f.release();
    EXPECT_EQ(f.created, 0);
    EXPECT_EQ(f.texture, nullptr);
    EXPECT_EQ(f.second_texture, nullptr);
    EXPECT_EQ(f.view, nullptr);
}
