// The view glow: the glow of glow-flagged planes added over a view's picture, and its
// switches, counters and rebuilds.
#include "render/PostEffectFixture.h"

#include "mesh/Material.h"
#include "mesh/Plane.h"
#include "render/RenderTargetTexture.h"
#include "render/Texture2D.h"
#include "render/TextureManager.h"
#include "render/TransformNode.h"
#include "render/VertexFormat.h"
#include "render/VgaBuf.h"
#include "render/ViewGlow.h"
#include "scene/Scene.h"
#include "scene/View3D.h"
#include "shell/GameOption.h"
#include "shell/Sys.h"

#include <cmath>

namespace {

class ViewGlowTest : public PostEffectFixture {
protected:
    Scene scene;
    View3D view;
    Texture* colour = nullptr;
    float saved_intensity = 0;

    void SetUp() override {
        PostEffectFixture::SetUp();
        // The intensity is a global that one test sets to 0, so it is kept for TearDown.
        saved_intensity = glow_intensity;
        // Shadows and reflections are off so that the picture holds only the square and its glow.
        game_option.shadow_detail = 0;
        game_option.water_reflection_level = 0;
        scene.init();
        view.init();
        view.set_scene(&scene);
        view.set_viewport(&vga_buf, &vga_buf_back, 0, 0, width() - 1, height() - 1);
        // On a black background, a pixel with any colour belongs to the square or to its glow.
        Color black;
        black.set_rgba_bytes(0, 0, 0, 255);
        view.set_clear(1, 1, black);
        view.update_matrices();
        auto* t = static_cast<Texture2D*>(texture_manager.new_texture_2d());
        ASSERT_TRUE(t->create(1, 1, 1, 11, GFX_POOL_MANAGED));
        GfxLockedRect lr{};
        ASSERT_EQ(t->base_texture->lock_rect(0, &lr, nullptr, 0), GFX_OK);
        *static_cast<uint32_t*>(lr.bits) = 0xFFE0A060;
        t->base_texture->unlock_rect(0);
        colour = t;
    }
    void TearDown() override {
        glow_intensity = saved_intensity;
        ViewGlow::set_update_interval(2);
        glow_rebuild_request = 0;
        // The scene goes first and the texture last, as the sky plane's material refers to the
        // texture.
        scene.reset(nullptr);
        view.deinit();
        texture_manager.release(colour);
        PostEffectFixture::TearDown();
    }
    int width() const { return (int)sys3d.back_buffer->description().width; }
    int height() const { return (int)sys3d.back_buffer->description().height; }

    // A square of the colour straight ahead of the camera, drawn as the scene's sky.
    void add_square(bool glowing) {
        const D3DMATRIX& cam = view.camera_node->world;
        // Turns a camera-space point into world axes by the camera's rotation only, without its
        // position. The point (0, 0, 10) becomes ten times the matrix's third row, which is
        // straight ahead.
        auto world = [&](float x, float y, float z) {
            return D3DVECTOR{x * cam._11 + y * cam._21 + z * cam._31, x * cam._12 + y * cam._22 + z * cam._32,
                             x * cam._13 + y * cam._23 + z * cam._33};
        };
        view.sky_height_fixed = 1;
        view.sky_height = cam._43;
        Plane* p = Plane::make_new();
        p->create(4, 2, 1, 1);
        VertexLit* v = static_cast<VertexLit*>(p->get_vertices(nullptr));
        const float s = 1.0f, z = 10.0f;
        const float corners[4][2] = {{-s, -s}, {s, -s}, {s, s}, {-s, s}};
        for (int i = 0; i < 4; i++) {
            const D3DVECTOR w = world(corners[i][0], corners[i][1], z);
            v[i] = {w.x, w.y, w.z, 0, 0, -1, 0xFFFFFFFF, float(i == 1 || i == 2), float(i >= 2)};
        }
        // The two triangles share the diagonal from corner 0 to corner 2.
        p->set_face(0, 0, 0, 1, 2);
        p->set_face(1, 0, 0, 2, 3);
        Material& m = p->materials[0];
        m.blend_mode = 1;
        m.stage_mode = 1;
        m.pass_kind = 1;
        m.lighting_word = 2;
        m.emissive = m.diffuse = 0xFFFFFFFF;
        m.set_texture(0, colour);
        // The glow is flagged on the material and on the plane, and add_square(false) sets
        // neither.
        if (glowing) {
            m.flags |= 0x10;
            p->flags_b |= Plane::B_GLOW | Plane::B_GLOW_MATERIALS;
        }
        // Comes after the vertices, faces and material are filled in, so that the change marks
        // cover all of them.
        p->set_changed(Plane::CHANGED_ALL);
        scene.set_sky(p);
    }
    std::vector<uint32_t> frame() {
        view.render_frame(0);
        return read(sys3d.back_buffer);
    }
    // Sum of the red channel over a ring of pixels outside the square's box.
    static long ring(const std::vector<uint32_t>& f, int w, int x1, int y1, int x2, int y2, int d) {
        // Sums two rows, d pixels above and d below the box, each reaching d further on both
        // sides. The box must lie at least d pixels inside the picture, or the indexes leave it.
        long sum = 0;
        for (int x = x1 - d; x <= x2 + d; x++)
            sum += channel(f[(y1 - d) * w + x], 16) + channel(f[(y2 + d) * w + x], 16);
        return sum;
    }
};

} // namespace

TEST_F(ViewGlowTest, AGlowingPlaneGetsBrighterSurroundingsAndOthersStayExact) {
    add_square(true);
    view.set_glow(false);
    const std::vector<uint32_t> plain = frame();
    const int w = width();
    // The square's box in the plain picture.
    int x1 = w, y1 = height(), x2 = -1, y2 = -1;
    // The box starts inside out, so the first coloured pixel sets all four sides.
    for (int y = 0; y < height(); y++)
        for (int x = 0; x < w; x++)
            if (plain[y * w + x] & 0xFFFFFF) {
                x1 = std::min(x1, x), x2 = std::max(x2, x), y1 = std::min(y1, y), y2 = std::max(y2, y);
            }
    ASSERT_LT(x1, x2) << "the square is on the screen";
    // Leaves room for the ring at distance 4 and keeps the far pixel at (10, 10) clear of the
    // square.
    ASSERT_GT(x1, 20);
    // Flagged planes are counted even while the glow is off.
    EXPECT_EQ(view.glow_draws, 1u);
    EXPECT_EQ(ring(plain, w, x1, y1, x2, y2, 4), 0);

    ASSERT_TRUE(view.glow->set_mode(1));
    // With interval 1 the very next frame updates the glow.
    ViewGlow::set_update_interval(1);
    const std::vector<uint32_t> glowing = frame();
    EXPECT_GT(ring(glowing, w, x1, y1, x2, y2, 4), 0) << "brighter around the plane";
    EXPECT_EQ(glowing[10 * w + 10] & 0xFFFFFF, 0u) << "far pixels stay black";
    EXPECT_EQ(glow_pass, 0);
    EXPECT_EQ(glow_update_counter, 1);

    // Intensity 0: exactly the plain picture.
    glow_intensity = 0;
    EXPECT_EQ(frame(), plain);
}

TEST_F(ViewGlowTest, WithoutAGlowingPlaneThePictureIsPlainAndTheCounterStays) {
    add_square(false);
    view.set_glow(false);
    const std::vector<uint32_t> plain = frame();
    view.set_glow(true);
    ASSERT_EQ(view.glow->mode, 1);
    ViewGlow::set_update_interval(2);
    // A frame with a glowing plane would move the counter from 1 to 2 at this interval, so a 1
    // afterwards shows that it was not stepped.
    glow_update_counter = 1;
    EXPECT_EQ(frame(), plain);
    EXPECT_EQ(view.glow_draws, 0u);
    EXPECT_EQ(glow_update_counter, 1);
}

TEST_F(ViewGlowTest, UpdatesFollowTheLevelsInterval) {
    add_square(true);
    view.set_glow(true);
    ASSERT_EQ(view.glow->mode, 1);
    struct Case {
        int16_t interval;
        int16_t counters[4];
    };
    // Level 2 updates every frame; level 1 every second frame.
    const Case cases[] = {{1, {1, 1, 1, 1}}, {2, {1, 2, 1, 2}}};
    for (const Case& c : cases) {
        // Setting the interval also restarts the count: the first case ends on 1, yet the first
        // frame of the second shows 1 again and not 2.
        ViewGlow::set_update_interval(c.interval);
        for (int i = 0; i < 4; i++) {
            frame();
            EXPECT_EQ(glow_update_counter, c.counters[i]) << c.interval << " frame " << i;
        }
    }
}

TEST_F(ViewGlowTest, ModesDevicesAndRebuilds) {
    ViewGlow g;
    EXPECT_TRUE(g.set_mode(0));
    EXPECT_EQ(g.created, 0) << "the same mode creates nothing";
    // Without this capability set_mode fails and the mode stays 0.
    sys3d.has_ps20_4tex = 0;
    EXPECT_FALSE(g.set_mode(1));
    EXPECT_EQ(g.mode, 0);
    sys3d.has_ps20_4tex = 1;
    EXPECT_TRUE(g.set_mode(1));
    EXPECT_EQ(g.created, 1);
    ASSERT_NE(g.mask, nullptr);
    EXPECT_EQ(g.mask->width, width());
    EXPECT_EQ(g.tex1->width, 256);
    // Nine taps centred on i = 4, one texel of the 256-wide target apart. The weights follow a
    // Gaussian of variance 0.64 at x from -1 to 1, scaled by 0.45: about 0.224 in the middle and
    // 0.103 at the ends.
    for (int i = 0; i < 9; i++) {
        EXPECT_FLOAT_EQ(glow_h_offsets[i], (i - 4) / 256.0f);
        const float x = (i - 4) / 4.0f;
        EXPECT_NEAR(glow_h_weights[i], 0.45f * std::exp(-x * x / 1.28f) / std::sqrt(2 * 3.14159265f * 0.64f),
                    1e-6f);
    }
    RenderTargetTexture* old_mask = g.mask;
    EXPECT_TRUE(g.set_mode(1));
    EXPECT_EQ(g.mask, old_mask) << "nothing made again";

    // A display change rebuilds the glow at the next update, at the new size.
    ASSERT_EQ(sys.set_display_mode(1, 1, 0), 1);
    // The display change only raises the request. The glow remakes its targets when
    // rebuild_if_requested finds it, so old_mask is no longer valid for comparison after that
    // call.
    EXPECT_EQ(glow_rebuild_request, 1);
    g.rebuild_if_requested();
    EXPECT_EQ(glow_rebuild_request, 0);
    ASSERT_NE(g.mask, nullptr);
    EXPECT_EQ(g.mask->width, 800);
    EXPECT_EQ(g.width, 800);
    g.release();
    EXPECT_EQ(g.created, 0);
    EXPECT_EQ(g.tex4, nullptr);
}
