// Shadow maps: the light camera's extent, the light's textures and the shared depth surface
// by map size, the blur by detail, the view's target restored, a map read back, and a shadowed
// main pass drawn through the vertex and pixel shaders.
#include "mesh/PlaneDrawFixture.h"
#include "support/TestPaths.h"

#include "platform/gfx/GfxSurface.h"
#include "platform/gfx/GfxTexture.h"
#include "render/Light.h"
#include "render/PixelShader.h"
#include "render/PixelShaderManager.h"
#include "render/VgaBuf.h"
#include "render/RenderTargetTexture.h"
#include "render/VertexShaderManager.h"
#include "scene/Sector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <utility>
#include <vector>

TEST(ShadowExtent, WorkedValues) {
    View3D view;
    view.init(); // near 1, far 8193, perspective, field of view factor 1, distance 100
    view.width = view.height = 600;
    const ShadowExtent e = view.shadow_extent(1024);
    EXPECT_NEAR(e.d, 164.84f, 0.01f);
    EXPECT_NEAR(e.d2, 1639.4f, 0.05f);
    EXPECT_NEAR(e.h, 1358.1f, 0.1f);
    EXPECT_NEAR(e.m, 1639.4f, 0.05f);
    EXPECT_NEAR(e.ortho_scale, 1639.4f / 1024, 1e-4f);
    EXPECT_NEAR(e.s, 1474.56f, 0.05f);
    EXPECT_EQ(e.distance, 2500.0f);

    // A camera farther than halfway is brought to halfway first.
    view.camera.distance = 6000;
    EXPECT_FLOAT_EQ(view.shadow_extent(1024).d, 4097.0f);
    // Orthographic: the larger side times the scale.
    view.camera.distance = 100;
    view.camera.projection = 1;
    view.camera.ortho_scale = 2;
    view.width = 800;
    view.height = 600;
    view.far_plane = 16385;
    EXPECT_FLOAT_EQ(view.shadow_extent(1024).h, 1600.0f);
}

namespace {
// Writes the depth seen from the light into the map's first channel.
constexpr const char* MAP_SHADER =
    "void ps_main() { o_color = vec4(gl_FragCoord.z, gl_FragCoord.z, 0.0, 1.0); }\n";
// Four taps of the map, the largest, times the vertex colour.
constexpr const char* BLUR_SHADER = "uniform sampler2D s0, s1, s2, s3;\n"
                                    "void ps_main() {\n"
                                    "    vec4 a = max(texture(s0, v_tex[0].xy), texture(s1, v_tex[1].xy));\n"
                                    "    vec4 b = max(texture(s2, v_tex[2].xy), texture(s3, v_tex[3].xy));\n"
                                    "    o_color = max(a, b) * v_diffuse;\n"
                                    "}\n";

class ShadowMap : public DeviceFixture {
protected:
    Scene scene;
    View3D view;
    Light* sun = nullptr;
    VertexShaderManager* saved_vs = nullptr;
    int32_t saved_detail = 0;
    uint8_t saved_max = 0;

    void SetUp() override {
        DeviceFixture::SetUp();
        saved_detail = game_option.shadow_detail;
        saved_max = game_option.max_shadow_detail;
        game_option.max_shadow_detail = 255;
        game_option.set_shadow_detail(1);
        dir.write_text("SHADER/shadowmf/shmfr.pso", MAP_SHADER);
        dir.write_text("SHADER/shadowmf/shmfr3.pso", MAP_SHADER);
        dir.write_text("SHADER/shadowso.pso", BLUR_SHADER);
        // The plane draws take the fixed vertex pipeline; the pixel shaders are the files above.
        saved_vs = sys3d.vs_manager;
        sys3d.vs_manager = nullptr;
        scene.init();
        view.init();
        view.set_scene(&scene);
        view.set_viewport(&vga_buf, &vga_buf_back, 0, 0, vga_buf.width - 1, vga_buf.height - 1);
        view.shadow_map_size = 256;
        sun = scene.add_light();
        sun->init(Light::DIRECTIONAL);
        sun->heading = 0.3f;
        sun->tilt = 1.2f;
    }

    void TearDown() override {
        scene.reset(nullptr);
        view.deinit();
        sys3d.vs_manager = saved_vs;
        game_option.max_shadow_detail = saved_max;
        game_option.set_shadow_detail(saved_detail);
        DeviceFixture::TearDown();
    }

    // A square facing up, unlit and not culled, in a sector of its own.
    Plane* square(float x0, float y0, float x1, float y1, float z) {
        Sector* sector = scene.add_sector();
        sector->reset({{x0, y0, z - 1}, {x1, y1, z + 1}});
        Plane* p = Plane::make_new();
        p->create(4, 0, 1, 1);
        auto* v = static_cast<VertexLit*>(p->get_vertices(nullptr));
        v[0] = {x0, y0, z, 0, 0, 1, 0xFFFFFFFF, 0, 0};
        v[1] = {x1, y0, z, 0, 0, 1, 0xFFFFFFFF, 0, 0};
        v[2] = {x1, y1, z, 0, 0, 1, 0xFFFFFFFF, 0, 0};
        v[3] = {x0, y1, z, 0, 0, 1, 0xFFFFFFFF, 0, 0};
        p->add_faces(2, Plane::FACE_SPARE);
        p->set_face(0, 0, 0, 1, 2);
        p->set_face(1, 0, 0, 2, 3);
        p->materials[0].pass_kind = 1;
        p->materials[0].lighting_word = 2; // no culling
        p->set_changed(Plane::CHANGED_ALL);
        sector->set_plane(p, {});
        return p;
    }

    // A box of half side `half` from the ground up to `top` about the origin: its top and four
    // sides, untextured and unlit like the squares, in a sector of its own.
    Plane* box(float half, float top) {
        Sector* sector = scene.add_sector();
        sector->reset({{-half, -half, -1}, {half, half, top + 1}});
        Plane* p = Plane::make_new();
        p->create(20, 0, 1, 1);
        auto* v = static_cast<VertexLit*>(p->get_vertices(nullptr));
        const float h = half;
        // Each face's corners counter-clockwise seen from outside, with its normal.
        const float faces[5][4][3] = {{{-h, -h, top}, {h, -h, top}, {h, h, top}, {-h, h, top}},
                                      {{-h, -h, 0}, {h, -h, 0}, {h, -h, top}, {-h, -h, top}},
                                      {{h, -h, 0}, {h, h, 0}, {h, h, top}, {h, -h, top}},
                                      {{h, h, 0}, {-h, h, 0}, {-h, h, top}, {h, h, top}},
                                      {{-h, h, 0}, {-h, -h, 0}, {-h, -h, top}, {-h, h, top}}};
        const float normals[5][3] = {{0, 0, 1}, {0, -1, 0}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}};
        p->add_faces(10, Plane::FACE_SPARE);
        for (int f = 0; f < 5; ++f) {
            for (int k = 0; k < 4; ++k)
                v[4 * f + k] = {faces[f][k][0], faces[f][k][1], faces[f][k][2], normals[f][0], normals[f][1],
                                normals[f][2], 0xFFFFFFFF, 0, 0};
            p->set_face(2 * f, 0, 4 * f, 4 * f + 1, 4 * f + 2);
            p->set_face(2 * f + 1, 0, 4 * f, 4 * f + 2, 4 * f + 3);
        }
        p->materials[0].pass_kind = 1;
        p->materials[0].lighting_word = 2; // no culling
        p->set_changed(Plane::CHANGED_ALL);
        sector->set_plane(p, {});
        return p;
    }

    // A caster on the +x side only: a 200 x 200 square at height 10.
    void caster() { square(100, -100, 300, 100, 10)->shadow_cast_level = 1; }

    // The map's first channel at a texel, 0 to 65535.
    static uint32_t texel(RenderTargetTexture* t, int x, int y) {
        return DeviceFixture::texel(t->base_texture, x, y) & 0xFFFF;
    }

    // Where the light's matrices put a world point in the map (top-left origin).
    void map_position(const D3DVECTOR& p, int* x, int* y) const {
        D3DMATRIX vp;
        matrix_multiply(vp, sun->shadow_view_matrix, sun->shadow_projection);
        const float cx = p.x * vp._11 + p.y * vp._21 + p.z * vp._31 + vp._41;
        const float cy = p.x * vp._12 + p.y * vp._22 + p.z * vp._32 + vp._42;
        const float w = p.x * vp._14 + p.y * vp._24 + p.z * vp._34 + vp._44;
        *x = int((cx / w + 1) / 2 * float(view.shadow_map_size));
        *y = int((1 - cy / w) / 2 * float(view.shadow_map_size));
    }

    // Visits points of the ground square -400..400 (height 0) on a 20-unit grid with their
    // screen pixel and whether they lie in the shadow of a caster of half side `half` about
    // the origin, a flat square at height `top` or (`solid`) a box from the ground up to it.
    // The light is parallel: a point of the caster at height h shades the ground moved by h /
    // top of the offset at which the light sees the top's centre on the ground. Points near a
    // shadow edge (closer than `edge`: the map's texels there, and the blurred map's soft edge)
    // and where the caster covers the ground are skipped. Returns the shadowed and the lit
    // points visited.
    std::pair<int, int> ground_points(float half, float top, bool solid, float edge,
                                      const std::function<void(bool, int, int)>& visit) {
        D3DMATRIX lm;
        matrix_multiply(lm, sun->shadow_view_matrix, sun->shadow_projection);
        const float cx = top * lm._31, cy = top * lm._32;
        const float det = lm._11 * lm._22 - lm._21 * lm._12;
        const float gx = (cx * lm._22 - cy * lm._21) / det, gy = (cy * lm._11 - cx * lm._12) / det;
        EXPECT_GT(std::hypot(gx, gy), 1.6f * half) << "the shadow lies beside the caster";
        const D3DMATRIX m = *view.get_device_view_projection();
        auto screen = [&](float x, float y, float z, int* px, int* py) {
            const float sx = x * m._11 + y * m._21 + z * m._31 + m._41;
            const float sy = x * m._12 + y * m._22 + z * m._32 + m._42;
            const float w = x * m._14 + y * m._24 + z * m._34 + m._44;
            *px = int((sx / w + 1) / 2 * float(vga_buf.width));
            *py = int((1 - sy / w) / 2 * float(vga_buf.height));
        };
        // Where the caster covers the ground on the screen.
        int left = vga_buf.width, right = 0, up = vga_buf.height, bottom = 0;
        for (float x : {-half, half})
            for (float y : {-half, half})
                for (float z : {solid ? 0.0f : top, top}) {
                    int px = 0, py = 0;
                    screen(x, y, z, &px, &py);
                    left = std::min(left, px), right = std::max(right, px);
                    up = std::min(up, py), bottom = std::max(bottom, py);
                }
        int dark = 0, lit = 0;
        for (float x = -370; x <= 370; x += 20)
            for (float y = -370; y <= 370; y += 20) {
                // How far inside (negative) or outside the nearest shading square the point is.
                float inside = 1e9f;
                for (float t = solid ? 0.0f : 1.0f; t <= 1.0f; t += 1.0f / 64)
                    inside = std::min(inside, std::max(std::abs(x - t * gx), std::abs(y - t * gy)) - half);
                if (std::abs(inside) < edge) continue;
                int px = 0, py = 0;
                screen(x, y, 0, &px, &py);
                if (px < 0 || py < 0 || px >= vga_buf.width || py >= vga_buf.height) continue;
                if (px >= left - 3 && px <= right + 3 && py >= up - 3 && py <= bottom + 3) continue;
                const bool shadowed = inside < 0;
                visit(shadowed, px, py);
                (shadowed ? dark : lit)++;
            }
        return {dark, lit};
    }

    static int red(uint32_t colour) { return int((colour >> 16) & 0xFF); }

    struct TargetState {
        GfxSurface* target;
        GfxSurface* depth;
        GfxViewport viewport;
        GfxMatrix view, projection;
    };
    static TargetState target_state() {
        TargetState t{};
        sys3d.device->get_render_target(0, &t.target);
        sys3d.device->get_depth_stencil_surface(&t.depth);
        sys3d.device->get_viewport(&t.viewport);
        sys3d.device->get_transform(GFX_TS_VIEW, &t.view);
        sys3d.device->get_transform(GFX_TS_PROJECTION, &t.projection);
        if (t.target) t.target->release();
        if (t.depth) t.depth->release();
        return t;
    }
};
} // namespace

TEST_F(ShadowMap, MapHoldsTheCasterWhereTheLightSeesIt) {
    caster();
    view.render_shadow_map(sun);
    ASSERT_NE(sun->shadow_texture, nullptr);
    EXPECT_EQ(sun->shadow_texture->format, uint32_t(GFX_FMT_G16R16));
    EXPECT_EQ(sun->second_shadow_texture, nullptr) << "no blur below detail 3";
    int x = 0, y = 0;
    map_position({200, 0, 10}, &x, &y);
    ASSERT_TRUE(x > 8 && x < 248 && y > 8 && y < 248) << x << " " << y;
    EXPECT_LT(texel(sun->shadow_texture, x, y), 0xFFFFu) << "the caster's depth";
    // The scene is not symmetric: the mirrored places hold the cleared far value.
    EXPECT_EQ(texel(sun->shadow_texture, 255 - x, y), 0xFFFFu);
    EXPECT_EQ(texel(sun->shadow_texture, x, 255 - y), 0xFFFFu);
    EXPECT_EQ(sun->in_shadow_pass, 0);
    EXPECT_EQ(view.shadow_pass, 0);
    EXPECT_EQ(view.shadow_receive, 0);
    EXPECT_EQ(view.shadow_depth_texture, 0);
    EXPECT_EQ(view.float_shadow_map, 0) << "the vertex shaders write the light depth";
}

TEST_F(ShadowMap, MapSizeChangeRecreatesDepthSurfaceAndTexture) {
    view.render_shadow_map(sun);
    EXPECT_EQ(sys3d.shadow_depth.width, 256);
    EXPECT_EQ(sun->shadow_texture->height, 256);
    EXPECT_EQ(view.shadow_reach, 3072);
    RenderTargetTexture* first = sun->shadow_texture;
    view.render_shadow_map(sun);
    EXPECT_EQ(sun->shadow_texture, first) << "kept at the same size";
    view.shadow_map_size = 512;
    view.render_shadow_map(sun);
    EXPECT_EQ(sys3d.shadow_depth.width, 512);
    EXPECT_EQ(sys3d.shadow_depth.height, 512);
    EXPECT_EQ(sun->shadow_texture->height, 512);
    EXPECT_EQ(view.shadow_reach, 6144);
}

TEST_F(ShadowMap, BlurByDetail) {
    caster();
    game_option.set_shadow_detail(3);
    EXPECT_EQ(View3D::blur_quad_count(), 2);
    view.render_shadow_map(sun);
    ASSERT_NE(sun->second_shadow_texture, nullptr);
    int x = 0, y = 0;
    map_position({200, 0, 10}, &x, &y);
    EXPECT_LT(texel(sun->second_shadow_texture, x, y) >> 8, 0xFFu) << "the caster blurred";
    game_option.set_shadow_detail(4);
    EXPECT_EQ(View3D::blur_quad_count(), 3);
    view.render_shadow_map(sun);
    EXPECT_NE(sun->second_shadow_texture, nullptr);
    game_option.set_shadow_detail(2);
    view.render_shadow_map(sun);
    EXPECT_EQ(sun->second_shadow_texture, nullptr) << "released below detail 3";

    // Without the blur shader's file there is no blur, and without the map shaders no map.
    game_option.set_shadow_detail(3);
    std::filesystem::remove(dir.path("SHADER/shadowso.pso"));
    view.render_shadow_map(sun);
    EXPECT_EQ(sun->second_shadow_texture, nullptr);
    std::filesystem::remove(dir.path("SHADER/shadowmf/shmfr.pso"));
    EXPECT_FALSE(View3D::shadow_shaders_present(false));
}

TEST_F(ShadowMap, ViewTargetViewportAndTransformsRestored) {
    caster();
    game_option.set_shadow_detail(4);
    view.update_matrices();
    GfxViewport small = {10, 20, 300, 200, 0.0f, 1.0f};
    device()->set_viewport(&small);
    GfxMatrix mv = gfx_matrix_identity(), mp = gfx_matrix_identity();
    std::memcpy(&mv, view.get_device_view_matrix(), sizeof mv);
    std::memcpy(&mp, view.get_device_projection_matrix(), sizeof mp);
    device()->set_transform(GFX_TS_VIEW, &mv);
    device()->set_transform(GFX_TS_PROJECTION, &mp);
    const TargetState before = target_state();
    view.render_shadow_map(sun);
    ASSERT_NE(sun->second_shadow_texture, nullptr);
    const TargetState after = target_state();
    EXPECT_EQ(after.target, before.target);
    EXPECT_EQ(after.depth, before.depth);
    EXPECT_EQ(std::memcmp(&after.viewport, &before.viewport, sizeof before.viewport), 0);
    EXPECT_EQ(std::memcmp(&after.view, &before.view, sizeof before.view), 0);
    EXPECT_EQ(std::memcmp(&after.projection, &before.projection, sizeof before.projection), 0);
}

TEST_F(ShadowMap, OnlyActiveCastingDirectionalLightsGetMaps) {
    Light* lamp = scene.add_light();
    lamp->init(Light::POINT);
    lamp->shadow_level = 1;
    lamp->override = 1;
    lamp->override_answer = 1;
    view.shadow_pass = 0;
    view.render_shadow_map(lamp);
    EXPECT_EQ(lamp->shadow_texture, nullptr);
    EXPECT_EQ(view.shadow_reach, 0) << "nothing touched";
    view.render_shadow_maps();
    EXPECT_EQ(lamp->shadow_texture, nullptr);
    EXPECT_NE(sun->shadow_texture, nullptr);
    // Shadows off: no maps at all.
    Light* second = scene.add_light();
    second->init(Light::DIRECTIONAL);
    game_option.set_shadow_detail(0);
    view.render_shadow_maps();
    EXPECT_EQ(second->shadow_texture, nullptr);
}

namespace {
// The map pass writes the light depth the vertex side hands over; the receiver darkens a
// pixel to half when the map holds something nearer the light than the pixel.
constexpr const char* DEPTH_WRITER = "void ps_main() { o_color = vec4(v_tex[4].x, v_tex[4].x, 0.0, 1.0); }\n";
constexpr const char* RECEIVER = "uniform sampler2D s5;\n"
                                 "void ps_main() {\n"
                                 "    float stored = texture(s5, v_tex[5].xy / v_tex[5].w).r;\n"
                                 "    float lit = v_tex[4].x > stored + 0.01 ? 0.5 : 1.0;\n"
                                 "    o_color = vec4(lit, lit, lit, 1.0);\n"
                                 "}\n";
} // namespace

TEST_F(ShadowMap, ShadowedMainPassDarkensTheGroundBehindTheCasterOnly) {
    sys3d.vs_manager = saved_vs;
    dir.write_text("SHADER/shadowmf/shmfr.pso", DEPTH_WRITER);
    dir.write_text("SHADER/shadowmf/shmf2.pso", RECEIVER);
    square(-400, -400, 400, 400, 0)->shadow_receive_level = 1;
    square(-50, -50, 50, 50, 100)->shadow_cast_level = 1;
    sun->tilt = 0.6f;

    ViewCamera c;
    c.init();
    c.distance = 900;
    c.tilt = 1.5f;
    view.set_camera(&c);
    view.render_shadowed(0);

    const auto [dark, lit] = ground_points(50, 100, false, 12, [](bool shadowed, int px, int py) {
        EXPECT_NEAR(red(pixel(px, py)), shadowed ? 128 : 255, 2) << px << " " << py;
    });
    EXPECT_GT(dark, 5);
    EXPECT_GT(lit, 500);
}

// The game's own shader files: the map pass writes the light depth and its square, the
// receivers sample it on stages 5 and 4. An untextured ground (as the city's road tiles are)
// shows the picture it has without shadows where the light reaches it, and is darker, never
// black, behind the box, at every shadow detail.
TEST_F(ShadowMap, WithTheGameShadersAnUntexturedGroundIsLitAndDarkerOnlyInTheBoxsShadow) {
    sys3d.vs_manager = saved_vs;
    std::filesystem::copy(std::filesystem::path(MV_GAME_DIR) / "SHADER", dir.path("SHADER"),
                          std::filesystem::copy_options::recursive |
                              std::filesystem::copy_options::overwrite_existing);
    square(-400, -400, 400, 400, 0)->shadow_receive_level = 1;
    box(50, 100)->shadow_cast_level = 1;
    sun->tilt = 0.6f;
    ViewCamera c;
    c.init();
    c.distance = 900;
    c.tilt = 1.5f;
    view.set_camera(&c);

    game_option.set_shadow_detail(0);
    view.render(0);
    std::vector<uint32_t> plain(size_t(vga_buf.width) * size_t(vga_buf.height));
    for (int y = 0; y < vga_buf.height; ++y)
        for (int x = 0; x < vga_buf.width; ++x)
            plain[size_t(y) * size_t(vga_buf.width) + size_t(x)] = pixel(x, y);
    auto without = [&](int px, int py) { return red(plain[size_t(py) * size_t(vga_buf.width) + size_t(px)]); };

    for (int32_t detail = 1; detail <= 4; ++detail) {
        SCOPED_TRACE(detail);
        game_option.set_shadow_detail(detail);
        view.render_shadowed(0);
        ASSERT_NE(sun->shadow_texture, nullptr);
        const auto [dark, lit] = ground_points(50, 100, true, 40, [&](bool shadowed, int px, int py) {
            const int r = red(pixel(px, py)), plain_red = without(px, py);
            ASSERT_GT(plain_red, 60) << "the ground without shadows is lit";
            if (shadowed) {
                EXPECT_LT(r, plain_red * 4 / 5) << px << " " << py;
                EXPECT_GT(r, plain_red / 3) << px << " " << py;
            } else {
                EXPECT_NEAR(r, plain_red, 3) << px << " " << py;
            }
        });
        EXPECT_GT(dark, 5);
        EXPECT_GT(lit, 500);
    }
}

// After the map's blur the shader ids Sys3D keeps name what the device holds: no vertex shader
// (-1) and the blur's own pixel shader by its index, so that the receiving pass's first draw
// binds its shaders unless they are these.
TEST_F(ShadowMap, AfterTheBlurTheKeptShaderIdsNameTheBoundShaders) {
    sys3d.vs_manager = saved_vs;
    std::filesystem::copy(std::filesystem::path(MV_GAME_DIR) / "SHADER", dir.path("SHADER"),
                          std::filesystem::copy_options::recursive |
                              std::filesystem::copy_options::overwrite_existing);
    box(50, 100)->shadow_cast_level = 1;
    game_option.set_shadow_detail(3); // blurred
    view.render_shadow_map(sun);
    ASSERT_NE(sun->second_shadow_texture, nullptr);
    ASSERT_NE(sys3d.ps_manager, nullptr);
    PixelShader* map_shader = sys3d.ps_manager->get_shader(2, 3, 61, 0);
    ASSERT_NE(map_shader, nullptr);
    GfxShader* bound = nullptr;
    sys3d.device->get_pixel_shader(&bound);
    EXPECT_EQ(bound, map_shader->shader);
    EXPECT_EQ(sys3d.current_ps_id, map_shader->index);
    GfxShader* bound_vs = reinterpret_cast<GfxShader*>(1);
    sys3d.device->get_vertex_shader(&bound_vs);
    EXPECT_EQ(bound_vs, nullptr);
    EXPECT_EQ(sys3d.current_vs_id, -1);
}

// A view's render starts with the shader ids unknown and this frame's switch counts at 0, so
// that its first draw binds its own shaders whatever drew between two frames (the 2D layer,
// another view, a shadow map) and left on the device.
TEST_F(ShadowMap, AViewsRenderStartsWithTheShaderIdsUnknown) {
    sys3d.current_vs_id = 3, sys3d.current_ps_id = 4;
    sys3d.vs_switches = 5, sys3d.ps_switches = 6;
    game_option.set_shadow_detail(0);
    view.render(0); // an empty scene: nothing drawn binds a shader
    EXPECT_EQ(sys3d.current_vs_id, -1);
    EXPECT_EQ(sys3d.current_ps_id, -1);
    EXPECT_EQ(sys3d.vs_switches, 0u);
    EXPECT_EQ(sys3d.ps_switches, 0u);
}
