// The 3D device on OpenGL: conventions at its boundary (pixel centres, top-left origin,
// colour words, clockwise front faces, depth 0 to 1), resources, copies, reset and the
// state counters, all checked on pixels read back from an offscreen context.
#include "platform/GfxTestWindow.h"
#include "platform/gfx/GfxBuffer.h"
#include "platform/gfx/GfxShader.h"
#include "platform/gfx/GfxTexture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>
#include <epoxy/gl.h>

namespace {

// Drives a device through small scenes and judges each by single pixels read back afterwards. The
// fixture opens a 32 by 32 window for each test and closes it at the end, so states set by one
// test do not reach the next. Helpers feed pre-transformed quads, route the vertex colour through
// stage 0 or set up one light; a test then clears, draws and compares. The order matters: states,
// textures and targets must be set before the draw that uses them, and what a test creates is
// released before the window closes.
struct ScreenVertex { // pre-transformed: x, y, z, rhw, colour, u, v
    float x, y, z, rhw;
    uint32_t color;
    float u, v;
};
// The flags describe ScreenVertex member by member: position with rhw, one colour word, one
// texture coordinate pair. A change to the struct needs the same change here, because the draws
// pass raw bytes with the struct's size as the stride.
constexpr uint32_t SCREEN_FVF = GFX_FVF_XYZRHW | GFX_FVF_DIFFUSE | (1 << GFX_FVF_TEXCOUNT_SHIFT);

// The lit tests leave the colour at 0. It does not darken them, because one_directional_light
// takes the diffuse colour from the material instead of the vertex.
struct MeshVertex { // position, normal, colour
    float x, y, z, nx, ny, nz;
    uint32_t color;
};
constexpr uint32_t MESH_FVF = GFX_FVF_XYZ | GFX_FVF_NORMAL | GFX_FVF_DIFFUSE;

GfxMatrix identity() {
    GfxMatrix m = {};
    m.m[0][0] = m.m[1][1] = m.m[2][2] = m.m[3][3] = 1.0f;
    return m;
}

// A left-handed perspective projection (depth 0 at the near plane, 1 at the far plane).
GfxMatrix perspective(float fov, float aspect, float zn, float zf) {
    GfxMatrix m = {};
    // For a field of view of 1.5707964 (90 degrees) the tangent of the half angle is 1, so ys is 1
    // and, with aspect 1, xs is 1 too. A point at x 1 and depth 2 then lands at 0.5, halfway from
    // the centre to the right edge.
    const float ys = 1.0f / std::tan(fov / 2), xs = ys / aspect;
    m.m[0][0] = xs;
    m.m[1][1] = ys;
    // With row vectors, z becomes (z - zn) * zf / (zf - zn) and the 1 in m[2][3] copies the view
    // depth into w for the divide. With planes 1 and 100, depth 1 gives 0, depth 2 about 0.505 and
    // depth 100 gives 1. The planes must differ, or this divides by zero.
    m.m[2][2] = zf / (zf - zn);
    m.m[2][3] = 1.0f;
    m.m[3][2] = -zn * zf / (zf - zn);
    return m;
}

class GfxDeviceTest : public ::testing::Test {
protected:
    GfxTestWindow w;
    // Borrowed from the window: the fixture does not release it, and it must not be used once the
    // window is closed.
    GfxDevice* dev = nullptr;

    // A failed ASSERT here makes GoogleTest skip the test body, so no test runs with a null dev.
    // TearDown still runs then, and closes the window even when open failed.
    void SetUp() override {
        ASSERT_TRUE(w.open(32, 32));
        dev = w.device;
    }
    void TearDown() override { w.close(); }

    // Draws a rectangle as a strip of two triangles, in the order top-left, top-right,
    // bottom-left, bottom-right. The texture coordinates run from 0 to 1 across it, so a bound
    // texture is stretched over the whole quad whatever its size. Culling, lighting and stage
    // states are the caller's to set. The ASSERT leaves only this helper on failure; the calling
    // test goes on.
    void quad(float x1, float y1, float x2, float y2, uint32_t color, float z = 0.5f) {
        ScreenVertex v[4] = {{x1, y1, z, 1, color, 0, 0},
                             {x2, y1, z, 1, color, 1, 0},
                             {x1, y2, z, 1, color, 0, 1},
                             {x2, y2, z, 1, color, 1, 1}};
        dev->set_fvf(SCREEN_FVF);
        ASSERT_EQ(dev->draw_primitive_up(GFX_PT_TRIANGLESTRIP, 2, v, sizeof(ScreenVertex)), GFX_OK);
    }
    // Stage 0 passes the diffuse input on unchanged, for colour and for alpha. With lighting off
    // that is the vertex colour; with lighting on it is the lit result, which is why the light
    // tests use this helper too.
    void plain_colour_stage() {
        dev->set_texture_stage_state(0, GFX_TSS_COLOROP, GFX_TOP_SELECTARG1);
        dev->set_texture_stage_state(0, GFX_TSS_COLORARG1, GFX_TA_DIFFUSE);
        dev->set_texture_stage_state(0, GFX_TSS_ALPHAOP, GFX_TOP_SELECTARG1);
        dev->set_texture_stage_state(0, GFX_TSS_ALPHAARG1, GFX_TA_DIFFUSE);
    }
    // A cleared target, a perspective camera and one directional light of the colour shining
    // away from the eye; faces take their colour from the material.
    void one_directional_light(GfxColorValue colour) {
        dev->clear(0, nullptr, GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        dev->set_render_state(GFX_RS_CULLMODE, GFX_CULL_NONE);
        // The mesh vertices of the callers carry colour 0, so taking the diffuse colour from the
        // vertex would turn each lit face black and hide the light's effect.
        dev->set_render_state(GFX_RS_DIFFUSEMATERIALSOURCE, GFX_MCS_MATERIAL);
        plain_colour_stage();
        GfxMatrix proj = perspective(1.5707964f, 1.0f, 1.0f, 100.0f);
        dev->set_transform(GFX_TS_PROJECTION, &proj);
        GfxLight l = {};
        l.type = GFX_LIGHT_DIRECTIONAL;
        l.diffuse = colour;
        // The direction is the way the light travels, here along +z. A face with normal (0, 0, -1)
        // meets it head on and gets the full colour; one with normal (0, 0, 1) gets none.
        l.direction = {0, 0, 1};
        dev->set_light(0, &l);
        dev->light_enable(0, 1);
    }
};

TEST_F(GfxDeviceTest, ClearWritesColourWordsIntoTheBackBuffer) {
    ASSERT_EQ(dev->clear(0, nullptr, GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, 0xFF336699, 1.0f, 0), GFX_OK);
    EXPECT_EQ(w.pixel(0, 0) & 0xFFFFFF, 0x336699u);
    // Left 4, top 2, right 8, bottom 6: the clear covers columns 4 to 7 and rows 2 to 5. The
    // probes at (8, 2) and (4, 6) are the first pixels outside on each side, so they must still
    // show the first clear.
    GfxRect r = {4, 2, 8, 6};
    dev->clear(1, &r, GFX_CLEAR_TARGET, 0xFF00FF00, 1.0f, 0);
    EXPECT_EQ(w.pixel(4, 2) & 0xFFFFFF, 0x00FF00u) << "rectangles use top-left coordinates";
    EXPECT_EQ(w.pixel(8, 2) & 0xFFFFFF, 0x336699u) << "right edge is exclusive";
    EXPECT_EQ(w.pixel(4, 6) & 0xFFFFFF, 0x336699u) << "bottom edge is exclusive";
}

TEST_F(GfxDeviceTest, ScreenVerticesLandOnPixelCentres) {
    dev->clear(0, nullptr, GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    dev->set_render_state(GFX_RS_LIGHTING, 0);
    dev->set_render_state(GFX_RS_CULLMODE, GFX_CULL_NONE);
    plain_colour_stage();
    // Edges on pixel centres 0 and 16: pixels 0 to 15 are covered, as the top-left rule says.
    quad(0, 0, 16, 16, 0xFFFF0000);
    EXPECT_EQ(w.pixel(0, 0) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(w.pixel(15, 15) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(w.pixel(16, 8) & 0xFFFFFF, 0u);
    EXPECT_EQ(w.pixel(8, 16) & 0xFFFFFF, 0u);
}

TEST_F(GfxDeviceTest, ClockwiseTrianglesAreFrontFaces) {
    dev->set_render_state(GFX_RS_LIGHTING, 0);
    plain_colour_stage();
    dev->set_fvf(SCREEN_FVF);
    // Clockwise on screen (y down): top-left, top-right, bottom-left.
    ScreenVertex cw[3] = {{0, 0, 0.5f, 1, 0xFF00FF00, 0, 0},
                          {32, 0, 0.5f, 1, 0xFF00FF00, 0, 0},
                          {0, 32, 0.5f, 1, 0xFF00FF00, 0, 0}};
    // The cull mode names the winding that is dropped. The triangle is clockwise, so it survives
    // GFX_CULL_CCW and disappears under GFX_CULL_CW.
    struct Case {
        uint32_t cull;
        bool drawn;
    } cases[] = {{GFX_CULL_CCW, true}, {GFX_CULL_CW, false}, {GFX_CULL_NONE, true}};
    for (const Case& c : cases) {
        // Needed on each pass: the green left by the first case would otherwise make the culled
        // second case look drawn.
        dev->clear(0, nullptr, GFX_CLEAR_TARGET, 0xFF000000, 1.0f, 0);
        dev->set_render_state(GFX_RS_CULLMODE, c.cull);
        dev->draw_primitive_up(GFX_PT_TRIANGLELIST, 1, cw, sizeof(ScreenVertex));
        EXPECT_EQ((w.pixel(4, 4) & 0xFFFFFF) == 0x00FF00u, c.drawn) << "cull mode " << c.cull;
    }
}

TEST_F(GfxDeviceTest, TexturesKeepTheTopLeftTexelAtTheOrigin) {
    GfxTexture* tex = nullptr;
    ASSERT_EQ(dev->create_texture(2, 2, 1, 0, GFX_FMT_A8R8G8B8, GFX_POOL_MANAGED, &tex), GFX_OK);
    GfxLockedRect lr;
    ASSERT_EQ(tex->lock_rect(0, &lr, nullptr, 0), GFX_OK);
    uint32_t* row0 = static_cast<uint32_t*>(lr.bits);
    // Rows lie pitch bytes apart, which may be more than the two texels need, so the second row is
    // found by a byte offset and not by counting texels on from row0.
    uint32_t* row1 = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(lr.bits) + lr.pitch);
    row0[0] = 0xFFFF0000;
    row0[1] = 0xFF00FF00;
    row1[0] = 0xFF0000FF;
    row1[1] = 0xFFFFFFFF;
    tex->unlock_rect(0);
    dev->set_texture(0, tex);
    dev->set_render_state(GFX_RS_LIGHTING, 0);
    dev->set_render_state(GFX_RS_CULLMODE, GFX_CULL_NONE);
    dev->set_texture_stage_state(0, GFX_TSS_COLOROP, GFX_TOP_SELECTARG1);
    dev->set_texture_stage_state(0, GFX_TSS_COLORARG1, GFX_TA_TEXTURE);
    // Each texel of the 2 by 2 texture covers 16 by 16 pixels, so the probes at 4 and 28 fall well
    // inside the first and second texel of each axis. A flipped texture would swap red with blue
    // and green with white.
    quad(0, 0, 32, 32, 0xFFFFFFFF);
    EXPECT_EQ(w.pixel(4, 4) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(w.pixel(28, 4) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(w.pixel(4, 28) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(w.pixel(28, 28) & 0xFFFFFF, 0xFFFFFFu);
    tex->release();
}

// A new texture reads black (transparent) wherever no lock has filled it, whatever the card held
// in its storage: never locked, partly locked, or a level of blocks; and a chain whose lower
// levels the card built from the first keeps them.
TEST_F(GfxDeviceTest, NewTexturesReadBlackWhereNoLockFilledThem) {
    // Draws the texture over a square of the given size on a magenta ground, so a square that was
    // not drawn cannot pass for the expected black. Point filtering keeps neighbouring texels from
    // mixing into a probe. The texture is unbound at the end, and the caller can then release it;
    // the pixels stay in the back buffer to be read.
    auto sampled = [&](GfxTexture* tex, float size, uint32_t mip_filter) {
        dev->clear(0, nullptr, GFX_CLEAR_TARGET, 0xFFFF00FF, 1.0f, 0);
        dev->set_texture(0, tex);
        dev->set_sampler_state(0, GFX_SAMP_MINFILTER, GFX_TEXF_POINT);
        dev->set_sampler_state(0, GFX_SAMP_MAGFILTER, GFX_TEXF_POINT);
        dev->set_sampler_state(0, GFX_SAMP_MIPFILTER, mip_filter);
        dev->set_render_state(GFX_RS_LIGHTING, 0);
        dev->set_render_state(GFX_RS_CULLMODE, GFX_CULL_NONE);
        dev->set_texture_stage_state(0, GFX_TSS_COLOROP, GFX_TOP_SELECTARG1);
        dev->set_texture_stage_state(0, GFX_TSS_COLORARG1, GFX_TA_TEXTURE);
        quad(0, 0, size, size, 0xFFFFFFFF);
        dev->set_texture(0, nullptr);
    };
    // The locked pointer refers to the corner of the rectangle, not of the level, hence the
    // offsets from r.top and r.left. Texels are written as four-byte words, so the lambda suits
    // only 32-bit formats; the block format below is not passed to it.
    auto fill = [&](GfxTexture* tex, uint32_t level, GfxRect r, uint32_t colour) {
        GfxLockedRect lr;
        ASSERT_EQ(tex->lock_rect(level, &lr, &r, 0), GFX_OK);
        for (int y = r.top; y < r.bottom; y++)
            for (int x = r.left; x < r.right; x++)
                reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(lr.bits) + (y - r.top) * lr.pitch)[x - r.left] =
                    colour;
        ASSERT_EQ(tex->unlock_rect(level), GFX_OK);
    };

    // A 4 by 4 level is exactly one DXT1 block. Only the colour is compared, because a block of
    // zero bytes decodes to opaque black while a zero A8R8G8B8 texel is transparent black.
    for (uint32_t format : {GFX_FMT_A8R8G8B8, GFX_FMT_DXT1}) {
        GfxTexture* never = nullptr;
        ASSERT_EQ(dev->create_texture(4, 4, 1, 0, format, GFX_POOL_MANAGED, &never), GFX_OK);
        sampled(never, 32, GFX_TEXF_NONE);
        EXPECT_EQ(w.pixel(2, 2) & 0xFFFFFF, 0u) << "format " << format;
        EXPECT_EQ(w.pixel(30, 30) & 0xFFFFFF, 0u) << "format " << format;
        never->release();
    }

    GfxTexture* part = nullptr;
    ASSERT_EQ(dev->create_texture(4, 4, 1, 0, GFX_FMT_A8R8G8B8, GFX_POOL_MANAGED, &part), GFX_OK);
    // Locks a quarter of the level. Drawn at 32 pixels, each texel takes 8, so the white corner
    // covers pixels 0 to 15 and the three probes at 28 look at texels no lock has touched.
    fill(part, 0, GfxRect{0, 0, 2, 2}, 0xFFFFFFFF);
    sampled(part, 32, GFX_TEXF_NONE);
    EXPECT_EQ(w.pixel(4, 4) & 0xFFFFFF, 0xFFFFFFu) << "the locked corner";
    EXPECT_EQ(w.pixel(28, 4) & 0xFFFFFF, 0u);
    EXPECT_EQ(w.pixel(4, 28) & 0xFFFFFF, 0u);
    EXPECT_EQ(w.pixel(28, 28) & 0xFFFFFF, 0u);
    part->release();

    // Drawn at one pixel, the square reads the chain's last level: the card's own, from the first.
    GfxTexture* chain = nullptr;
    // A level count of 0 asks for the full chain: 4, 2 and 1 texels wide, hence the 3 levels
    // checked next.
    ASSERT_EQ(dev->create_texture(4, 4, 0, GFX_USAGE_AUTOGENMIPMAP, GFX_FMT_A8R8G8B8, GFX_POOL_MANAGED, &chain),
              GFX_OK);
    ASSERT_EQ(chain->get_level_count(), 3u);
    fill(chain, 0, GfxRect{0, 0, 4, 4}, 0xFF00FF00);
    // Squeezing 4 texels into 1 pixel selects level log2(4) = 2, the single-texel one. Only level
    // 0 was filled by hand, so green there shows that the blackening of new storage did not
    // replace the generated levels.
    sampled(chain, 1, GFX_TEXF_POINT);
    EXPECT_EQ(w.pixel(0, 0) & 0xFFFFFF, 0x00FF00u);
    chain->release();
}

TEST_F(GfxDeviceTest, TransformedGeometryUsesRowVectorsAndDepthFromZeroToOne) {
    dev->clear(0, nullptr, GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    dev->set_render_state(GFX_RS_LIGHTING, 0);
    dev->set_render_state(GFX_RS_CULLMODE, GFX_CULL_NONE);
    plain_colour_stage();
    GfxMatrix proj = perspective(1.5707964f, 1.0f, 1.0f, 100.0f);
    dev->set_transform(GFX_TS_PROJECTION, &proj);
    GfxMatrix world = identity();
    world.m[3][0] = 0.5f; // translation row: moves the square right
    dev->set_transform(GFX_TS_WORLD, &world);
    struct V {
        float x, y, z;
        uint32_t c;
    };
    // A near red square and a far green one behind it: depth test keeps red.
    V near_sq[4] = {{-0.5f, 0.5f, 2, 0xFFFF0000},
                    {0.5f, 0.5f, 2, 0xFFFF0000},
                    {-0.5f, -0.5f, 2, 0xFFFF0000},
                    {0.5f, -0.5f, 2, 0xFFFF0000}};
    // Moved by 0.5 and divided by depth 10, it spans x from -0.35 to 0.45, about pixels 10 to 23.
    // So pixel 12 sees only this square, while pixel 20 is covered by both.
    V far_sq[4] = {
        {-4, 4, 10, 0xFF00FF00}, {4, 4, 10, 0xFF00FF00}, {-4, -4, 10, 0xFF00FF00}, {4, -4, 10, 0xFF00FF00}};
    dev->set_fvf(GFX_FVF_XYZ | GFX_FVF_DIFFUSE);
    // The near square goes first on purpose: without a working depth test the far one, drawn
    // later, would paint over it. Their depths are about 0.505 and 0.909.
    dev->draw_primitive_up(GFX_PT_TRIANGLESTRIP, 2, near_sq, sizeof(V));
    dev->draw_primitive_up(GFX_PT_TRIANGLESTRIP, 2, far_sq, sizeof(V));
    // x 0.5 +- 0.5 at depth 2 with a 90 degree view: screen x from 16 to 24; y up is screen up.
    EXPECT_EQ(w.pixel(20, 16) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(w.pixel(12, 16) & 0xFFFFFF, 0x00FF00u);
    GfxViewport vp;
    dev->get_viewport(&vp);
    EXPECT_EQ(vp.width, 32u);
}

TEST_F(GfxDeviceTest, DirectionalLightShadesByTheNormal) {
    // With a white material and the normal facing the light, the result is the light's own colour:
    // 1 gives 255, 0.5 gives about 128 and 0 gives 0.
    one_directional_light({1, 0.5f, 0, 1}); // onto faces whose normal points back
    GfxMaterial mat = {};
    mat.diffuse = {1, 1, 1, 1};
    dev->set_material(&mat);
    MeshVertex lit[4] = {
        {-1, 1, 2, 0, 0, -1, 0}, {1, 1, 2, 0, 0, -1, 0}, {-1, -1, 2, 0, 0, -1, 0}, {1, -1, 2, 0, 0, -1, 0}};
    dev->set_fvf(MESH_FVF);
    dev->draw_primitive_up(GFX_PT_TRIANGLESTRIP, 2, lit, sizeof(MeshVertex));
    uint32_t c = w.pixel(16, 16);
    EXPECT_EQ(red_of(c), 255);
    EXPECT_NEAR(green_of(c), 128, 2);
    EXPECT_EQ(blue_of(c), 0);
    // The same face turned away from the light stays black.
    for (MeshVertex& v : lit)
        v.nz = 1;
    // Nothing is cleared in between, so this draw lies at the same depth as the lit one. It must
    // pass the depth test on equal depth and overwrite the old pixels, or the probe would still
    // show the lit colour.
    dev->draw_primitive_up(GFX_PT_TRIANGLESTRIP, 2, lit, sizeof(MeshVertex));
    EXPECT_EQ(w.pixel(16, 16) & 0xFFFFFF, 0u);
}

// A batch sets its material again before every member's draw: the same material sends the
// lights to the program no more, while a changed one reaches the very next draw.
TEST_F(GfxDeviceTest, AnUnchangedMaterialSendsNoLightsAgainAndAChangedOneIsDrawn) {
    one_directional_light({1, 1, 1, 1});
    MeshVertex lit[4] = {
        {-1, 1, 2, 0, 0, -1, 0}, {1, 1, 2, 0, 0, -1, 0}, {-1, -1, 2, 0, 0, -1, 0}, {1, -1, 2, 0, 0, -1, 0}};
    dev->set_fvf(MESH_FVF);
    GfxMaterial red = {};
    red.diffuse = {1, 0, 0, 1};
    auto draw = [&](const GfxMaterial& m) {
        dev->set_material(&m);
        dev->draw_primitive_up(GFX_PT_TRIANGLESTRIP, 2, lit, sizeof(MeshVertex));
    };
    draw(red);
    // The first draw has to send the lights, so counting starts after it. The three repeats must
    // then add nothing, and the one change to blue must add exactly one upload.
    dev->reset_counters();
    for (int i = 0; i < 3; i++)
        draw(red);
    EXPECT_EQ(dev->counters().lighting_uploads, 0u);
    EXPECT_EQ(w.pixel(16, 16) & 0xFFFFFF, 0xFF0000u);
    GfxMaterial blue = red;
    blue.diffuse = {0, 0, 1, 1};
    draw(blue);
    EXPECT_EQ(dev->counters().lighting_uploads, 1u);
    EXPECT_EQ(w.pixel(16, 16) & 0xFFFFFF, 0x0000FFu);
}

TEST_F(GfxDeviceTest, DynamicBuffersAppendAndDiscard) {
    GfxBuffer* vb = nullptr;
    ASSERT_EQ(dev->create_vertex_buffer(sizeof(ScreenVertex) * 8, GFX_USAGE_DYNAMIC | GFX_USAGE_WRITEONLY,
                                        SCREEN_FVF, GFX_POOL_DEFAULT, &vb),
              GFX_OK);
    dev->set_render_state(GFX_RS_LIGHTING, 0);
    dev->set_render_state(GFX_RS_CULLMODE, GFX_CULL_NONE);
    plain_colour_stage();
    dev->set_fvf(SCREEN_FVF);
    // The buffer is bound once, before any lock. The later discards must reach the draws without a
    // new bind.
    dev->set_stream_source(0, vb, 0, sizeof(ScreenVertex));
    // Writes one full-height strip of four vertices between x1 and x2, starting at vertex first.
    // The buffer holds eight vertices, so first may be 0 or 4; the draw that follows must name the
    // same start.
    auto fill = [&](uint32_t first, uint32_t flags, float x1, float x2, uint32_t c) {
        void* p = nullptr;
        ASSERT_EQ(vb->lock(first * sizeof(ScreenVertex), 4 * sizeof(ScreenVertex), &p, flags), GFX_OK);
        ScreenVertex v[4] = {{x1, 0, 0.5f, 1, c, 0, 0},
                             {x2, 0, 0.5f, 1, c, 0, 0},
                             {x1, 32, 0.5f, 1, c, 0, 0},
                             {x2, 32, 0.5f, 1, c, 0, 0}};
        std::memcpy(p, v, sizeof v);
        vb->unlock();
    };
    dev->clear(0, nullptr, GFX_CLEAR_TARGET, 0xFF000000, 1.0f, 0);
    fill(0, GFX_LOCK_DISCARD, 0, 8, 0xFFFF0000);
    dev->draw_primitive(GFX_PT_TRIANGLESTRIP, 0, 2);
    // Appends behind the first quad. The flag promises that vertices already handed to a draw are
    // left alone, which holds here because the lock starts at vertex 4 and the first draw read 0
    // to 3.
    fill(4, GFX_LOCK_NOOVERWRITE, 8, 16, 0xFF00FF00);
    dev->draw_primitive(GFX_PT_TRIANGLESTRIP, 4, 2);
    // Writes over vertices 0 to 3 again although the first draw used them. The discard must keep
    // that draw's data intact, so the red strip at pixel 4 has to survive next to the new blue
    // one.
    fill(0, GFX_LOCK_DISCARD, 16, 24, 0xFF0000FF);
    dev->draw_primitive(GFX_PT_TRIANGLESTRIP, 0, 2);
    EXPECT_EQ(w.pixel(4, 4) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(w.pixel(12, 4) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(w.pixel(20, 4) & 0xFFFFFF, 0x0000FFu);
    // Discard after discard, past the few stores a dynamic buffer rotates through: each draw
    // reads what its own lock wrote.
    for (uint32_t i = 1; i <= 9; ++i) {
        // Each round has its own colour, so vertices left from an earlier round are noticed: round
        // 1 gives 0xFF1C00E3 and round 9 gives 0xFFFC0003. The step 0x1C times 9 is 252, so
        // neither channel leaves its byte.
        const uint32_t c = 0xFF000000u | (i * 0x1C) << 16 | (255 - i * 0x1C);
        fill(0, GFX_LOCK_DISCARD, 0, 32, c);
        dev->draw_primitive(GFX_PT_TRIANGLESTRIP, 0, 2);
        EXPECT_EQ(w.pixel(16, 16), c) << "discard " << i;
    }
    void* p = nullptr;
    // Nine vertices are asked of a buffer of eight. The lock is refused, so no unlock follows.
    EXPECT_EQ(vb->lock(0, sizeof(ScreenVertex) * 9, &p, 0), GFX_ERR_INVALID_CALL) << "lock past the end";
    dev->set_stream_source(0, nullptr, 0, 0);
    vb->release();
}

TEST_F(GfxDeviceTest, RenderTargetTexturesCopiesAndReadBack) {
    GfxTexture* rt = nullptr;
    ASSERT_EQ(dev->create_texture(16, 16, 1, GFX_USAGE_RENDERTARGET, GFX_FMT_A8R8G8B8, GFX_POOL_DEFAULT, &rt),
              GFX_OK);
    GfxSurface* rts = nullptr;
    rt->get_surface_level(0, &rts);
    // Fetched before the target changes, so that the back buffer can be put back later. This
    // reference and the one to the texture's level are released by the test itself.
    GfxSurface* back = nullptr;
    dev->get_render_target(0, &back);
    dev->set_render_target(0, rts);
    GfxViewport vp;
    dev->get_viewport(&vp);
    EXPECT_EQ(vp.width, 16u) << "a new target brings its own viewport";
    dev->clear(0, nullptr, GFX_CLEAR_TARGET, 0x80123456, 1.0f, 0);
    // Compared with its alpha, since this target's format stores one; the back buffer checks mask
    // it out.
    EXPECT_EQ(w.pixel(3, 3, rts), 0x80123456u);

    // Copy the target's top half into the back buffer's left quarter, then read it through
    // a system-memory surface.
    dev->set_render_target(0, back);
    dev->clear(0, nullptr, GFX_CLEAR_TARGET, 0xFF000000, 1.0f, 0);
    // Halves the width from 16 to 8 and stretches the height from 8 to 32. Point filtering keeps
    // the copy's edge sharp, so column 7 must hold the copied colour and column 8 the black clear.
    GfxRect from = {0, 0, 16, 8}, to = {0, 0, 8, 32};
    ASSERT_EQ(dev->stretch_rect(rts, &from, back, &to, GFX_TEXF_POINT), GFX_OK);
    GfxSurface* mem = nullptr;
    ASSERT_EQ(dev->create_offscreen_plain_surface(32, 32, GFX_FMT_X8R8G8B8, GFX_POOL_SYSTEMMEM, &mem),
              GFX_OK);
    ASSERT_EQ(dev->get_render_target_data(back, mem), GFX_OK);
    GfxLockedRect lr;
    mem->lock_rect(&lr, nullptr, GFX_LOCK_READONLY);
    const uint32_t* px = static_cast<const uint32_t*>(lr.bits);
    // The pitch is in bytes and px counts four-byte pixels, hence the division by 4. For a pitch
    // of 128 this is element 5 * 32 + 7 = 167, column 7 of row 5.
    EXPECT_EQ(px[5 * lr.pitch / 4 + 7] & 0xFFFFFF, 0x123456u);
    EXPECT_EQ(px[5 * lr.pitch / 4 + 8] & 0xFFFFFF, 0u);
    mem->unlock_rect();
    mem->release();
    rts->release();
    back->release();
    rt->release();
}

TEST_F(GfxDeviceTest, ResetNeedsDefaultPoolObjectsReleasedAndRestoresDefaults) {
    GfxTexture* rt = nullptr;
    dev->create_texture(8, 8, 1, GFX_USAGE_RENDERTARGET, GFX_FMT_A8R8G8B8, GFX_POOL_DEFAULT, &rt);
    // Kept alive across the reset, to show that only the default-pool texture stands in its way.
    GfxTexture* managed = nullptr;
    dev->create_texture(8, 8, 1, 0, GFX_FMT_A8R8G8B8, GFX_POOL_MANAGED, &managed);
    dev->set_render_state(GFX_RS_ALPHAREF, 77);
    dev->simulate_device_loss();
    // The two calls answer differently after the loss: the cooperative level says that a reset is
    // due, while a present reports the device as lost.
    EXPECT_EQ(dev->test_cooperative_level(), GFX_ERR_DEVICE_NOT_RESET);
    EXPECT_EQ(dev->present(nullptr, nullptr, nullptr, nullptr), GFX_ERR_DEVICE_LOST);
    // A copy, so that the new width below does not alter the window's own parameters.
    GfxPresentParams pp = w.params;
    EXPECT_EQ(dev->reset(&pp), GFX_ERR_INVALID_CALL) << "a default-pool texture is still alive";
    rt->release();
    pp.back_buffer_width = 24;
    ASSERT_EQ(dev->reset(&pp), GFX_OK);
    EXPECT_EQ(dev->test_cooperative_level(), GFX_OK);
    // Starts at 1 so that reading 0 proves the call wrote it. The 77 set before the loss must be
    // gone.
    uint32_t v = 1;
    dev->get_render_state(GFX_RS_ALPHAREF, &v);
    EXPECT_EQ(v, 0u);
    GfxSurface* back = nullptr;
    dev->get_back_buffer(0, 0, &back);
    EXPECT_EQ(back->description().width, 24u);
    back->release();
    dev->clear(0, nullptr, GFX_CLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
    // Column 23 is the last one of the new 24-pixel back buffer.
    EXPECT_EQ(w.pixel(23, 0) & 0xFFFFFF, 0x0000FFu);
    managed->release();
}

TEST_F(GfxDeviceTest, GameProgramsReplaceEitherHalf) {
    const char* vs_src = "void vs_main() {\n"
                         "    o_position = vec4(in_position.xyz, 1.0);\n"
                         "    o_diffuse = vs_c[0];\n"
                         "}\n";
    const char* ps_src = "void ps_main() { o_color = v_diffuse * ps_c[1]; }\n";
    GfxShader* vs = nullptr;
    GfxShader* ps = nullptr;
    ASSERT_EQ(dev->create_vertex_shader(vs_src, &vs), GFX_OK) << dev->last_shader_log();
    ASSERT_EQ(dev->create_pixel_shader(ps_src, &ps), GFX_OK) << dev->last_shader_log();
    GfxShader* bad = nullptr;
    // The failed compile must leave a message in the log, and the device must go on working with
    // the two good programs.
    EXPECT_EQ(dev->create_pixel_shader("void ps_main() { o_color = nothing; }", &bad), GFX_ERR_INVALID_CALL);
    EXPECT_NE(std::string(dev->last_shader_log()), "");

    // The vertex program passes c0 on as the diffuse colour and the pixel program multiplies it by
    // c1: (1, 0.5, 0) times (0.5, 1, 1) gives (0.5, 0.5, 0), read back as about 128, 128, 0. The
    // registers differ, 0 and 1, to match the indices in the sources.
    const float c0[4] = {1, 0.5f, 0, 1}, c1[4] = {0.5f, 1, 1, 1};
    dev->set_vertex_shader_constant_f(0, c0, 1);
    dev->set_pixel_shader_constant_f(1, c1, 1);
    dev->set_render_state(GFX_RS_CULLMODE, GFX_CULL_NONE);
    dev->set_render_state(GFX_RS_ZENABLE, 0);
    dev->set_vertex_shader(vs);
    dev->set_pixel_shader(ps);
    struct V {
        float x, y, z;
    } full[4] = {{-1, 1, 0.5f}, {1, 1, 0.5f}, {-1, -1, 0.5f}, {1, -1, 0.5f}};
    dev->set_fvf(GFX_FVF_XYZ);
    dev->clear(0, nullptr, GFX_CLEAR_TARGET, 0xFF000000, 1.0f, 0);
    ASSERT_EQ(dev->draw_primitive_up(GFX_PT_TRIANGLESTRIP, 2, full, sizeof(V)), GFX_OK);
    uint32_t c = w.pixel(10, 10);
    EXPECT_NEAR(red_of(c), 128, 1);
    EXPECT_NEAR(green_of(c), 128, 1);
    EXPECT_EQ(blue_of(c), 0);
    // The vertex program with the fixed stages: texture factor only.
    dev->set_pixel_shader(nullptr);
    // The factor is cyan and the vertex program still supplies (1, 0.5, 0), so the modulated
    // result is (0, 0.5, 0). Red falling from 128 to 0 shows that the pixel program is no longer
    // in use.
    dev->set_render_state(GFX_RS_TEXTUREFACTOR, 0xFF00FFFF);
    dev->set_texture_stage_state(0, GFX_TSS_COLOROP, GFX_TOP_MODULATE);
    dev->set_texture_stage_state(0, GFX_TSS_COLORARG1, GFX_TA_TFACTOR);
    dev->set_texture_stage_state(0, GFX_TSS_COLORARG2, GFX_TA_DIFFUSE);
    dev->draw_primitive_up(GFX_PT_TRIANGLESTRIP, 2, full, sizeof(V));
    c = w.pixel(10, 10);
    EXPECT_EQ(red_of(c), 0);
    EXPECT_NEAR(green_of(c), 128, 1);
    dev->set_vertex_shader(nullptr);
    vs->release();
    ps->release();
}

// A game shader reading a stage that holds no texture of the kind it samples reads opaque
// white, as the fixed stages do: an untextured surface keeps its vertex colour.
TEST_F(GfxDeviceTest, GameShadersReadAStageWithoutATextureAsOpaqueWhite) {
    // One pixel checks both samplers: the 2D texel scales the colour and also enters the alpha,
    // while the cube texel shows in the alpha alone.
    const char* ps_src = "uniform sampler2D s0;\n"
                         "uniform samplerCube s1;\n"
                         "void ps_main() {\n"
                         "    vec4 flat_texel = texture(s0, vec2(0.5));\n"
                         "    vec4 cube_texel = texture(s1, vec3(1.0, 0.0, 0.0));\n"
                         "    o_color = vec4(v_diffuse.rgb * flat_texel.rgb, flat_texel.a * cube_texel.r);\n"
                         "}\n";
    GfxShader* ps = nullptr;
    ASSERT_EQ(dev->create_pixel_shader(ps_src, &ps), GFX_OK) << dev->last_shader_log();
    dev->set_render_state(GFX_RS_CULLMODE, GFX_CULL_NONE);
    dev->set_render_state(GFX_RS_ZENABLE, 0);
    dev->set_pixel_shader(ps);
    // Cleared to alpha 0, so the opaque alpha read back can only come from the draw.
    dev->clear(0, nullptr, GFX_CLEAR_TARGET, 0x00000000, 1.0f, 0);
    quad(0, 0, 32, 32, 0xFF8040C0);
    EXPECT_EQ(w.pixel(10, 10), 0xFF8040C0u);

    // A 2D texture on the cube's stage leaves the cube reading white as well; stage 0's
    // texture is read as it is.
    GfxTexture* t = nullptr;
    ASSERT_EQ(dev->create_texture(1, 1, 1, 0, GFX_FMT_A8R8G8B8, GFX_POOL_MANAGED, &t), GFX_OK);
    GfxLockedRect lr{};
    ASSERT_EQ(t->lock_rect(0, &lr, nullptr, 0), GFX_OK);
    const uint32_t half_grey = 0xFF808080u;
    std::memcpy(lr.bits, &half_grey, 4);
    t->unlock_rect(0);
    dev->set_texture(0, t);
    // If the cube sampler took its value from this 2D texture, the alpha would come out as 0x80;
    // 0xFF shows that it still reads white.
    dev->set_texture(1, t);
    quad(0, 0, 32, 32, 0xFFFFFFFF);
    EXPECT_EQ(w.pixel(10, 10), 0xFF808080u);
    dev->set_texture(0, nullptr);
    dev->set_texture(1, nullptr);
    dev->set_pixel_shader(nullptr);
    t->release();
    ps->release();
}

TEST_F(GfxDeviceTest, CountsEveryStateCallItReceives) {
    dev->reset_counters();
    dev->set_render_state(GFX_RS_ALPHAREF, 5);
    // The same value again still counts: the counter follows calls received, not changes made.
    dev->set_render_state(GFX_RS_ALPHAREF, 5);
    dev->set_texture_stage_state(1, GFX_TSS_COLOROP, GFX_TOP_ADD);
    dev->set_sampler_state(2, GFX_SAMP_ADDRESSU, GFX_TADDRESS_CLAMP);
    dev->set_texture(3, nullptr);
    EXPECT_EQ(dev->counters().render_state_calls, 2u);
    EXPECT_EQ(dev->counters().stage_state_calls, 1u);
    EXPECT_EQ(dev->counters().sampler_state_calls, 1u);
    EXPECT_EQ(dev->counters().texture_calls, 1u);
    // GFX_RS_COUNT itself is not a valid state, so the call must be refused.
    EXPECT_EQ(dev->set_render_state(GFX_RS_COUNT, 0), GFX_ERR_INVALID_CALL);
}

TEST(GfxSystem, ReportsTheFixedCapabilitySet) {
    GfxCaps c;
    GfxSystem::fill_caps(&c);
    EXPECT_EQ(c.max_simultaneous_textures, 8u);
    EXPECT_EQ(c.max_texture_blend_stages, 8u);
    EXPECT_TRUE(c.dev_caps & GFX_DEVCAPS_HWTRANSFORMANDLIGHT);
    EXPECT_TRUE(c.texture_op_caps & GFX_TEXOPCAPS_DOTPRODUCT3);
    EXPECT_TRUE(c.texture_op_caps & GFX_TEXOPCAPS_BUMPENVMAP);
    EXPECT_FALSE(c.texture_op_caps & GFX_TEXOPCAPS_PREMODULATE);
    EXPECT_FALSE(c.texture_filter_caps & GFX_PTFILTERCAPS_MINFANISOTROPIC);
    EXPECT_EQ(c.max_user_clip_planes, 6u);
    // Only the low 16 bits are compared; whatever the upper half carries does not matter here.
    EXPECT_EQ(c.vertex_shader_version & 0xFFFF, 0x200u);
    EXPECT_EQ(c.pixel_shader_version & 0xFFFF, 0x200u);
    EXPECT_EQ(GfxSystem::sample_count(GFX_MULTISAMPLE_NONMASKABLE, 1), 4u);
    EXPECT_EQ(GfxSystem::sample_count(GFX_MULTISAMPLE_NONMASKABLE, 2), 0u);
}

} // namespace

namespace {
// What the window shows after a present. The offscreen driver keeps the presented image in
// the window's buffer, so it can be read back there.
uint32_t window_pixel(int x, int y) {
    unsigned char px[4] = {};
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    return 0xFF000000u | (uint32_t)px[0] << 16 | (uint32_t)px[1] << 8 | px[2];
}

TEST_F(GfxDeviceTest, PresentShowsTheFrameThroughTheGammaRamp) {
    dev->clear(0, nullptr, GFX_CLEAR_TARGET, 0xFF4080C0, 1.0f, 0);
    dev->present(nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(window_pixel(5, 5), 0xFF4080C0u);
    GfxGammaRamp ramp;
    // The factor 257 spreads 0 to 255 over 0 to 65535 exactly. Inverted, 0x40 becomes 191 (0xBF),
    // 0x80 becomes 127 (0x7F) and 0xC0 becomes 63 (0x3F).
    for (int i = 0; i < 256; i++)
        ramp.red[i] = ramp.green[i] = ramp.blue[i] = (uint16_t)((255 - i) * 257);
    dev->set_gamma_ramp(0, 0, &ramp);
    dev->present(nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(window_pixel(5, 5), 0xFFBF7F3Fu) << "an inverting ramp";
    EXPECT_EQ(w.pixel(5, 5) & 0xFFFFFF, 0x4080C0u) << "the back buffer itself is unchanged";

    // A ramp value between two 8-bit steps shows as the nearest; a column of another colour
    // keeps its exact edges (no pixel takes its neighbour's colour).
    for (int i = 0; i < 256; i++)
        ramp.red[i] = ramp.green[i] = ramp.blue[i] = (uint16_t)std::min(65535, (255 - i) * 257 + 200);
    dev->set_gamma_ramp(0, 0, &ramp);
    // Columns 10 to 19. The bottom of 64 lies below the 32-row frame, so the column runs its full
    // height. The probes at 9, 10, 19 and 20 sit on both sides of each edge.
    const GfxRect column = {10, 0, 20, 64};
    dev->clear(1, &column, GFX_CLEAR_TARGET, 0xFF000000, 1.0f, 0);
    dev->present(nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(window_pixel(5, 5), 0xFFC08040u) << "rounded to the nearest step";
    EXPECT_EQ(window_pixel(9, 5), 0xFFC08040u);
    EXPECT_EQ(window_pixel(10, 5), 0xFFFFFFFFu) << "black through the ramp";
    EXPECT_EQ(window_pixel(19, 5), 0xFFFFFFFFu);
    EXPECT_EQ(window_pixel(20, 5), 0xFFC08040u);

    // Each channel through its own ramp; the frame's top rows at the window's top.
    for (int i = 0; i < 256; i++) {
        ramp.red[i] = (uint16_t)((255 - i) * 257);
        ramp.green[i] = (uint16_t)(i * 257);
        ramp.blue[i] = 0;
    }
    dev->set_gamma_ramp(0, 0, &ramp);
    dev->clear(0, nullptr, GFX_CLEAR_TARGET, 0xFF4080C0, 1.0f, 0);
    // Rows 0 to 3 of the frame are rows 31 to 28 in window_pixel's count from the bottom, so 27
    // and 28 straddle the boundary.
    const GfxRect top = {0, 0, 32, 4};
    dev->clear(1, &top, GFX_CLEAR_TARGET, 0xFF000000, 1.0f, 0);
    dev->present(nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(window_pixel(5, 5), 0xFFBF8000u) << "red inverted, green as it is, blue none";
    EXPECT_EQ(window_pixel(5, 27), 0xFFBF8000u);
    EXPECT_EQ(window_pixel(5, 28), 0xFFFF0000u) << "the frame's top rows, black through the ramps";
    EXPECT_EQ(window_pixel(5, 31), 0xFFFF0000u);
}
} // namespace

namespace {
// A texel written through a lock in the game's byte layout of each format comes back as the
// colour the game means.
TEST_F(GfxDeviceTest, TextureFormatsKeepTheGamesByteLayout) {
    // Texels are stored low byte first. For A8R8G8B8 the bytes 20 40 FF 80 are blue, green, red,
    // alpha and read as 0x80FF4020. For R5G6B5 the bytes 00 F8 form 0xF800, where only the five
    // red bits are set. A format without alpha reads as opaque, and one without colour reads as
    // black.
    struct Case {
        uint32_t format;
        std::vector<uint8_t> bytes; // one texel as stored
        uint32_t expected;          // 0xAARRGGBB
    } cases[] = {
        {GFX_FMT_A8R8G8B8, {0x20, 0x40, 0xFF, 0x80}, 0x80FF4020},
        {GFX_FMT_X8R8G8B8, {0x20, 0x40, 0xFF, 0x00}, 0xFFFF4020},
        {GFX_FMT_A8, {0x80}, 0x80000000},
        {GFX_FMT_L8, {0x40}, 0xFF404040},
        {GFX_FMT_A8L8, {0x40, 0x80}, 0x80404040},
        {GFX_FMT_R5G6B5, {0x00, 0xF8}, 0xFFFF0000},
        {GFX_FMT_A1R5G5B5, {0x1F, 0x80}, 0xFF0000FF},
        {GFX_FMT_A4R4G4B4, {0xF0, 0xF0}, 0xFF00FF00},
    };
    GfxTexture* target = nullptr;
    ASSERT_EQ(
        dev->create_texture(4, 4, 1, GFX_USAGE_RENDERTARGET, GFX_FMT_A8R8G8B8, GFX_POOL_DEFAULT, &target),
        GFX_OK);
    GfxSurface* ts = nullptr;
    target->get_surface_level(0, &ts);
    dev->set_render_target(0, ts);
    // The quads share one depth and nothing is cleared between formats, so the depth surface is
    // taken away and cannot reject a later one.
    dev->set_depth_stencil_surface(nullptr);
    dev->set_render_state(GFX_RS_LIGHTING, 0);
    dev->set_render_state(GFX_RS_CULLMODE, GFX_CULL_NONE);
    dev->set_texture_stage_state(0, GFX_TSS_COLOROP, GFX_TOP_SELECTARG1);
    dev->set_texture_stage_state(0, GFX_TSS_COLORARG1, GFX_TA_TEXTURE);
    // Alpha must come from the texture as well, or the formats that carry it could not be checked.
    dev->set_texture_stage_state(0, GFX_TSS_ALPHAOP, GFX_TOP_SELECTARG1);
    dev->set_texture_stage_state(0, GFX_TSS_ALPHAARG1, GFX_TA_TEXTURE);
    for (const Case& c : cases) {
        GfxTexture* t = nullptr;
        ASSERT_EQ(dev->create_texture(1, 1, 1, 0, c.format, GFX_POOL_MANAGED, &t), GFX_OK) << c.format;
        GfxLockedRect lr;
        t->lock_rect(0, &lr, nullptr, 0);
        std::memcpy(lr.bits, c.bytes.data(), c.bytes.size());
        t->unlock_rect(0);
        dev->set_texture(0, t);
        quad(0, 0, 4, 4, 0xFFFFFFFF);
        const uint32_t got = w.pixel(1, 1, ts);
        // Compares channel by channel, alpha first, with one step of tolerance for the conversion
        // between channel widths.
        for (int shift : {24, 16, 8, 0})
            EXPECT_NEAR((int)((got >> shift) & 0xFF), (int)((c.expected >> shift) & 0xFF), 1)
                << "format " << c.format << std::hex << " got " << got;
        dev->set_texture(0, nullptr);
        t->release();
    }
    ts->release();
    target->release();
}
} // namespace

namespace {
// A back buffer read returns the frame last drawn into it, however the frames before it went
// to the window: the window here is smaller than the back buffer, so that each present
// scales the frame and blackens the window's borders first. A frame that only clears (an
// empty view), or draws elsewhere after its clear, is read as that clear, not as the frame
// before it; with and without a gamma ramp. The reads race the driver's rendering threads,
// so each case runs for many frames.
TEST(GfxDeviceFrames, ABackBufferReadShowsTheLastFrameDrawnAfterAScaledPresent) {
    GfxTestWindow w;
    ASSERT_TRUE(w.open(1024, 768));
    // The back buffer keeps its 1024 by 768 size. The pixel probed later, (1000, 700), lies
    // outside these window dimensions, so only the back buffer can supply it.
    SDL_SetWindowSize(w.window, 921, 690);
    GfxDevice* dev = w.device;
    GfxTexture* elsewhere = nullptr;
    ASSERT_EQ(dev->create_texture(64, 64, 1, GFX_USAGE_RENDERTARGET, GFX_FMT_X8R8G8B8, GFX_POOL_DEFAULT, &elsewhere),
              GFX_OK);
    GfxSurface* back = nullptr;
    ASSERT_EQ(dev->get_back_buffer(0, 0, &back), GFX_OK);
    dev->set_render_state(GFX_RS_LIGHTING, 0);
    dev->set_render_state(GFX_RS_CULLMODE, GFX_CULL_NONE);
    dev->set_texture_stage_state(0, GFX_TSS_COLOROP, GFX_TOP_SELECTARG1);
    dev->set_texture_stage_state(0, GFX_TSS_COLORARG1, GFX_TA_DIFFUSE);
    // Draws the same quad eight times over, which gives the renderer more to finish before a read
    // may return. A read that did not wait would have more chance to show an older frame.
    auto cover = [&](float width, float height, uint32_t colour) {
        ScreenVertex v[4] = {{0, 0, 0.5f, 1, colour, 0, 0},
                             {width, 0, 0.5f, 1, colour, 1, 0},
                             {0, height, 0.5f, 1, colour, 0, 1},
                             {width, height, 0.5f, 1, colour, 1, 1}};
        dev->set_fvf(SCREEN_FVF);
        for (int layer = 0; layer < 8; layer++)
            dev->draw_primitive_up(GFX_PT_TRIANGLESTRIP, 2, v, sizeof(ScreenVertex));
    };
    // The first ramp lifts each value by ten steps (2570 = 10 * 257) and stops at the maximum,
    // reached from 245 up. Ramps act on what the window shows, so the colours expected from the
    // back buffer are the same with either.
    GfxGammaRamp brighter, identity;
    for (int i = 0; i < 256; i++) {
        brighter.red[i] = brighter.green[i] = brighter.blue[i] = (uint16_t)std::min(65535, i * 257 + 2570);
        identity.red[i] = identity.green[i] = identity.blue[i] = (uint16_t)(i * 257);
    }

    for (bool ramp : {true, false}) {
        dev->set_gamma_ramp(0, 0, ramp ? &brighter : &identity);
        int stale_drawn = 0, stale_cleared = 0, stale_elsewhere = 0;
        for (int frame = 0; frame < 20; frame++) {
            // Red grows from 20 in frame 0 to 210 in frame 19, which stays within its byte. Each
            // frame thus differs from the one before, and the fixed blue of 0x40 sets it apart
            // from the black clears.
            const uint32_t colour = 0xFF000040u | (uint32_t)(frame * 10 + 20) << 16;
            dev->clear(0, nullptr, GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
            cover(1024, 768, colour);
            dev->present(nullptr, nullptr, nullptr, nullptr);
            // Mismatches are counted instead of asserted, so one run reports how many of the
            // twenty frames were stale for each ramp and case.
            stale_drawn += (w.pixel(1000, 700) & 0xFFFFFF) != (colour & 0xFFFFFF);

            // The empty view: a clear and a present with no draw between them. The read must give
            // black, not the colour covered above.
            dev->clear(0, nullptr, GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
            dev->present(nullptr, nullptr, nullptr, nullptr);
            stale_cleared += (w.pixel(1000, 700) & 0xFFFFFF) != 0;

            // Puts a coloured frame in the window first, so that a stale read would be visible.
            // The clear that follows has no draw of its own on the back buffer, because the next
            // cover goes to the other target. The read after switching back must still find the
            // clear's black.
            cover(1024, 768, colour);
            dev->present(nullptr, nullptr, nullptr, nullptr);
            dev->clear(0, nullptr, GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
            dev->set_render_target(0, elsewhere->level_surface(0, 0));
            cover(64, 64, colour);
            dev->set_render_target(0, back);
            stale_elsewhere += (w.pixel(1000, 700) & 0xFFFFFF) != 0;
        }
        EXPECT_EQ(stale_drawn, 0) << (ramp ? "through a ramp" : "copied");
        EXPECT_EQ(stale_cleared, 0) << (ramp ? "through a ramp" : "copied");
        EXPECT_EQ(stale_elsewhere, 0) << (ramp ? "through a ramp" : "copied");
    }
    back->release();
    elsewhere->release();
    w.close();
}
} // namespace
