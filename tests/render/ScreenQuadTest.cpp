// Screen quads through a quad view, copies between surfaces and the switching of render
// targets, on the device's real pixels.
#include "render/DeviceFixture.h"

#include "platform/gfx/GfxTexture.h"
#include "render/QuadView.h"
#include "render/RenderTargetTexture.h"
#include "render/ScreenQuad.h"
#include "render/TargetSwitch.h"
#include "render/Texture2D.h"
#include "render/TextureManager.h"

#include <vector>

namespace {

// A texel of the pattern texture: every one differs from its neighbours.
uint32_t pattern(int x, int y) {
    // For coordinates from 0 to 255 red holds x, green holds y and blue a mix of both modulo 256:
    // (3, 2) gives blue 7 * 3 + 13 * 2 = 47, so 0xFF03022F. Larger coordinates would spill into
    // the next channel.
    return 0xFF000000u | uint32_t(x) << 16 | uint32_t(y) << 8 | uint32_t((x * 7 + y * 13) & 0xFF);
}

class ScreenQuadTest : public DeviceFixture {
protected:
    // Holds what texture() and target() made, so a test never releases those itself.
    std::vector<Texture*> textures;

    // The textures go back to the manager first, before the base class takes down its own part.
    void TearDown() override {
        for (Texture* t : textures)
            texture_manager.release(t);
        textures.clear();
        DeviceFixture::TearDown();
    }

    // A 256 x 256 texture of the pattern, or of one colour.
    Texture* texture(uint32_t colour = 0) {
        auto* t = static_cast<Texture2D*>(texture_manager.new_texture_2d());
        EXPECT_TRUE(t->create(256, 256, 1, 1, GFX_POOL_MANAGED));
        GfxLockedRect lr{};
        EXPECT_EQ(t->base_texture->lock_rect(0, &lr, nullptr, 0), GFX_OK);
        for (int y = 0; y < 256; y++) {
            // The step from row to row is the pitch in bytes, which may exceed the 1024 bytes of
            // 256 texels, so it is added before the cast to texels.
            auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(lr.bits) + y * lr.pitch);
            // Colour 0 selects the pattern, so a texture of plain 0x00000000 can't be asked for
            // here.
            for (int x = 0; x < 256; x++)
                row[x] = colour ? colour : pattern(x, y);
        }
        t->base_texture->unlock_rect(0);
        textures.push_back(t);
        return t;
    }
    RenderTargetTexture* target(int w, int h) {
        auto* t = static_cast<RenderTargetTexture*>(texture_manager.new_render_target());
        EXPECT_TRUE(t->create(w, h, 1, 1));
        textures.push_back(t);
        return t;
    }

    // Texture-only stage mode, point filtering, unlit and without depth.
    static void material(ScreenQuad& q, int i, int32_t blend, Texture* t) {
        q.materials[i].blend_mode = blend;
        q.materials[i].stage_mode = 0x10022;
        q.materials[i].filter_mode = 2;
        q.materials[i].textures[0] = t;
    }
    // Renders the quad through a view of its own and returns the pixel at the middle, (32, 32) for
    // a 64 x 64 view. The view gets the quad's address, so the quad must outlive the render.
    static uint32_t draw(const ScreenQuad& q, int w, int h) {
        QuadView view;
        view.init(w, h);
        view.add_quad(&q);
        EXPECT_TRUE(view.can_render());
        view.render();
        return pixel(w / 2, h / 2);
    }
    // Copies a whole surface of 32-bit texels into a packed array, where texel (x, y) sits at y *
    // width + x. If the lock fails, the fill 0xDEADBEEF stays and matches none of the colours the
    // tests expect.
    static std::vector<uint32_t> read(GfxSurface* s) {
        const GfxSurfaceDesc d = s->description();
        std::vector<uint32_t> out(d.width * d.height, 0xDEADBEEF);
        GfxLockedRect lr{};
        if (s->lock_rect(&lr, nullptr, GFX_LOCK_READONLY) == GFX_OK) {
            for (uint32_t y = 0; y < d.height; y++)
                std::memcpy(&out[y * d.width], static_cast<uint8_t*>(lr.bits) + y * lr.pitch, d.width * 4);
            s->unlock_rect();
        }
        return out;
    }
};

} // namespace

TEST_F(ScreenQuadTest, AThreeQuarterQuadCopiesTheTopRowsTexelForTexel) {
    ScreenQuad q;
    // A height of 192 is 0.75 of the 256 texture rows, so one texel falls on one pixel in both
    // directions.
    q.create(256, 192, 0.75f, 1);
    // The far edges lie half a pixel short, 256 - 0.5 and 192 - 0.5, because pretransformed
    // coordinates put pixel centres on whole numbers. Without the shift point sampling would fall
    // on texel borders.
    EXPECT_FLOAT_EQ(q.vertices[1].x, 255.5f);
    EXPECT_FLOAT_EQ(q.vertices[2].y, 191.5f);
    // The vertex colour is slightly grey. The exact match below therefore also shows that the
    // stage mode takes the texture alone, since a product would darken it.
    EXPECT_EQ(q.vertices[0].diffuse, 0xFFF0F0F0u);
    material(q, 0, 35, texture());
    draw(q, 256, 192);
    const std::vector<uint32_t> got = read(sys3d.back_buffer);
    // The rows of the array are as long as the back buffer is wide, which need not be the 256 of
    // the quad.
    const uint32_t width = sys3d.back_buffer->description().width;
    // Mismatches are counted and checked once, so a broken copy gives one failure instead of up to
    // 49152.
    int wrong = 0;
    for (int y = 0; y < 192; y++)
        for (int x = 0; x < 256; x++)
            if ((got[y * width + x] & 0xFFFFFF) != (pattern(x, y) & 0xFFFFFF)) wrong++;
    EXPECT_EQ(wrong, 0);
}

TEST_F(ScreenQuadTest, OneMaterialAddsTwiceUnlessItCoversOnceTwoMaterialsOnceEach) {
    Texture* red = texture(0xFF280000);
    Texture* blue = texture(0xFF00001E);
    ScreenQuad one;
    one.create(64, 64, 0.75f, 1);
    material(one, 0, 6, red); // additive
    // The counter runs on from earlier draws, so the checks below use the difference from this
    // value.
    const uint32_t faces = sys3d.device->counters().primitives;
    // Two additive passes over black give 0x28 + 0x28 = 0x50, from two passes of two triangles.
    EXPECT_EQ(draw(one, 64, 64) & 0xFFFFFF, 0x500000u);
    EXPECT_EQ(sys3d.device->counters().primitives - faces, 4u);
    one.cover_once = 1;
    // A single pass leaves 0x28. The sum would be 0x78 if the picture of the first draw were still
    // there, so each draw has to start from black.
    EXPECT_EQ(draw(one, 64, 64) & 0xFFFFFF, 0x280000u);
    EXPECT_EQ(sys3d.device->counters().primitives - faces, 6u) << "two faces more";

    ScreenQuad two;
    two.create(64, 64, 0.75f, 2);
    material(two, 0, 6, red);
    material(two, 1, 6, blue);
    // Each material adds once although cover_once is left alone: 0x28 of red and 0x1E of blue.
    // Twice each would give 0x50003C.
    EXPECT_EQ(draw(two, 64, 64) & 0xFFFFFF, 0x28001Eu);
}

TEST_F(ScreenQuadTest, ACopyFillsExactlyItsRowsFromPlainAndMultisampledSources) {
    RenderTargetTexture* dest = target(256, 256);
    GfxSurface* multi = nullptr;
    ASSERT_EQ(
        device()->create_render_target(320, 240, GFX_FMT_X8R8G8B8, GFX_MULTISAMPLE_NONMASKABLE, 1, 0, &multi),
        GFX_OK);
    GfxSurface* sources[2] = {sys3d.back_buffer, multi};
    for (GfxSurface* source : sources) {
        SCOPED_TRACE(source == multi ? "multisampled" : "back buffer");
        // The destination turns blue again for each source, so rows copied from the first can't
        // pass for a result of the second.
        TargetSwitch::clear_fresh(dest, 0xFF0000FF);
        TargetSwitch sw;
        sw.begin();
        // The source: green on top, red below the middle.
        sw.set_target(source);
        const GfxSurfaceDesc d = source->description();
        device()->clear(0, nullptr, GFX_CLEAR_TARGET, 0xFFFF0000, 1.0f, 0);
        const GfxRect top = {0, 0, (int32_t)d.width, (int32_t)d.height / 2};
        device()->clear(1, &top, GFX_CLEAR_TARGET, 0xFF00FF00, 1.0f, 0);
        GfxSurface* level = sw.surface_of(dest);
        // The whole source is squeezed into 192 rows, which puts its middle at row 96: row 80 must
        // be green and row 120 red. Row 191 is the last one written and row 192 the first to stay
        // blue.
        const GfxRect into = {0, 0, 256, 192};
        ASSERT_EQ(device()->stretch_rect(source, nullptr, level, &into, GFX_TEXF_POINT), GFX_OK);
        sw.end();
        GfxSurface* s = nullptr;
        // The level comes with a reference of its own, given back once the texels are read.
        dest->base_texture->get_surface_level(0, &s);
        const std::vector<uint32_t> got = read(s);
        s->release();
        EXPECT_EQ(got[0] & 0xFFFFFF, 0x00FF00u); // the source's top stays on top
        EXPECT_EQ(got[80 * 256 + 200] & 0xFFFFFF, 0x00FF00u);
        EXPECT_EQ(got[120 * 256 + 10] & 0xFFFFFF, 0xFF0000u);
        EXPECT_EQ(got[191 * 256 + 255] & 0xFFFFFF, 0xFF0000u);
        EXPECT_EQ(got[192 * 256] & 0xFFFFFF, 0x0000FFu); // untouched below
        EXPECT_EQ(got[255 * 256 + 255] & 0xFFFFFF, 0x0000FFu);
    }
    multi->release();
}

TEST_F(ScreenQuadTest, APassSequenceGivesBackTheSurfacesCurrentBeforeIt) {
    // Not the device's own surfaces: a target and a depth surface of the caller's.
    RenderTargetTexture* own = target(128, 128);
    RenderTargetTexture* small = target(32, 32);
    GfxSurface* own_level = nullptr;
    own->base_texture->get_surface_level(0, &own_level);
    GfxSurface* own_depth = nullptr;
    ASSERT_EQ(device()->create_depth_stencil_surface(128, 128, GFX_FMT_D24S8, 0, 0, 1, &own_depth), GFX_OK);
    device()->set_render_target(0, own_level);
    device()->set_depth_stencil_surface(own_depth);
    // The counts are taken with both surfaces bound, so they match the later ones only if the
    // switch gives back every reference it took.
    const uint32_t target_refs = own_level->get_ref_count(), depth_refs = own_depth->get_ref_count();

    TargetSwitch sw;
    sw.begin();
    sw.set_target(sw.surface_of(small));
    GfxSurface* now = nullptr;
    device()->get_depth_stencil_surface(&now);
    EXPECT_EQ(now, nullptr) << "a smaller target drops the depth surface";
    TargetSwitch::clear(0xFF000000);
    sw.end();

    GfxSurface* t = nullptr;
    device()->get_render_target(0, &t);
    device()->get_depth_stencil_surface(&now);
    EXPECT_EQ(t, own_level);
    EXPECT_EQ(now, own_depth);
    // The two getters added a reference each, which must go before the counts are compared.
    t->release();
    now->release();
    EXPECT_EQ(own_level->get_ref_count(), target_refs);
    EXPECT_EQ(own_depth->get_ref_count(), depth_refs);
    // The device gets the frame's own surfaces back before the test lets go of the ones it bound.
    device()->set_render_target(0, sys3d.back_buffer);
    device()->set_depth_stencil_surface(sys3d.depth_surface);
    own_level->release();
    own_depth->release();
}

TEST_F(ScreenQuadTest, ATargetSmallerThanTheFrameDrawsWithTheFramesDepth) {
    RenderTargetTexture* small = target(128, 96);
    TargetSwitch sw;
    sw.begin();
    GfxSurface* level = sw.surface_of(small);
    // With true as second argument the frame's depth surface stays bound, where the previous
    // test's call without it left none for a smaller target.
    sw.set_target(level, true);
    GfxSurface* depth = nullptr;
    device()->get_depth_stencil_surface(&depth);
    EXPECT_EQ(depth, sys3d.depth_surface);
    if (depth) depth->release();

    // Depth starts at 0.5 and the test is less-or-equal, so the square at 0.7 must fail and the
    // one at 0.3 must pass.
    device()->clear(0, nullptr, GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, 0xFF000000, 0.5f, 0);
    device()->set_render_state(GFX_RS_ZENABLE, 1);
    device()->set_render_state(GFX_RS_ZFUNC, GFX_CMP_LESSEQUAL);
    device()->set_render_state(GFX_RS_LIGHTING, 0);
    device()->set_render_state(GFX_RS_ALPHABLENDENABLE, 0);
    device()->set_render_state(GFX_RS_CULLMODE, GFX_CULL_NONE);
    device()->set_texture(0, nullptr);
    device()->set_texture_stage_state(0, GFX_TSS_COLOROP, GFX_TOP_SELECTARG1);
    device()->set_texture_stage_state(0, GFX_TSS_COLORARG1, GFX_TA_DIFFUSE);
    // XYZRHW positions are already in pixels, so no transform has to be set for these squares.
    device()->set_fvf(GFX_FVF_XYZRHW | GFX_FVF_DIFFUSE | (1 << GFX_FVF_TEXCOUNT_SHIFT));
    auto square = [&](float x1, float z, uint32_t colour) {
        VertexScreen v[4] = {{x1, 0, z, 1, colour, 0, 0},
                             {x1 + 64, 0, z, 1, colour, 0, 0},
                             {x1, 96, z, 1, colour, 0, 0},
                             {x1 + 64, 96, z, 1, colour, 0, 0}};
        device()->draw_primitive_up(GFX_PT_TRIANGLESTRIP, 2, v, sizeof v[0]);
    };
    square(0, 0.7f, 0xFFFF0000);  // behind the cleared depth
    square(64, 0.3f, 0xFF00FF00); // in front of it
    const std::vector<uint32_t> got = read(level);
    // Row 48 is the middle of the 96 rows; columns 32 and 96 are the middles of the two squares,
    // each 64 wide.
    EXPECT_EQ(got[48 * 128 + 32] & 0xFFFFFF, 0u);
    EXPECT_EQ(got[48 * 128 + 96] & 0xFFFFFF, 0x00FF00u);
    sw.end();
}
