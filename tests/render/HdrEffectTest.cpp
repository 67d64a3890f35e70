// The HDR effect: its target sizes, offsets and kernels, and its frames on the device.
#include "render/PostEffectFixture.h"

#include "render/HdrEffect.h"
#include "render/QuadView.h"
#include "render/RenderTargetTexture.h"
#include "render/VgaBuf.h"
#include "scene/View3D.h"
#include "shell/Sys.h"

#include <cmath>

namespace {

class HdrEffectTest : public PostEffectFixture {
protected:
    View3D view;

    void SetUp() override {
        PostEffectFixture::SetUp();
        ASSERT_EQ(sys3d.hdr_supported, 1);
        // hdr_effect is global, so it is emptied and set up again to keep one test's targets and
        // settings out of the next.
        hdr_effect.release();
        hdr_effect.init();
        view.init();
        // A fixed frame time, so that whatever steps by it does not depend on how fast the test
        // runs.
        sys.elapsed_ms = 100;
    }
    void TearDown() override {
        // Undone in the reverse order of SetUp, with the base last.
        hdr_effect.release();
        view.deinit();
        PostEffectFixture::TearDown();
    }

    // The view clears its rectangle to a grey (or any) colour and draws nothing else.
    void flat_view(uint8_t r, uint8_t g, uint8_t b, int x1, int y1, int x2, int y2) {
        Color c;
        c.set_rgba_bytes(r, g, b, 255);
        // The corners are inclusive: a full view ends at width() - 1 and height() - 1.
        view.set_viewport(&vga_buf, &vga_buf_back, x1, y1, x2, y2);
        view.set_clear(1, 1, c);
    }
    // Read from the back buffer at each call, so the answer follows a change of display mode.
    int width() const { return (int)sys3d.back_buffer->description().width; }
    int height() const { return (int)sys3d.back_buffer->description().height; }

    // What our tone-mapping shader gives for a scene value and a luminance.
    static int tone_mapped(float c, float exposure, float lum) {
        // The small addend keeps a black scene from dividing by zero, and s / (1 + s) stays below
        // 1. For example 64 / 255 with exposure 0.6 and luminance 128 / 255 gives s = 0.2994, then
        // 0.2304, so 59. A channel of 0 stays 0.
        const float s = c * exposure / (lum + 0.001f);
        return (int)std::lround(s / (1.0f + s) * 255.0f);
    }
};

} // namespace

TEST_F(HdrEffectTest, FiguresOfA1366By768BackBuffer) {
    // Targets as create_targets makes them for that back buffer.
    const int32_t w = 1366, h = 768, w8 = w / 8 * 8, h8 = h / 8 * 8;
    // The size is first cut to a multiple of 8: 1366 becomes 1360, so the half size is 680 and not
    // 683, and the eighth is a whole 170. 768 is already a multiple.
    EXPECT_EQ(w8 / 2, 680);
    EXPECT_EQ(h8 / 2, 384);
    EXPECT_EQ(w8 / 8, 170);
    EXPECT_EQ(h8 / 8, 96);
    HdrEffect& e = hdr_effect;
    // Filled in by hand because the test's own back buffer need not have this size; the two
    // compute calls below then work on these targets.
    e.scene = RenderTargetTexture::make(w, h, 5);
    e.bright_pass = RenderTargetTexture::make(w8 / 2, h8 / 2, 5);
    e.down_sample = RenderTargetTexture::make(w8 / 8, h8 / 8, 5);
    e.h_blur = RenderTargetTexture::make(w8 / 8, h8 / 8, 5);
    // Powers of three: a 3 x 3 block of one texture makes one texel of the next smaller, from 243
    // down to a single texel.
    const int32_t lum_sizes[6] = {1, 3, 9, 27, 81, 243};
    for (int t = 0; t < 6; t++)
        e.lum[t] = RenderTargetTexture::make(lum_sizes[t], lum_sizes[t], 8);
    e.compute_sample_offsets();
    e.compute_bloom_kernels();

    // The size of one scene texel. The four samples sit half a texel off the centre, the two with
    // positive v first.
    const float tu = 1.0f / 1366, tv = 1.0f / 768;
    const float scene_expect[4][2] = {
        {-0.5f * tu, 0.5f * tv}, {0.5f * tu, 0.5f * tv}, {-0.5f * tu, -0.5f * tv}, {0.5f * tu, -0.5f * tv}};
    for (int i = 0; i < 4; i++) {
        EXPECT_FLOAT_EQ(e.scene_offsets[i][0], scene_expect[i][0]);
        EXPECT_FLOAT_EQ(e.scene_offsets[i][1], scene_expect[i][1]);
        EXPECT_EQ(e.scene_offsets[i][2], 0.0f);
    }
    // 4 x 4 around the texel centre, x outer.
    EXPECT_FLOAT_EQ(e.bright_offsets[0][0], -1.5f / 680);
    EXPECT_FLOAT_EQ(e.bright_offsets[0][1], -1.5f / 384);
    // Entry i has x step i / 4 and y step i % 4, each less 1.5, so entry 1 has moved only in y.
    EXPECT_FLOAT_EQ(e.bright_offsets[1][1], -0.5f / 384);
    EXPECT_FLOAT_EQ(e.bright_offsets[15][0], 1.5f / 680);
    EXPECT_FLOAT_EQ(e.bright_offsets[15][1], 1.5f / 384);
    // 3 x 3 of each luminance texture.
    EXPECT_FLOAT_EQ(e.lum_offsets[5][0][0], -1.0f / 243);
    // Entry 1 of the nine is x = -1, y = 0, so its second number is zero; entry 8 is the +1, +1
    // corner.
    EXPECT_FLOAT_EQ(e.lum_offsets[5][1][1], 0.0f);
    EXPECT_FLOAT_EQ(e.lum_offsets[2][8][1], 1.0f / 9);
    EXPECT_FLOAT_EQ(e.lum_offsets[0][0][0], -1.0f);
    for (int i = 0; i < 9; i++) {
        // Nine samples from -4 to +4 texels, measured in the eighth-size blur targets, 170 wide
        // and 96 high.
        EXPECT_FLOAT_EQ(e.h_offsets[i], (i - 4) / 170.0f);
        EXPECT_FLOAT_EQ(e.v_offsets[i], (i - 4) / 96.0f);
        const float x = (i - 4) / 4.0f;
        // A normal curve with variance 0.64 over x from -1 to 1, scaled by 0.4. The middle weight
        // is about 0.4987 * 0.4 = 0.1995 and the outer ones about 0.091.
        const float g = std::exp(-x * x / (2 * 0.64f)) / std::sqrt(2 * 3.14159265f * 0.64f);
        EXPECT_NEAR(e.h_weights[i], g * 0.4f, 1e-6f);
        EXPECT_EQ(e.v_weights[i], e.h_weights[i]);
    }
    EXPECT_EQ(e.h_offsets[4], 0.0f);
}

TEST_F(HdrEffectTest, TargetsAreMadeAndClearedAtTheFirstFrame) {
    flat_view(128, 128, 128, 0, 0, width() - 1, height() - 1);
    hdr_effect.render(&view, false);
    HdrEffect& e = hdr_effect;
    EXPECT_EQ(e.state, 2);
    ASSERT_TRUE(e.targets_ready());
    EXPECT_EQ(e.scene->width, width());
    // Worked out from the real back buffer with the same cut to a multiple of 8, so the test holds
    // at whatever size the fixture starts.
    EXPECT_EQ(e.bright_pass->width, width() / 8 * 8 / 2);
    EXPECT_EQ(e.v_blur->height, height() / 8 * 8 / 8);
    const int32_t lum_sizes[6] = {1, 3, 9, 27, 81, 243};
    for (int t = 0; t < 6; t++)
        EXPECT_EQ(e.lum[t]->width, lum_sizes[t]);
    // The support check's formats on our device.
    EXPECT_EQ(e.target_format, (uint32_t)GFX_FMT_A16B16G16R16F);
    EXPECT_EQ(e.filter_format, (uint32_t)GFX_FMT_A16B16G16R16F);
    EXPECT_EQ(e.lum_format, (uint32_t)GFX_FMT_G32R32F);
    EXPECT_EQ(e.view->extra_flags, 0x8000u);
    // The pass number is back at 0 once the frame is done.
    EXPECT_EQ(e.pass, 0);
}

TEST_F(HdrEffectTest, AFlatViewToneMapsWithTheFixedLuminance) {
    hdr_effect.adaptation_on = 0;
    hdr_effect.set_bloom(0);
    flat_view(128, 64, 0, 0, 0, width() - 1, height() - 1);
    // Blue beforehand, so that the zero blue channel checked below proves the effect wrote the
    // pixel.
    fill_back_buffer(0xFF0000FF);
    hdr_effect.render(&view, false);
    // The fixed luminance is cleared to 0x80 in red.
    const float lum = 128.0f / 255.0f;
    const uint32_t p = pixel(width() / 2, height() / 2);
    EXPECT_NEAR(channel(p, 16), tone_mapped(128 / 255.0f, 0.6f, lum), 2);
    EXPECT_NEAR(channel(p, 8), tone_mapped(64 / 255.0f, 0.6f, lum), 2);
    EXPECT_EQ(channel(p, 0), 0);
    EXPECT_EQ(pixel(0, 0), p) << "the whole frame";
    // The pass shaders are loaded under their passes; with bloom and adaptation off only pass 10.
    EXPECT_GE(hdr_effect.shader_index[10], 0);
    // -1 marks a shader that was not loaded; the bloom and adaptation passes were not needed for
    // this frame.
    EXPECT_EQ(hdr_effect.shader_index[2], -1);
    EXPECT_EQ(hdr_effect.shader_index[9], -1);
}

// The tone mapping reads the scene texel under each pixel: a lit corner stays where it was,
// up to its last row and column.
TEST_F(HdrEffectTest, ToneMappingKeepsEveryPixelInItsPlace) {
    hdr_effect.adaptation_on = 0;
    hdr_effect.set_bloom(0);
    const int w = width(), h = height();
    // The view covers only the top left part of the screen, so its last lit pixel is (w / 2 - 1, h
    // / 4 - 1).
    flat_view(200, 100, 50, 0, 0, w / 2 - 1, h / 4 - 1);
    fill_back_buffer(0xFF0000FF);
    hdr_effect.render(&view, false);
    const uint32_t lit = pixel(0, 0);
    EXPECT_EQ(channel(lit, 16), tone_mapped(200 / 255.0f, 0.6f, 128.0f / 255.0f));
    // The last lit pixel and the first dark ones next to it are compared without tolerance, so a
    // shift of a single pixel fails. The mask leaves alpha out.
    EXPECT_EQ(pixel(w / 2 - 1, h / 4 - 1), lit);
    EXPECT_EQ(pixel(w / 2, 0) & 0xFFFFFF, 0u);
    EXPECT_EQ(pixel(0, h / 4) & 0xFFFFFF, 0u);
    EXPECT_EQ(pixel(w - 1, h - 1) & 0xFFFFFF, 0u);
}

TEST_F(HdrEffectTest, BloomSpreadsABrightSpotIntoItsNeighbours) {
    hdr_effect.adaptation_on = 0;
    const int cx = width() / 2, cy = height() / 2;
    // A white spot of 16 x 16 pixels, from cx - 8 to cx + 7.
    flat_view(255, 255, 255, cx - 8, cy - 8, cx + 7, cy + 7);
    auto frame = [&](uint8_t bloom) {
        hdr_effect.set_bloom(bloom);
        hdr_effect.bright_threshold = 0.5f;
        hdr_effect.render(&view, false);
        // This pixel is 24 from the centre, three texels of the eighth-size blur targets, and so
        // within the four texels the blur reaches to each side.
        return pixel(cx + 24, cy);
    };
    const uint32_t plain = frame(0);
    // Must be the later of the two frames, as the pixel reads below look at the back buffer it
    // leaves.
    const uint32_t bloomed = frame(1);
    EXPECT_EQ(plain & 0xFFFFFF, 0u);
    EXPECT_GT(channel(bloomed, 16), 0) << "the glow reaches 16 pixels beyond the spot";
    EXPECT_GT(channel(pixel(cx + 16, cy), 16), channel(pixel(cx + 40, cy), 16)) << "and fades with distance";
    EXPECT_EQ(pixel(0, 0) & 0xFFFFFF, 0u) << "far pixels stay black";
    for (int pass : {2, 3, 4, 5, 10})
        EXPECT_GE(hdr_effect.shader_index[pass], 0) << pass;
}

TEST_F(HdrEffectTest, AdaptationMovesTowardTheSceneAndTheAdaptedTexturesAlternate) {
    hdr_effect.set_bloom(0);
    flat_view(128, 128, 128, 0, 0, width() - 1, height() - 1);
    // Starting from zero, each frame must raise the adapted value while it stays below the scene's
    // 128 / 255, about 0.502: it approaches the scene's luminance step by step and does not jump
    // to it.
    float last = 0.0f;
    RenderTargetTexture* before = nullptr;
    for (int frame = 0; frame < 4; frame++) {
        hdr_effect.render(&view, false);
        if (frame == 0) {
            before = hdr_effect.adapted;
        } else {
            // Two textures take turns because one cannot be sampled while it is being drawn to:
            // the new value goes into one while the last frame's is read from the other.
            EXPECT_NE(hdr_effect.adapted, before) << "swapped every frame";
            before = hdr_effect.adapted;
        }
        const float a = read_float(hdr_effect.adapted, 0, 0, 2);
        EXPECT_GT(a, last) << frame;
        EXPECT_LT(a, 0.5f) << frame;
        last = a;
    }
    // The scene's luminance is that of grey 128.
    EXPECT_GT(last, 0.1f);
    for (int pass : {7, 8, 9, 10})
        EXPECT_GE(hdr_effect.shader_index[pass], 0) << pass;
}

TEST_F(HdrEffectTest, ADisplayChangeMakesTheTargetsAtTheNewSize) {
    flat_view(128, 128, 128, 0, 0, width() - 1, height() - 1);
    hdr_effect.render(&view, false);
    // The mode change alone drops the targets and puts the state back to 1; they are made again by
    // the next render().
    ASSERT_EQ(sys.set_display_mode(1, 1, 0), 1);
    ASSERT_EQ(width(), 800);
    EXPECT_EQ(hdr_effect.state, 1);
    EXPECT_EQ(hdr_effect.scene, nullptr);
    // The view still has the rectangle of the old mode, so it is set again for 800 x 600.
    flat_view(128, 128, 128, 0, 0, 799, 599);
    hdr_effect.render(&view, false);
    ASSERT_NE(hdr_effect.scene, nullptr);
    EXPECT_EQ(hdr_effect.scene->width, 800);
    EXPECT_EQ(hdr_effect.down_sample->width, 100);
    EXPECT_EQ(hdr_effect.view->width, 800);
    // Two conditions on the quads: none may be larger than the new screen, and at least one must
    // cover it in full.
    bool full = false;
    for (int i = 0; i < hdr_effect.quad_count; i++) {
        EXPECT_TRUE(hdr_effect.quads[i].width <= 800 && hdr_effect.quads[i].height <= 600)
            << "old sizes gone";
        full |= hdr_effect.quads[i].width == 800 && hdr_effect.quads[i].height == 600;
    }
    EXPECT_TRUE(full);
}

TEST_F(HdrEffectTest, AMissingTargetRendersTheViewPlainly) {
    flat_view(128, 64, 32, 0, 0, width() - 1, height() - 1);
    hdr_effect.render(&view, false);
    // The first frame made the targets, so taking one away now leaves an incomplete set for the
    // next frame to meet.
    RenderTargetTexture::give_back(hdr_effect.h_blur);
    fill_back_buffer(0xFF0000FF);
    hdr_effect.render(&view, false);
    // The view's own colour, 128, 64, 32, comes through unchanged; tone mapping would have altered
    // it, and a frame not drawn would have left the blue fill.
    EXPECT_EQ(pixel(width() / 2, height() / 2) & 0xFFFFFF, 0x804020u);
}
