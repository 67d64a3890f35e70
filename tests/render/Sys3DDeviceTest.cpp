// The device layer on our device, offscreen: start-up and the capability set, the state
// cache against the device's own count of state calls, a forced reset, and draws through
// the material words read back as pixels.
#include "core/FileTestDir.h"
#include "platform/MessageBox.h"
#include "platform/gfx/GfxBuffer.h"
#include "platform/gfx/GfxCapabilities.h"
#include "platform/gfx/GfxDevice.h"
#include "platform/gfx/GfxSurface.h"
#include "platform/gfx/GfxTexture.h"
#include "render/Fog.h"
#include "render/TexStageAnim.h"
#include "render/UvCurveLinear.h"
#include "render/Sys3D.h"
#include "render/VertexFormat.h"
#include "render/VideoConfig.h"
#include "shell/DisplayMode.h"
#include "shell/Sys.h"
#include "shell/SysEn.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>

namespace {

// The device, window and folder are made once for the whole suite, so states left by one test are
// still there in the next. Tests that rely on particular states set them first, and several go
// back to the defaults at the end.
class Sys3DDevice : public ::testing::Test {
protected:
    static SDL_Window* window;
    // The scratch folder is the working directory while the suite runs, so files written into it
    // are found by relative paths.
    static FileTestDir* folder;
    static std::filesystem::path old_cwd;

    static void SetUpTestSuite() {
        folder = new FileTestDir();
        old_cwd = std::filesystem::current_path();
        std::filesystem::current_path(folder->dir);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
        // The window is hidden but must allow OpenGL and be handed to the platform layer before
        // sys3d.init. A window without OpenGL makes init fail, as the start-up failure test below
        // shows.
        window = SDL_CreateWindow("sys3d test", 0, 0, 64, 48, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr);
        platform_set_main_window(window);
        video_config.set_defaults();
        video_config.windowed = 1;
        ASSERT_EQ(sys3d.init(), 1);
    }
    // Undoes the set-up from the device outwards: the device goes before the window it draws to,
    // and the working directory moves back before the folder object is deleted.
    static void TearDownTestSuite() {
        sys3d.shutdown();
        platform_set_main_window(nullptr);
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        std::filesystem::current_path(old_cwd);
        delete folder;
    }

    GfxDevice* dev() { return sys3d.device; }

    // Locks a single pixel, so lr.bits points straight at it and the pitch plays no part. A failed
    // lock, for instance outside the surface, returns 0xDEADBEEF, which then shows in the colour
    // check.
    uint32_t pixel(int x, int y) {
        GfxLockedRect lr;
        GfxRect r = {x, y, x + 1, y + 1};
        uint32_t v = 0xDEADBEEF;
        if (sys3d.back_buffer->lock_rect(&lr, &r, GFX_LOCK_READONLY) == GFX_OK) {
            std::memcpy(&v, lr.bits, 4);
            sys3d.back_buffer->unlock_rect();
        }
        return v;
    }

    void clear(uint32_t colour) {
        // Depth goes to 1 and stencil to 0 along with the colour, so nothing left by an earlier
        // draw can hide the next one.
        dev()->clear(0, nullptr, GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER | GFX_CLEAR_STENCIL, colour, 1.0f, 0);
    }

    // The words of one material, committed as a draw would.
    void material(int32_t blend, int32_t stage, uint32_t flags, uint32_t factor, int32_t lighting = 0x0002) {
        // The setters record what is wanted and commit_states brings the device in line with it,
        // so the commit has to come last and before the draw.
        sys3d.set_blend_mode(blend);
        sys3d.set_stage_mode(stage);
        sys3d.set_filter_mode(0);
        sys3d.set_material_flags(flags);
        sys3d.set_texture_factor(factor);
        sys3d.set_lighting_mode(lighting);
        sys3d.set_render_pass(0);
        sys3d.commit_states();
    }

    // A screen quad of vertex format 0 from (x1, y1) to (x2, y2).
    void screen_quad(float x1, float y1, float x2, float y2, uint32_t colour) {
        // Any depth within 0 to 1 passes against the cleared depth of 1.
        const float z = 0.5f;
        // The layout has to match vertex format 0: four position floats, the colour and one pair
        // of texture coordinates, 28 bytes in all. The stride of the draw is taken from this
        // struct.
        struct V {
            float x, y, z, rhw;
            uint32_t c;
            float u, v;
        } v[4] = {{x1, y1, z, 1, colour, 0, 0},
                  {x2, y1, z, 1, colour, 1, 0},
                  {x1, y2, z, 1, colour, 0, 1},
                  {x2, y2, z, 1, colour, 1, 1}};
        sys3d.set_vertex_format(0);
        dev()->set_fvf(vertex_format_info(0)->fvf);
        // An ASSERT in a helper leaves only the helper; the test that called it goes on with its
        // pixel checks.
        ASSERT_EQ(dev()->draw_primitive_up(GFX_PT_TRIANGLESTRIP, 2, v, sizeof v[0]), GFX_OK);
    }

    // A 2 x 1 texture: left texel, right texel.
    GfxTexture* texture(uint32_t left, uint32_t right) {
        // The caller owns the reference and releases it, after unbinding the texture from its
        // stage.
        GfxTexture* t = nullptr;
        EXPECT_EQ(dev()->create_texture(2, 1, 1, 0, GFX_FMT_A8R8G8B8, GFX_POOL_MANAGED, &t), GFX_OK);
        GfxLockedRect lr;
        t->lock_rect(0, &lr, nullptr, 0);
        // There is a single row, so the pitch isn't needed.
        static_cast<uint32_t*>(lr.bits)[0] = left;
        static_cast<uint32_t*>(lr.bits)[1] = right;
        t->unlock_rect(0);
        return t;
    }
};

SDL_Window* Sys3DDevice::window = nullptr;
FileTestDir* Sys3DDevice::folder = nullptr;
std::filesystem::path Sys3DDevice::old_cwd;

// Compares channel by channel and ignores alpha. The tolerance takes up rounding in the blend
// arithmetic: 200 * 128 / 255 is 100.4, and both 100 and 101 pass. The full value is printed in
// hex with each failure.
void expect_colour(uint32_t got, int r, int g, int b, const char* what, int tolerance = 2) {
    EXPECT_NEAR((int)((got >> 16) & 0xFF), r, tolerance) << what << std::hex << " got " << got;
    EXPECT_NEAR((int)((got >> 8) & 0xFF), g, tolerance) << what << std::hex << " got " << got;
    EXPECT_NEAR((int)(got & 0xFF), b, tolerance) << what << std::hex << " got " << got;
}

GfxMatrix identity() {
    GfxMatrix m = {};
    m.m[0][0] = m.m[1][1] = m.m[2][2] = m.m[3][3] = 1.0f;
    return m;
}

TEST_F(Sys3DDevice, StartsWithTheCapabilitySetOfOurDevice) {
    // A finished init leaves state 3. The failure tests below show the other values: 2 after a
    // refused start and 0 after shutdown.
    EXPECT_EQ(sys3d.state, 3);
    EXPECT_EQ(sys3d.initialised, 1);
    EXPECT_EQ(sys3d.vertex_processing, 2);
    EXPECT_EQ(sys3d.vs_major, 2);
    EXPECT_EQ(sys3d.ps_major, 2);
    EXPECT_EQ(sys3d.vs_usable, 1);
    EXPECT_EQ(sys3d.vs_dot3_usable, 1);
    EXPECT_EQ(sys3d.hw_skinning, 1);
    EXPECT_EQ(sys3d.has_addsigned_2, 1);
    EXPECT_EQ(sys3d.has_addsigned_4, 1);
    EXPECT_EQ(sys3d.has_bump_env, 1);
    EXPECT_EQ(sys3d.has_cube_maps, 1);
    EXPECT_EQ(sys3d.has_vs11_ps14, 1);
    EXPECT_EQ(sys3d.has_g16r16_target, 1);
    EXPECT_EQ(sys3d.has_d24x8_target, 1);
    EXPECT_EQ(sys3d.has_ps20, 1);
    EXPECT_EQ(sys3d.has_ps20_4tex, 1);
    EXPECT_EQ(sys3d.hdr_supported, 1);
    EXPECT_EQ(sys3d.depth_format, (int32_t)GFX_FMT_D24S8);
    EXPECT_EQ(sys3d.stencil_bits, 8);
    EXPECT_EQ(sys3d.clip_planes, 6);
    EXPECT_EQ(sys3d.vb_usage, (uint32_t)(GFX_USAGE_WRITEONLY | GFX_USAGE_DYNAMIC));
    EXPECT_NE(sys3d.vs_manager, nullptr);
    EXPECT_NE(sys3d.ps_manager, nullptr);
    EXPECT_EQ(model_load_cap, 1000.0f);
    // The mode fits the display-mode table and is selected.
    EXPECT_EQ(cur_display_mode.width, (int32_t)sys3d.present_params.back_buffer_width);
    // Ten dynamic vertex buffers of 12288 vertices and one of 16384 indices.
    for (int f = 0; f < 10; f++) {
        ASSERT_NE(sys3d.dynamic_vb[f], nullptr);
        GfxBufferDesc d;
        sys3d.dynamic_vb[f]->get_desc(&d);
        // The stride differs between formats while the vertex count doesn't, so each buffer has
        // its own size in bytes.
        EXPECT_EQ(d.size, vertex_format_info(f)->stride * 12288u) << f;
    }
    GfxBufferDesc d;
    sys3d.dynamic_ib->get_desc(&d);
    // 16384 indices of two bytes each.
    EXPECT_EQ(d.size, 32768u);
    EXPECT_EQ(d.format, (uint32_t)GFX_FMT_INDEX16);
    EXPECT_EQ(sys3d.stream_format, 127);

    // What the options read of the device, in its record.
    const GfxCapabilities& c = device_capabilities;
    // Versions are packed as major times ten plus minor, so 2.0 is recorded as 20.
    EXPECT_EQ(c.pixel_shader, sys3d.ps_major * 10 + sys3d.ps_minor);
    EXPECT_EQ(c.vertex_shader, sys3d.vs_major * 10 + sys3d.vs_minor);
    EXPECT_EQ(c.max_anisotropy, sys3d.caps.max_anisotropy);
    EXPECT_EQ(c.texture_filter_caps, sys3d.caps.texture_filter_caps);
    EXPECT_EQ(c.max_simultaneous_textures, sys3d.caps.max_simultaneous_textures);
    EXPECT_EQ(c.multisample_levels, sys3d.ms_levels);
    EXPECT_EQ(c.hdr, sys3d.hdr_supported);
    // The name is compared with what OpenGL itself reports, which needs the device's context to be
    // current. A part of the string is enough, so the record may hold more than the renderer.
    EXPECT_NE(c.adapter.find(reinterpret_cast<const char*>(glGetString(GL_RENDERER))), std::string::npos);
    EXPECT_GT(c.memory.system_mib, 0);
    EXPECT_GT(gfx_video_memory_mib(c.memory), 0);
}

TEST_F(Sys3DDevice, OnlyChangesReachTheDevice) {
    // Counting starts here, so each pair of equal requests below must show up as one call.
    dev()->reset_counters();
    sys3d.set_alpha_func(GFX_CMP_LESS);
    sys3d.set_alpha_func(GFX_CMP_LESS);
    sys3d.set_color_op(3, GFX_TOP_ADD);
    sys3d.set_color_op(3, GFX_TOP_ADD);
    sys3d.set_address_u(2, GFX_TADDRESS_MIRROR);
    sys3d.set_address_u(2, GFX_TADDRESS_MIRROR);
    EXPECT_EQ(dev()->counters().render_state_calls, 1u);
    EXPECT_EQ(dev()->counters().stage_state_calls, 1u);
    EXPECT_EQ(dev()->counters().sampler_state_calls, 1u);

    // Two commits with no request between them: the second forwards nothing.
    material(3, 1, 0, 0xFFFFFFFF);
    // Cleared after the first commit, so that only the second is counted.
    dev()->reset_counters();
    sys3d.commit_states();
    EXPECT_EQ(dev()->counters().render_state_calls, 0u);
    EXPECT_EQ(dev()->counters().stage_state_calls, 0u);
    EXPECT_EQ(dev()->counters().sampler_state_calls, 0u);

    // After forgetting, the same value goes out again; the unknown value itself never does,
    // and the filters count as known.
    sys3d.forget_states();
    dev()->reset_counters();
    sys3d.set_alpha_func(GFX_CMP_LESS);
    // 0xFFFFFFFF is also the mark for an unknown cache entry. Right after forgetting, this colour
    // compares equal to what the cache holds and isn't sent, so the single render state call
    // counted below is the alpha function.
    sys3d.set_fog_color(0xFFFFFFFF);
    sys3d.set_stage_cached(5, SC_MAXANISOTROPY, 1);
    EXPECT_EQ(dev()->counters().render_state_calls, 1u);
    EXPECT_EQ(dev()->counters().sampler_state_calls, 0u);
    // The cache and the device are shared with the tests that follow, so the forgotten states are
    // filled in again.
    sys3d.set_default_states();
}

TEST_F(Sys3DDevice, StageAnimationMovesTheTextureTransform) {
    // The curve runs from 0 to 1 in 1000 ms. There is no second curve for v, so that offset stays
    // 0.
    UvCurveLinear u(0.0f, 0.0f, 1.0f, 1000);
    TexStageAnim anim(&u, nullptr);
    // 1250 modulo 1000 is 250, and 250 / 1000 gives the offset of 0.25 checked below.
    sys.game_time_ms = 1250; // 250 ms into the second loop of a 1000 ms curve
    dev()->reset_counters();
    anim.apply(1, 0);
    anim.apply(1, 0);
    // Addressing and flags change once, the transform is set each time.
    EXPECT_EQ(dev()->counters().stage_state_calls, 1u);
    EXPECT_EQ(dev()->counters().transform_calls, 2u);
    GfxMatrix m;
    ASSERT_EQ(dev()->get_transform(GFX_TS_TEXTURE0 + 1, &m), GFX_OK);
    // With two texture coordinates the translation sits in the third row of the matrix, u in
    // column 0 and v in column 1.
    EXPECT_NEAR(m.m[2][0], 0.25f, 1e-5f);
    EXPECT_FLOAT_EQ(m.m[2][1], 0.0f);
    EXPECT_EQ(sys3d.stage_cache[1][SC_TEXTURETRANSFORMFLAGS], uint32_t(GFX_TTFF_COUNT2));

    dev()->reset_counters();
    // The stage is used as an index, so both ends are tried: 8 is one past the last stage and -1
    // is below the first.
    anim.apply(8, 0); // outside the eight stages: nothing
    anim.apply(-1, 0);
    EXPECT_EQ(dev()->counters().transform_calls, 0u);

    // A reset switches the transform flags off and also clears the offset, so nothing carries over
    // if the flags are enabled later.
    anim.reset(1);
    EXPECT_EQ(sys3d.stage_cache[1][SC_TEXTURETRANSFORMFLAGS], uint32_t(GFX_TTFF_DISABLE));
    ASSERT_EQ(dev()->get_transform(GFX_TS_TEXTURE0 + 1, &m), GFX_OK);
    EXPECT_FLOAT_EQ(m.m[2][0], 0.0f);
    // The game time is global and would otherwise stay at 1250 for later tests.
    sys.game_time_ms = 0;
    sys3d.set_default_states();
}

TEST_F(Sys3DDevice, AForcedResetReplaysTheKnownStates) {
    material(1, 1, 0, 0xFFFFFFFF);
    // Forgetting first and then setting the defaults leaves a known set: the defaults plus the
    // three states below. States outside it, such as the fog start, are unknown at the time of the
    // loss.
    sys3d.forget_states();
    sys3d.set_default_states();
    sys3d.set_fog_color(0xFF336699);
    sys3d.set_color_op(2, GFX_TOP_ADD);
    sys3d.set_address_v(1, GFX_TADDRESS_CLAMP);
    // This is a copy, since the reset changes the record itself.
    const MaterialRecord before = sys3d.current;

    // check_device reports 1 while the device is lost and 0 once the reset has brought it back.
    dev()->simulate_device_loss();
    EXPECT_EQ(sys3d.check_device(), 1);
    dev()->reset_counters();
    sys3d.reset();
    EXPECT_EQ(sys3d.check_device(), 0);
    EXPECT_EQ(dev()->counters().resets, 1u);

    // The values are read from the device and not from the cache, because the cache would still
    // hold them even if nothing had been replayed.
    uint32_t v = 0;
    dev()->get_render_state(GFX_RS_FOGCOLOR, &v);
    EXPECT_EQ(v, 0xFF336699u);
    dev()->get_texture_stage_state(2, GFX_TSS_COLOROP, &v);
    EXPECT_EQ(v, (uint32_t)GFX_TOP_ADD);
    dev()->get_sampler_state(1, GFX_SAMP_ADDRESSV, &v);
    EXPECT_EQ(v, (uint32_t)GFX_TADDRESS_CLAMP);
    // A state never set before the loss stays unknown and keeps the device's default.
    EXPECT_EQ(sys3d.render_cache[RC_FOGSTART], STATE_UNKNOWN);
    dev()->get_render_state(GFX_RS_FOGSTART, &v);
    // Float states travel as the bits of the float in a 32-bit word, so the expected value is
    // converted the same way.
    EXPECT_EQ(v, gfx_float_bits(0.0f));
    // The material is requested again, so the next commit applies all of it.
    EXPECT_EQ(sys3d.current.blend_mode, 242);
    EXPECT_EQ(sys3d.requested.blend_mode, before.blend_mode);
    EXPECT_EQ(sys3d.requested.stage_mode, before.stage_mode);
    EXPECT_EQ(sys3d.dirty, 1);
    // The reset has to leave the frame surface and the dynamic buffers in place again, ready for
    // the next draw.
    EXPECT_NE(sys3d.back_buffer, nullptr);
    EXPECT_NE(sys3d.dynamic_vb[1], nullptr);
    sys3d.commit_states();
    dev()->get_render_state(GFX_RS_ALPHATESTENABLE, &v);
    EXPECT_EQ(v, 1u) << "blend mode 1 is applied again";
}

// Each case: background, material words, quad colour, texture; expected pixel.
TEST_F(Sys3DDevice, MaterialWordsDrawTheExpectedPixels) {
    // Both texels are the same, so texture coordinates and filtering can't affect the expected
    // colours.
    GfxTexture* tex = texture(0xFFC86432, 0xFFC86432); // (200, 100, 50)
    struct Case {
        const char* what;
        int32_t blend, stage;
        uint32_t flags, factor, background, colour;
        int r, g, b;
    } cases[] = {
        {"plain: the vertex colour", 0, 0, 0, 0xFFFFFFFF, 0xFF000000, 0xFF123456, 0x12, 0x34, 0x56},
        {"modulate: texture times colour", 0, 1, 0, 0xFFFFFFFF, 0xFF000000, 0xFF80FFFF, 100, 100, 50},
        {"add: one and one", 6, 0, 0, 0xFFFFFFFF, 0xFF323232, 0xFF640000, 150, 50, 50},
        {"alpha blend: half the red over blue", 3, 0, 0, 0xFFFFFFFF, 0xFF0000FF, 0x80FF0000, 128, 0, 127},
        {"tint: texture times colour times factor", 0, 1, 0x80, 0xFF808080, 0xFF000000, 0xFFFFFFFF, 100, 50,
         25},
    };
    for (const Case& c : cases) {
        // Each case starts from its own background, because the blended results depend on it.
        clear(c.background);
        material(c.blend, c.stage, c.flags, c.factor);
        sys3d.bind_texture(0, tex);
        screen_quad(8, 8, 40, 40, c.colour);
        expect_colour(pixel(24, 24), c.r, c.g, c.b, c.what);
        // The second probe lies outside the quad, which ends at 40, and must still show the
        // background. Row 60 also lies below the 48 rows of the hidden window, so the back buffer
        // has to be larger than that window.
        expect_colour(pixel(60, 60), (c.background >> 16) & 0xFF, (c.background >> 8) & 0xFF,
                      c.background & 0xFF, "outside");
    }
    // The stage lets go of the texture before the test's reference is released.
    sys3d.bind_texture(0, nullptr);
    tex->release();
}

TEST_F(Sys3DDevice, AlphaTestDropsTexelsBelowTheReference) {
    GfxTexture* tex = texture(0x64FF0000, 0xC8FF0000); // alpha 100 on the left, 200 on the right
    clear(0xFF0000FF);
    material(1, 1, 0, 0xFFFFFFFF); // blend mode 1 tests alpha; the lighting word's reference is 128
    sys3d.bind_texture(0, tex);
    // The two texels are stretched over 64 pixels and meet at column 32. The probes at 8 and 56
    // keep well away from that border.
    screen_quad(0, 0, 64, 16, 0xFFFFFFFF);
    expect_colour(pixel(8, 8), 0, 0, 255, "alpha 100 is dropped");
    expect_colour(pixel(56, 8), 255, 0, 0, "alpha 200 is drawn");
    sys3d.bind_texture(0, nullptr);
    tex->release();
}

// A square at depth 2 seen through a 90-degree view, in vertex format `format`.
struct MeshVertex {
    // The fields follow vertex format 1: position, normal, colour and one pair of texture
    // coordinates, 36 bytes. Their order and size must agree with the format's fvf, since the
    // draws pass this struct directly.
    float x, y, z, nx, ny, nz;
    uint32_t colour;
    float u, v;
};

// A left-handed projection looking along +z, where w becomes the depth. At depth 2 the view
// reaches from -2 to 2, so a square from -1 to 1 covers its middle half. Depth 1 maps to 0 and
// depth 100 to 1; depth 2 gives (200 - 100) / 99 / 2, about 0.505. The aspect ratio is left out,
// so both axes span 90 degrees.
void set_view_at_origin(GfxDevice* d) {
    GfxMatrix proj = {};
    const float zn = 1.0f, zf = 100.0f;
    proj.m[0][0] = 1.0f;
    proj.m[1][1] = 1.0f;
    proj.m[2][2] = zf / (zf - zn);
    proj.m[2][3] = 1.0f;
    proj.m[3][2] = -zn * zf / (zf - zn);
    GfxMatrix id = identity();
    d->set_transform(GFX_TS_PROJECTION, &proj);
    d->set_transform(GFX_TS_VIEW, &id);
    d->set_transform(GFX_TS_WORLD, &id);
}

TEST_F(Sys3DDevice, OneDirectionalLight) {
    clear(0xFF000000);
    set_view_at_origin(dev());
    material(0, 0, 0, 0xFFFFFFFF); // blend mode 0 lights; stage mode 0 shows the lit colour
    GfxLight l = {};
    l.type = GFX_LIGHT_DIRECTIONAL;
    l.diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
    // The light travels away from the viewer, so a normal of (0, 0, -1) faces it fully.
    l.direction = {0.0f, 0.0f, 1.0f};
    const int32_t index = sys3d.alloc_light_index();
    // Index 0 is expected because no light is in use, so a test that leaves a slot taken would
    // break this one.
    ASSERT_EQ(index, 0);
    dev()->set_light(index, &l);
    dev()->light_enable(index, 1);
    // Facing the light fully on the left, at 60 degrees on the right.
    const float c60 = 0.5f, s60 = 0.8660254f;
    MeshVertex left[4] = {{-1, 1, 2, 0, 0, -1, 0xFF80FF40, 0, 0},
                          {0, 1, 2, 0, 0, -1, 0xFF80FF40, 0, 0},
                          {-1, -1, 2, 0, 0, -1, 0xFF80FF40, 0, 0},
                          {0, -1, 2, 0, 0, -1, 0xFF80FF40, 0, 0}};
    MeshVertex right[4];
    for (int i = 0; i < 4; i++) {
        right[i] = left[i];
        right[i].x += 1;
        // The normal (0.866, 0, -0.5) has unit length and makes a cosine of 0.5 with the light, so
        // half of the vertex colour remains.
        right[i].nx = s60;
        right[i].nz = -c60;
    }
    sys3d.set_vertex_format(1);
    dev()->set_fvf(vertex_format_info(1)->fvf);
    dev()->draw_primitive_up(GFX_PT_TRIANGLESTRIP, 2, left, sizeof(MeshVertex));
    dev()->draw_primitive_up(GFX_PT_TRIANGLESTRIP, 2, right, sizeof(MeshVertex));
    GfxSurfaceDesc bd = sys3d.back_buffer->description();
    // At depth 2 the left square covers 2/8 to 4/8 of the width and the right one 4/8 to 6/8, so
    // their middles are at 3/8 and 5/8.
    const int cy = (int)bd.height / 2, e = (int)bd.width / 8;
    expect_colour(pixel(3 * e, cy), 128, 255, 64, "facing the light");
    expect_colour(pixel(5 * e, cy), 64, 128, 32, "at sixty degrees");
    dev()->light_enable(index, 0);
    // Frees the slot for the next alloc_light_index; switching the light off on the device doesn't
    // do that by itself.
    sys3d.light_used[index] = nullptr;
}

TEST_F(Sys3DDevice, LinearFogThroughTheFogObject) {
    clear(0xFF000000);
    set_view_at_origin(dev());
    material(14, 0, 0x2, 0xFFFFFFFF); // unlit, fogged
    Fog fog;
    fog.init();
    // Fog is red and the square blue, so the two channels show directly how much of each is in the
    // pixel.
    fog.set_fog(0xFFFF0000, 1.0f, 3.0f);
    fog.apply(Fog::METHOD_FIXED, -1, 0, 0, 0);
    EXPECT_EQ(fog.fog_on, 1);
    EXPECT_EQ(sys3d.render_cache[RC_FOGVERTEXMODE], (uint32_t)GFX_FOG_LINEAR);
    // Unlit vertices at depth 2 between fog start 1 and end 3. The device fogs by range, so
    // the corners at (+-1, +-1, 2) are sqrt(6) away: (3 - sqrt(6)) / 2 of their colour stays.
    struct V {
        float x, y, z;
        uint32_t c;
        float u, v;
    } q[4] = {{-1, 1, 2, 0xFF0000FF, 0, 0},
              {1, 1, 2, 0xFF0000FF, 0, 0},
              {-1, -1, 2, 0xFF0000FF, 0, 0},
              {1, -1, 2, 0xFF0000FF, 0, 0}};
    sys3d.set_vertex_format(4);
    dev()->set_fvf(vertex_format_info(4)->fvf);
    dev()->draw_primitive_up(GFX_PT_TRIANGLESTRIP, 2, q, sizeof q[0]);
    GfxSurfaceDesc bd = sys3d.back_buffer->description();
    // This is about 0.275, so the pixel should be near red 185 and blue 70. Fog is worked out at
    // the corners and interpolated, so the middle gets the corner value although it is nearer. Fog
    // by plain depth would keep half and give about 128 and 127.
    const double kept = (3.0 - std::sqrt(6.0)) / 2.0;
    expect_colour(pixel((int)bd.width / 2, (int)bd.height / 2), (int)std::lround(255 * (1 - kept)), 0,
                  (int)std::lround(255 * kept), "fogged by range", 3);
    // Ending the pass must switch fog off again, or later draws on the shared device would be
    // fogged.
    fog.end_pass();
    EXPECT_EQ(sys3d.render_cache[RC_FOGENABLE], 0u);
}

TEST_F(Sys3DDevice, StageModesThatSetTransformsAndTheFactorDirectly) {
    // Offset samples of 1/8 texel steps towards -u. The form also takes the glow pixel shader.
    folder->write_text("SHADER/gloweff.pso",
                       "uniform sampler2D s0;\n"
                       "void ps_main() { o_color = texture(s0, v_tex[0].xy) * ps_c[0]; }\n");
    material(0, 0x3000802, 0, 0xFFFFFFFF);
    // The offsets are 0, -0.125, -0.25 and -0.375 for stages 0 to 3.
    for (int k = 0; k < 4; k++) {
        GfxMatrix m;
        dev()->get_transform(GFX_TS_TEXTURE0 + k, &m);
        EXPECT_FLOAT_EQ(m.m[2][0], -k / 8.0f) << k;
        EXPECT_FLOAT_EQ(m.m[2][1], 0.0f) << k;
    }
    // Mode 10 puts the environment transform on stage 2; under an identity view it is the
    // fixed axis permutation alone.
    GfxMatrix id = identity();
    // The environment transform depends on the view, so the view left by an earlier test has to be
    // replaced before the commit.
    dev()->set_transform(GFX_TS_VIEW, &id);
    material(0, 10, 0, 0xFFFFFFFF);
    GfxMatrix e;
    dev()->get_transform(GFX_TS_TEXTURE0 + 2, &e);
    EXPECT_EQ(e.m[0][2], 1.0f);
    EXPECT_EQ(e.m[1][0], -1.0f);
    EXPECT_EQ(e.m[2][1], 1.0f);
    EXPECT_EQ(e.m[3][3], 1.0f);
    uint32_t v = 0;
    dev()->get_texture_stage_state(1, GFX_TSS_BUMPENVMAT00, &v);
    EXPECT_EQ(v, gfx_float_bits(1.0f)) << "the bump matrix goes to the bump stage";
    // Mode 63 writes the factor to the device and leaves the cache as it was.
    const uint32_t cached = sys3d.render_cache[RC_TEXTUREFACTOR];
    material(0, 63, 0, 0xFFFFFFFF);
    dev()->get_render_state(GFX_RS_TEXTUREFACTOR, &v);
    // The device holds the mode's own factor and not the 0xFFFFFFFF that was requested.
    EXPECT_EQ(v, 0xFF0000FFu);
    EXPECT_EQ(sys3d.render_cache[RC_TEXTUREFACTOR], cached);
    sys3d.set_texture_factor_state(0xFFFFFFFF);
}

TEST_F(Sys3DDevice, PresentsAndCountsTheSwapChain) {
    const uint32_t n = sys3d.get_swap_chain_length();
    EXPECT_EQ(n, 3u);
    // The counter keeps running over the suite, so it is set to a known place in the chain before
    // the presents are counted.
    sys3d.frame_in_chain = 0;
    dev()->reset_counters();
    sys3d.present();
    sys3d.present();
    EXPECT_EQ(sys3d.frame_in_chain, 2u);
    // From position 2 in a chain of 3, one more present reaches position 0, which makes three in
    // all.
    sys3d.present_to_gdi(); // brings the chain round to its first buffer
    EXPECT_EQ(dev()->counters().presents, 3u);
    // Going from 0 back to position 2 takes two presents, hence five in all.
    sys3d.present_from_gdi(); // and back to where it was
    EXPECT_EQ(dev()->counters().presents, 5u);
    EXPECT_EQ(sys3d.frame_in_chain, 2u);
}

} // namespace

namespace {

// Start-up failures show their texts and leave nothing behind.
class Sys3DStartFailure : public ::testing::Test {
protected:
    // Each test opens its own window, since the kind of window is part of what is tested. It stays
    // null if a test ends before opening one.
    SDL_Window* window = nullptr;
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
        // The log of message boxes is shared by the process, so the counts in the tests hold only
        // from this point.
        platform_message_box_reset_log();
        video_config.set_defaults();
        video_config.windowed = 1;
    }
    void TearDown() override {
        // This may be the second shutdown, as a test can call it itself, so shutdown has to accept
        // a device that is already gone.
        sys3d.shutdown();
        platform_set_main_window(nullptr);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        // The tests change the global video settings, which must not reach the tests that run
        // after them.
        video_config.set_defaults();
    }
    void open_window(uint32_t flags) {
        window = SDL_CreateWindow("sys3d failure", 0, 0, 64, 48, flags | SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr);
        platform_set_main_window(window);
    }
};

TEST_F(Sys3DStartFailure, AWindowWithoutGlRefusesTheDevice) {
    // No OpenGL flag is passed, which is what makes the device refuse this window.
    open_window(0);
    EXPECT_EQ(sys3d.init(), 0);
    EXPECT_EQ(platform_message_box_shown_count(), 2); // the device's refusal, then the driver error
    EXPECT_EQ(platform_message_box_last_text(), "sys3de init driver error");
    // A failed init stays in state 2 without a device until shutdown sets it back to 0.
    EXPECT_EQ(sys3d.state, 2);
    EXPECT_EQ(sys3d.device, nullptr);
    sys3d.shutdown();
    EXPECT_EQ(sys3d.state, 0);
}

TEST_F(Sys3DStartFailure, AQualityBeyondTheLevelsResetsTheMultisampling) {
    open_window(SDL_WINDOW_OPENGL);
    video_config.multisample_type = 1;
    // Valid levels run from 0 to one below the count, so 2 is the first value out of range.
    video_config.antialias_level = 2; // the device has two levels: 0 and 1
    EXPECT_EQ(sys3d.init(), 0);
    EXPECT_EQ(platform_message_box_shown_count(), 2);
    // The failed start clears both settings, so another start from the same configuration would
    // ask for no multisampling.
    EXPECT_EQ(video_config.multisample_type, 0);
    EXPECT_EQ(video_config.antialias_level, 0);
    EXPECT_EQ(sys3d.ms_levels, 2u);
    // Level 1 of the same type is fine: four samples.
    sys3d.shutdown();
    platform_message_box_reset_log();
    // Both words are set again because the failed init has just zeroed them.
    video_config.multisample_type = 1;
    video_config.antialias_level = 1;
    ASSERT_EQ(sys3d.init(), 1);
    EXPECT_EQ(platform_message_box_shown_count(), 0);
    EXPECT_EQ(sys3d.ms_type_applied, 1);
    EXPECT_EQ(sys3d.back_buffer->sample_count(), 4u);
    // The multisampled frame reaches the window resolved.
    sys3d.device->clear(0, nullptr, GFX_CLEAR_TARGET, 0xFF208040, 1.0f, 0);
    sys3d.present();
    unsigned char px[4] = {};
    // Framebuffer 0 is the window's own, so this reads what present delivered and not the
    // multisampled back buffer.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    // The whole frame has one colour, so it doesn't matter that OpenGL counts rows from the
    // bottom. The bytes come in the order red, green, blue, alpha, which splits 0x208040 into the
    // three values below.
    glReadPixels(2, 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    EXPECT_EQ(px[0], 0x20);
    EXPECT_EQ(px[1], 0x80);
    EXPECT_EQ(px[2], 0x40);
}

} // namespace
