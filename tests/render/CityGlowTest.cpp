// The city glow over the back buffer.
#include "render/PostEffectFixture.h"

#include "render/CityGlow.h"
#include "render/RenderTargetTexture.h"
#include "ui/View2D.h"

namespace {

class CityGlowTest : public PostEffectFixture {
protected:
    CityGlow glow;

    void TearDown() override {
        glow.release();
        view_2d.clear();
        PostEffectFixture::TearDown();
    }
    static int red(const std::vector<uint32_t>& t, int w, int x, int y) { return channel(t[y * w + x], 16); }
};

} // namespace

TEST_F(CityGlowTest, AWhiteSquareGlowsAndFadesWithDistance) {
    const int w = (int)sys3d.back_buffer->description().width;
    const int h = (int)sys3d.back_buffer->description().height;
    ASSERT_EQ(w, 1024);
    fill_back_buffer(0xFF000000);
    // 64 x 64 white at (512, 384): 16 x 16 texels at (128, 96) in the small textures.
    const GfxRect square = {512, 384, 576, 448};
    device()->clear(1, &square, GFX_CLEAR_TARGET, 0xFFFFFFFF, 1.0f, 0);
    view_2d.clear();
    glow.render();
    ASSERT_EQ(glow.created, 1);

    // The copies: the frame in the top 384 rows of tex_e, then the top 192 rows of tex_a.
    const std::vector<uint32_t> e = read(glow.tex_e);
    EXPECT_EQ(e[200 * 512 + 260] & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(e[190 * 512 + 250] & 0xFFFFFF, 0u);
    const std::vector<uint32_t> a = read(glow.tex_a);
    EXPECT_EQ(a[100 * 256 + 130] & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(a[95 * 256 + 130] & 0xFFFFFF, 0u);
    EXPECT_EQ(a[111 * 256 + 143] & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(a[112 * 256 + 143] & 0xFFFFFF, 0u);
    EXPECT_EQ(a[200 * 256 + 130] & 0xFFFFFF, 0u) << "below row 191 nothing";

    // The glow: strongest on the square, fading outward, black far away.
    const std::vector<uint32_t> d = read(glow.tex_d);
    const int inside = red(d, 256, 136, 104);
    EXPECT_GT(inside, 200);
    int last = inside;
    for (int x = 144; x <= 146; x++) {
        const int v = red(d, 256, x, 104);
        EXPECT_GT(v, 0) << x;
        EXPECT_LT(v, last) << x;
        last = v;
    }
    EXPECT_EQ(red(d, 256, 150, 104), 0);
    EXPECT_EQ(d[10 * 256 + 10] & 0xFFFFFF, 0u);

    // Laid over the screen by the 2D renderer.
    ASSERT_EQ(view_2d.quads.size(), 1u);
    const View2DQuad& q = view_2d.quads[0];
    EXPECT_EQ(q.texture, glow.tex_d);
    EXPECT_EQ(q.colour, CityGlow::TINT);
    EXPECT_EQ(q.blend, 8);
    EXPECT_EQ(q.x2, w - 1);
    EXPECT_EQ(q.y2, h - 1);
    EXPECT_EQ(q.src_y2, 191);
}

TEST_F(CityGlowTest, ReleaseGivesEverythingBackAndCreateAgainRebuilds) {
    glow.create();
    ASSERT_NE(glow.tex_e, nullptr);
    EXPECT_EQ(glow.tex_e->width, 512);
    EXPECT_EQ(glow.tex_b->width, 256);
    glow.release();
    EXPECT_EQ(glow.created, 0);
    EXPECT_EQ(glow.tex_a, nullptr);
    EXPECT_EQ(glow.quad, nullptr);
    glow.create();
    EXPECT_EQ(glow.created, 1);
}
