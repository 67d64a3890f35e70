// The scene's pixel shaders from the built game folder, drawn offscreen through the draw words:
// shadow maps written, blurred and received, per-pixel dot3 and cube-map lighting, clipping
// and the four-layer blend; and every file the selection reaches, compiled and linked.
#include "support/TestPaths.h"
#include "render/VertexShaderDrawFixture.h"

#include "platform/gfx/GfxCapabilities.h"
#include "render/DrawWords.h"
#include "render/PixelShader.h"
#include "render/RenderTargetTexture.h"
#include "render/VgaBuf.h"
#include "scene/Scene.h"
#include "scene/View3D.h"
#include "shell/GameOption.h"

#include <filesystem>
#include <map>
#include <set>

namespace {

namespace fs = std::filesystem;

// Shift 16 is red, 8 green and 0 blue of an ARGB colour: 0xFF102030 at shift 8 gives 0x20, which
// is 32.
int channel(uint32_t c, int shift) {
    return int((c >> shift) & 0xFF);
}

// The largest channel difference of two colours.
int difference(uint32_t a, uint32_t b) {
    // The loop stops before bit 24, so alpha does not count: 0xFF102030 against 0x00102433 has the
    // differences 3, 4 and 0 and gives 4.
    int d = 0;
    for (int s = 0; s < 24; s += 8)
        d = std::max(d, std::abs(channel(a, s) - channel(b, s)));
    return d;
}

// Holds a scene with one light and the helpers that draw in it. A test calls light_camera for the
// matrices, draw_map if it wants an occluder, then receive or paint, which clear the picture, draw
// and return the pixels; bound_shader then tells which pixel shader the latest draw used. sys3d
// and game_option are global, so TearDown puts back what SetUp changed, and a test undoes its own
// texture bindings, light slots and views.
class SceneShader : public VertexShaderDraw {
protected:
    GameOption saved_options{};
    VgaBuf target;
    Scene scene;
    View3D view;
    Light sun;
    // The second slot stays null until a test puts a light of its own there and raises
    // scene.light_count.
    Light* lights[2] = {&sun, nullptr};
    D3DMATRIX light_projection{};

    void SetUp() override {
        VertexShaderDraw::SetUp();
        // The shader files as the game folder has them.
        fs::copy(fs::path(MV_GAME_DIR) / "SHADER", fs::path(dir.dir) / "SHADER",
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        // sys3d must point at the manager for draws to choose a pixel shader; with a null pointer
        // they keep the fixed stages.
        sys3d.ps_manager = pixel_shaders;
        ASSERT_NE(sys3d.ps_manager, nullptr);
        std::memcpy(static_cast<void*>(&saved_options), &game_option, sizeof game_option);
        // The switches for per-pixel lighting, its specular part and its companion start at 0, so
        // a test turns on only what it is about. Shadow detail 3 keeps cube-map receivers at kind
        // 7; at 4 they would be kind 18.
        game_option.shader_effects = game_option.shader_effects_high = game_option.shader_effects_extra = 0;
        game_option.shadow_detail = 3;
        game_option.shadow_threshold_a = 1;

        // The scene: one directional light shining along +z, its map seen through an
        // orthographic projection of 4 x 4 units and depths 0 to 10.
        target.width = target.height = 64;
        view.init();
        view.set_scene(&scene);
        view.set_viewport(&target, &target, 0, 0, 63, 63);
        view.float_shadow_map = 0; // as the map render leaves it: the vertex side writes the depth
        sun.init(Light::DIRECTIONAL);
        sun.update(); // the record is ours from here on
        sun.d3d_light = directional(0, 0, 1);
        sun.d3d_light.diffuse = {1, 1, 1, 1};
        sun.shadow_view_matrix = identity_matrix();
        // With the identity view matrix this halves world x and y and divides z by 10: a quad at z
        // 3 has depth 0.3 in the map, one at z 6 has 0.6.
        matrix_ortho_lh(light_projection, 4, 4, 0, 10);
        sun.shadow_projection = light_projection;
        scene.lights = lights;
        scene.light_count = 1;
    }
    // The pointers to the view and the lights go first, as both live in this object. The shadow
    // surface and textures follow while the device still exists, then the options, and the base
    // TearDown comes last.
    void TearDown() override {
        sys3d.ps_manager->shadow_view = nullptr;
        sys3d.vs_manager->view = nullptr;
        scene.lights = nullptr;
        scene.light_count = 0;
        sys3d.release_shadow_map_depth_surface();
        sun.release_second_shadow_texture();
        sun.release_shadow_textures();
        std::memcpy(static_cast<void*>(&game_option), &saved_options, sizeof game_option);
        // Our manager goes back to the fixture, which hands it to the device's teardown.
        pixel_shaders = sys3d.ps_manager;
        VertexShaderDraw::TearDown();
    }

    // The camera looks along the light: pixels and map texels cover the same square.
    void light_camera() {
        // The light's projection serves as the camera's, so the picture fraction 0.25 is x = -1,
        // 0.5 is x = 0 and 0.75 is x = 1, and the left half of the picture lies where the left
        // half of the map was written.
        set_transform(GFX_TS_WORLD, identity_matrix());
        set_transform(GFX_TS_VIEW, identity_matrix());
        set_transform(GFX_TS_PROJECTION, light_projection);
        // sys3d has a world matrix of its own beside the device's transform; both are set to
        // identity so that they agree.
        sys3d.world_state = 1;
        sys3d.world_matrix = gfx_matrix_identity();
    }

    // A quad facing the light at depth z over x0 to x1, y -2 to 2 (format 1, two triangles).
    static std::vector<VertexLit> quad(float x0, float x1, float z, uint32_t colour = 0xFFC08040) {
        // The normal points against the light's direction, so the quad faces it fully. The texture
        // coordinates span the whole 4 x 4 square, u = 0 at x = -2 and v = 0 at y = 2, so a quad
        // over half the square shows half the texture.
        auto v = [&](float x, float y) {
            VertexLit p{};
            p.x = x, p.y = y, p.z = z;
            p.nz = -1;
            p.diffuse = colour;
            p.u = (x + 2) / 4, p.v = (2 - y) / 4;
            return p;
        };
        return {v(x0, -2), v(x0, 2), v(x1, 2), v(x0, -2), v(x1, 2), v(x1, -2)};
    }

    // Unlit vertex colours under the draw words of a stage mode and flags.
    static void words(int32_t stage_mode, uint32_t flags) {
        material_words(stage_mode, flags, 0x2);
        // These follow material_words so that they hold whatever it has set. A test that wants
        // lighting switches it on after words.
        sys3d.set_lighting(0);
        sys3d.set_specular_enable(0);
        sys3d.set_alpha_blend_enable(0);
    }

    // The occluder's map: the left half of the light's square at depth 3, the rest cleared.
    void draw_map() {
        // A failed ASSERT leaves draw_map, not the test that called it.
        ASSERT_TRUE(sun.create_shadow_texture(32, 10));
        sys3d.create_shadow_map_depth_surface(32, 32);
        GfxSurface* map = nullptr;
        ASSERT_EQ(sun.shadow_texture->base_texture->get_surface_level(0, &map), GFX_OK);
        GfxSurface *kept_target = nullptr, *kept_depth = nullptr;
        GfxViewport kept_viewport{};
        // The target and depth surface come with references, released at the end once both are
        // bound again. There may be no depth surface, hence the check there.
        device()->get_render_target(0, &kept_target);
        device()->get_depth_stencil_surface(&kept_depth);
        device()->get_viewport(&kept_viewport);
        device()->set_render_target(0, map);
        device()->set_depth_stencil_surface(sys3d.shadow_depth.surface);
        const GfxViewport all = {0, 0, 32, 32, 0, 1};
        device()->set_viewport(&all);
        // All bits set is 1.0 in both 16-bit channels, the farthest depth, so texels that no
        // occluder covers put nothing in shadow.
        device()->clear(0, nullptr, GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, 0xFFFFFFFF, 1.0f, 0);
        light_camera();
        sys3d.vs_manager->view = &view;
        sys3d.ps_manager->shadow_view = &view;
        sun.in_shadow_pass = 1;
        // x from -2 to 0 covers columns 0 to 15 of the 32, so column 8 is inside the occluder and
        // column 24 outside.
        const std::vector<VertexLit> occluder = quad(-2, 0, 3);
        words(1, MF_SHADOW_DEPTH);
        sys3d.write_dynamic_vertices(1, occluder.data(), uint32_t(occluder.size()));
        sys3d.commit_states();
        sys3d.draw_primitive(4, 0, 2);
        // The mark is up for this draw alone, as the same light serves the receivers afterwards.
        sun.in_shadow_pass = 0;
        sys3d.vs_manager->view = nullptr;
        sys3d.ps_manager->shadow_view = nullptr;
        device()->set_render_target(0, kept_target);
        device()->set_depth_stencil_surface(kept_depth);
        device()->set_viewport(&kept_viewport);
        map->release();
        kept_target->release();
        if (kept_depth) kept_depth->release();
    }

    // The map's texel (x, y) as (red, green), 0 to 1.
    std::pair<double, double> map_texel(int x, int y) const {
        GfxSurface* s = nullptr;
        // -1 lies outside the range of a real texel, so a failed read cannot pass for a depth.
        std::pair<double, double> out{-1, -1};
        if (sun.shadow_texture->base_texture->get_surface_level(0, &s) != GFX_OK) return out;
        GfxLockedRect lr{};
        if (s->lock_rect(&lr, nullptr, GFX_LOCK_READONLY) == GFX_OK) {
            uint32_t v;
            std::memcpy(&v, static_cast<uint8_t*>(lr.bits) + y * lr.pitch + x * 4, 4);
            // The low 16 bits are red and the high 16 green: 0xFFFFFFFF reads as (1, 1), and a
            // depth of 0.3 is stored as about 19661.
            out = {(v & 0xFFFF) / 65535.0, (v >> 16) / 65535.0};
            s->unlock_rect();
        }
        s->release();
        return out;
    }

    // A quad drawn with the current camera, as a receiver of the view's maps or without them.
    Image receive(bool shadowed, int32_t stage_mode, const std::vector<VertexLit>& verts,
                  const std::function<void()>& before = nullptr) {
        // The shadow flag alone is not enough: both managers need the view whose scene holds the
        // light. The two are cleared after the draw, so the next one starts without shadow.
        sys3d.ps_manager->shadow_view = shadowed ? &view : nullptr;
        sys3d.vs_manager->view = shadowed ? &view : nullptr;
        const Image img = paint(
            1, verts, [&] { words(stage_mode, shadowed ? uint32_t(MF_SHADOW_APPLY) : 0u); }, before);
        sys3d.ps_manager->shadow_view = nullptr;
        sys3d.vs_manager->view = nullptr;
        return img;
    }

    // A draw on whichever vertex path its words take, with the pixels read back.
    template <class V>
    Image paint(int format, const std::vector<V>& verts, const std::function<void()>& setup,
                const std::function<void()>& before_draw = nullptr) {
        // 0x102030 marks the background, by which a test can tell untouched pixels from drawn
        // ones.
        device()->clear(0, nullptr, GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, 0xFF102030, 1.0f, 0);
        // White on stage 0 lets the vertex colour show unchanged unless before_draw binds
        // something else.
        sys3d.bind_texture(0, white);
        setup();
        // EXPECT is used because ASSERT cannot stand in a function that returns a value.
        EXPECT_GE(sys3d.write_dynamic_vertices(format, verts.data(), uint32_t(verts.size())), 0);
        sys3d.commit_states();
        // Runs between the commit and the draw, so what it binds is what the draw uses, even where
        // the commit touches the same stage. Words that the commit has to see belong in setup.
        if (before_draw) before_draw();
        // The vertices form a triangle list, three to a triangle: six make 2.
        sys3d.draw_primitive(4, 0, int32_t(verts.size() / 3));
        return read_back();
    }

    uint32_t at(const Image& img, double fx, double fy) const {
        // fx and fy run from 0 up to but not including 1; at 1 the index would leave the row or
        // the picture. In a picture of 64 x 64, (0.75, 0.5) is row 32, column 48, index 32 * 64 +
        // 48 = 2096.
        return img[size_t(fy * height) * width + size_t(fx * width)];
    }
    PixelShader* bound_shader() const {
        // An id outside the manager's list gives null, which is how a draw with the fixed stages
        // shows, so callers check for null before they read the kind.
        const int32_t id = sys3d.current_ps_id;
        return id >= 0 && id < sys3d.ps_manager->count ? sys3d.ps_manager->shaders[id] : nullptr;
    }
};

} // namespace

TEST_F(SceneShader, AShadowMapDrawWritesDepthAndItsSquareIntoTheTwoChannelTarget) {
    ASSERT_TRUE(sys3d.has_g16r16_target);
    draw_map();
    PixelShader* p = bound_shader();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->kind, 6);
    // Left: the occluder at depth 0.3 less the small bias the vertex side takes off; right:
    // the clear, depth 1.
    const auto [d, d2] = map_texel(8, 16);
    EXPECT_NEAR(d, 0.3, 0.01);
    // The square is checked against the depth read back, not against 0.3 * 0.3 = 0.09, so the bias
    // does not disturb this check.
    EXPECT_NEAR(d2, d * d, 0.002);
    const auto [far, far2] = map_texel(24, 16);
    EXPECT_NEAR(far, 1.0, 1e-4);
    EXPECT_NEAR(far2, 1.0, 1e-4);
}

TEST_F(SceneShader, AReceiverInTheOccludersShadowIsDarkerByTheShadowTermAlone) {
    draw_map();
    light_camera();
    // Depth 0.6, behind the occluder's 0.3. The receiver at z 2 further down has 0.2 and lies in
    // front.
    const std::vector<VertexLit> floor = quad(-2, 2, 6);
    const Image shadowed = receive(true, 1, floor);
    PixelShader* p = bound_shader();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->kind, 7);
    const Image plain = receive(false, 1, floor);
    // Right: no occluder between it and the light, the picture without shadow.
    EXPECT_LE(difference(at(shadowed, 0.75, 0.5), at(plain, 0.75, 0.5)), 2);
    // Left: the falloff facing the light is 1, so the shadow halves the colour.
    const uint32_t in = at(shadowed, 0.25, 0.5), out = at(plain, 0.25, 0.5);
    // With the quad's default colour 0xFFC08040 red goes from 192 to 96, green from 128 to 64 and
    // blue from 64 to 32.
    for (int s = 0; s < 24; s += 8)
        EXPECT_NEAR(channel(in, s), channel(out, s) / 2, 2) << s;
    // A receiver in front of the occluder is not in its shadow.
    const Image front = receive(true, 1, quad(-2, 2, 2));
    EXPECT_LE(difference(at(front, 0.25, 0.5), at(plain, 0.25, 0.5)), 2);
}

TEST_F(SceneShader, ReceiversOutsideAnyShadowMatchTheirStageModesPictureWithoutShadow) {
    // The map is cleared: nothing casts. Two textures with colour and alpha.
    ASSERT_TRUE(sun.create_shadow_texture(32, 10));
    GfxSurface* map = nullptr;
    ASSERT_EQ(sun.shadow_texture->base_texture->get_surface_level(0, &map), GFX_OK);
    // The fill stands for a map pass without an occluder: depth 1 throughout, beyond the floor's
    // 0.6.
    device()->color_fill(map, nullptr, 0xFFFFFFFF);
    map->release();
    GfxTexture* t0 =
        texture_2d(4, [](int x, int y) { return 0xC0000000u | argb(0.2f + 0.2f * x, 0.9f, 0.3f * y); });
    GfxTexture* t1 = texture_2d(4, [](int x, int) { return 0x60000000u | argb(0.8f, 0.1f * x, 0.5f); });
    light_camera();
    const std::vector<VertexLit> floor = quad(-2, 2, 6, 0xA08090C0);
    for (int32_t mode : {1, 12, 13, 20, 21, 22, 24, 27, 36, 54, 0x20000, 0x20010}) {
        SCOPED_TRACE(mode);
        // The two textures alternate over the four stages, so a mode that reads stage 2 or 3 gets
        // real texels too.
        auto textures = [&] {
            sys3d.bind_texture(0, t0);
            sys3d.bind_texture(1, t1);
            sys3d.bind_texture(2, t0);
            sys3d.bind_texture(3, t1);
        };
        // The draw without shadow comes first because bound_shader speaks of the latest draw, and
        // the receiver's shader is the one checked.
        const Image without = receive(false, mode, floor, textures);
        const Image with = receive(true, mode, floor, textures);
        PixelShader* p = bound_shader();
        ASSERT_NE(p, nullptr);
        // The four-layer modes keep their own file.
        EXPECT_EQ(p->kind, mode == 36 ? 8 : 7);
        expect_same_images(with, without);
    }
    // The stages let go of the textures before the test gives up its references.
    for (int s = 0; s < 4; s++)
        sys3d.bind_texture(s, nullptr);
    t0->release();
    t1->release();
}

TEST_F(SceneShader, ShadowReceiversBindTheLastCastingLightsMapsWithTheirSamplerStates) {
    Light second;
    second.init(Light::DIRECTIONAL);
    lights[1] = &second;
    scene.light_count = 2;
    // Both lights get a map, so the check on stage 5 can tell that the last light in the list wins
    // over the first.
    ASSERT_TRUE(sun.create_shadow_texture(16, 10));
    ASSERT_TRUE(second.create_shadow_texture(16, 10));
    ASSERT_TRUE(second.create_second_shadow_texture(16, 1));
    PixelShaderManager* psm = sys3d.ps_manager;
    psm->shadow_view = &view;
    struct Case {
        int32_t stage_mode;
        bool texture_4;
    };
    for (const Case c : {Case{20, true}, Case{1, true}, Case{12, false}, Case{13, false}}) {
        SCOPED_TRACE(c.stage_mode);
        // Emptied for each case, so a map left by the case before cannot make a check pass; modes
        // 12 and 13 then have to leave stage 4 null.
        for (int s : {4, 5})
            sys3d.bind_texture(s, nullptr);
        // The manager is asked directly, without a draw. The maps are expected on their stages
        // once set_constants has run.
        PixelShader* p = psm->get_shader(1, 0, c.stage_mode, MF_SHADOW_APPLY);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->kind, 7);
        psm->set_constants(p, 0);
        EXPECT_EQ(sys3d.bound_texture[5], second.shadow_texture->base_texture);
        // The map on stage 5 is read texel by texel, while the second one on stage 4 is filtered
        // linearly.
        EXPECT_EQ(sys3d.stage_cache[5][SC_MAGFILTER], uint32_t(GFX_TEXF_POINT));
        EXPECT_EQ(sys3d.stage_cache[5][SC_MINFILTER], uint32_t(GFX_TEXF_POINT));
        EXPECT_EQ(sys3d.stage_cache[5][SC_MIPFILTER], uint32_t(GFX_TEXF_NONE));
        EXPECT_EQ(sys3d.stage_cache[5][SC_ADDRESSU], uint32_t(GFX_TADDRESS_WRAP));
        EXPECT_EQ(sys3d.stage_cache[5][SC_ADDRESSV], uint32_t(GFX_TADDRESS_WRAP));
        if (c.texture_4) {
            EXPECT_EQ(sys3d.bound_texture[4], second.second_shadow_texture->base_texture);
            EXPECT_EQ(sys3d.stage_cache[4][SC_MAGFILTER], uint32_t(GFX_TEXF_LINEAR));
            EXPECT_EQ(sys3d.stage_cache[4][SC_MINFILTER], uint32_t(GFX_TEXF_LINEAR));
            EXPECT_EQ(sys3d.stage_cache[4][SC_MIPFILTER], uint32_t(GFX_TEXF_NONE));
            EXPECT_EQ(sys3d.stage_cache[4][SC_ADDRESSV], uint32_t(GFX_TADDRESS_WRAP));
        } else {
            EXPECT_EQ(sys3d.bound_texture[4], nullptr);
        }
    }
    psm->shadow_view = nullptr;
    // The second light is local to this test, so the fixture's array must not point at it once the
    // test ends.
    lights[1] = nullptr;
    scene.light_count = 1;
    second.release_second_shadow_texture();
    second.release_shadow_textures();
}

TEST_F(SceneShader, FourLayersByVertexColourWeights) {
    const uint32_t colours[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
    GfxTexture* layers[4];
    for (int i = 0; i < 4; i++)
        layers[i] = texture_2d(2, [&](int, int) { return colours[i]; });
    light_camera();
    struct Case {
        uint32_t weights; // a r g b: the weights of layers 4, 1, 2 and 3
        uint32_t expected;
    };
    // The last case gives each layer 64 / 255, about a quarter. Each colour channel is full in one
    // of the first three layers and in the white one, so it ends at 64 + 64 = 128, which is 0x80.
    for (const Case c : {Case{0x00FF0000, 0xFFFF0000}, Case{0x0000FF00, 0xFF00FF00},
                         Case{0xFF000000, 0xFFFFFFFF}, Case{0x40404040, 0xFF808080}}) {
        SCOPED_TRACE(c.weights);
        const Image img = paint(
            1, quad(-2, 2, 6, c.weights), [&] { words(34, 0); },
            [&] {
                for (int i = 0; i < 4; i++)
                    sys3d.bind_texture(i, layers[i]);
            });
        ASSERT_NE(bound_shader(), nullptr);
        EXPECT_EQ(bound_shader()->kind, 8);
        EXPECT_LE(difference(at(img, 0.5, 0.5), c.expected), 2);
    }
    for (int i = 0; i < 4; i++) {
        sys3d.bind_texture(i, nullptr);
        layers[i]->release();
    }
}

// Options applied in play release every shader; the ones made afterwards take the released
// ones' indices, and each must still draw with its own file, not the one last bound.
TEST_F(SceneShader, AShaderMadeAfterTheShadersWereReleasedDrawsWithItsOwnFile) {
    ASSERT_TRUE(sun.create_shadow_texture(32, 10));
    GfxSurface* map = nullptr;
    ASSERT_EQ(sun.shadow_texture->base_texture->get_surface_level(0, &map), GFX_OK);
    device()->color_fill(map, nullptr, 0xFFFFFFFF);
    map->release();
    GfxTexture* blue = texture_2d(2, [](int, int) { return 0xFF0000FFu; });
    light_camera();
    // Red by its weights: the four-layer file shows its first layer, blue; a receiver outside
    // any shadow shows its vertex colour on the white texture, red.
    const std::vector<VertexLit> floor = quad(-2, 2, 6, 0x00FF0000);
    // The texture is bound in before_draw, after paint has put white on stage 0; bound earlier it
    // would have been replaced.
    const Image layered = paint(
        1, floor, [&] { words(34, 0); }, [&] { sys3d.bind_texture(0, blue); });
    ASSERT_NE(bound_shader(), nullptr);
    ASSERT_EQ(bound_shader()->kind, 8);
    EXPECT_LE(difference(at(layered, 0.5, 0.5), 0xFF0000FF), 2);
    // Both managers drop their shaders, so the next draw has to make its pixel and vertex halves
    // again.
    sys3d.ps_manager->release_all();
    sys3d.vs_manager->release_all();
    const Image received = receive(true, 1, floor);
    ASSERT_NE(bound_shader(), nullptr);
    EXPECT_EQ(bound_shader()->kind, 7);
    // Index 0 shows that the numbering began anew. With another index the colour check below would
    // not cover a reused one.
    EXPECT_EQ(bound_shader()->index, 0);
    EXPECT_LE(difference(at(received, 0.5, 0.5), 0xFFFF0000), 2) << std::hex << at(received, 0.5, 0.5);
    sys3d.bind_texture(0, nullptr);
    blue->release();
}

TEST_F(SceneShader, PerPixelDot3ShowsTheLightsColourTimesTheTextureAndAWhiteHighlightOnlyWhenSwitchedOn) {
    // The first switch gives stage mode 47 its per-pixel file. The second lets 48 keep its own;
    // without it 48 would be drawn as 47.
    game_option.shader_effects = game_option.shader_effects_high = 1;
    sys3d.vs_dot3_usable = 1;
    sys3d.vs_manager->dot3_light_slot = 0;
    set_transform(GFX_TS_WORLD, identity_matrix());
    GfxMaterial plain{};
    // A white material and no ambient light leave the light's colour times the texture as the
    // whole result.
    plain.diffuse = {1, 1, 1, 1};
    device()->set_material(&plain);
    device()->set_render_state(GFX_RS_AMBIENT, 0);
    GfxTexture* base = texture_2d(2, [](int, int) { return argb(0.8f, 0.6f, 1.0f); });
    // A level normal map: 0.5 decodes to 0 and 1.0 to 1, which is the normal (0, 0, 1) in tangent
    // space.
    GfxTexture* flat = texture_2d(2, [](int, int) { return argb(0.5f, 0.5f, 1.0f); });
    auto corner = [](float x, float y) {
        // Tangent along x, binormal along y and normal along -z are the same at each corner, so
        // the diffuse light is even over the square.
        VertexBump v{};
        v.x = x, v.y = y, v.nz = -1, v.normal_copy[2] = -1, v.tangent[0] = 1, v.binormal[1] = 1;
        v.diffuse = 0xFFFFFFFF;
        v.u = (x + 1) / 2, v.v = (1 - y) / 2;
        return v;
    };
    const std::vector<VertexBump> square = {corner(-1, -1), corner(-1, 1), corner(1, 1),
                                            corner(-1, -1), corner(1, 1),  corner(1, -1)};
    auto frame = [&](int32_t stage_mode, uint32_t flags) {
        return paint(
            5, square,
            [&] {
                GfxLight l = directional(0, 0, 1);
                l.diffuse = {0.7f, 0.5f, 0.3f, 1};
                put_light(0, l);
                sys3d.set_blend_mode(20);
                sys3d.set_stage_mode(stage_mode);
                sys3d.set_filter_mode(2);
                sys3d.set_material_flags(MF_DOT3 | flags);
                sys3d.set_lighting_mode(0x2);
                sys3d.set_lighting(1);
                sys3d.set_specular_enable(0);
            },
            [&] {
                sys3d.bind_texture(0, base);
                sys3d.bind_texture(1, flat);
                // Blending goes off after the commit, so that the background does not mix into the
                // colours checked.
                sys3d.set_alpha_blend_enable(0);
            });
    };
    const Image v1 = frame(47, 0);
    ASSERT_NE(bound_shader(), nullptr);
    EXPECT_EQ(bound_shader()->kind, 10);
    // Texture times light, channel by channel: 0.8 * 0.7 = 0.56, 0.6 * 0.5 = 0.3 and 1.0 * 0.3 =
    // 0.3.
    EXPECT_LE(difference(at(v1, 0.5, 0.5), argb(0.56f, 0.3f, 0.3f)), 3);
    // Stage mode 48 takes the specular file: the highlight where the half vector meets the
    // normal, in the middle, white only with the texture factor's switch.
    const Image v2_off = frame(48, 0);
    EXPECT_LE(difference(at(v2_off, 0.5, 0.5), at(v1, 0.5, 0.5)), 2);
    const Image v2_on = frame(48, MF_TINT);
    for (int s = 0; s < 24; s += 8)
        EXPECT_GE(channel(at(v2_on, 0.5, 0.5), s), 250) << s;
    EXPECT_LE(difference(at(v2_on, 0.05, 0.05), at(v1, 0.05, 0.05)), 40) << "the highlight fades off centre";
    sys3d.vs_manager->dot3_light_slot = -1;
    for (int s = 0; s < 2; s++)
        sys3d.bind_texture(s, nullptr);
    base->release();
    flat->release();
}

TEST_F(SceneShader, CubeMapKindsMatchTheFixedStagesAndFollowTheirConstants) {
    GfxTexture* opaque = texture_2d(2, [](int x, int) { return argb(0.9f, 0.5f + 0.2f * x, 0.3f); });
    GfxTexture* black = texture_2d(2, [](int, int) { return 0xFF000000u; });
    GfxTexture* grey = texture_2d(2, [](int, int) { return 0xFF404040u; });
    light_camera();
    const std::vector<VertexLit> floor = quad(-2, 2, 6, 0xFFC0A080);
    // The frame lambda captures this by reference, so assigning it changes the frames drawn
    // afterwards.
    uint32_t factor = 0xFFFFFFFF;
    // The per_pixel argument chooses between the fixed stages and the shader for the same words.
    // The extra texture goes on stage 2 for self-illumination and on stage 3 for the light map;
    // black makes both add nothing.
    auto frame = [&](int32_t stage_mode, bool per_pixel, GfxTexture* extra) {
        game_option.shader_effects = per_pixel;
        return paint(
            1, floor,
            [&] {
                // The texture factor reaches the draw through a tint stage.
                words(stage_mode, MF_TINT);
                sys3d.set_texture_factor(factor);
            },
            [&] {
                sys3d.bind_texture(0, opaque);
                sys3d.bind_texture(1, nullptr);
                sys3d.bind_texture(2, extra);
                sys3d.bind_texture(3, extra);
            });
    };
    // With the detail layer off, 17 and 18 are drawn as 14 and 16, so their light map is left to
    // the end of the test.
    for (int32_t mode = 14; mode <= 18; mode++) {
        SCOPED_TRACE(mode);
        const Image fixed = frame(mode, false, black);
        // Null shows that this frame came from the fixed stages; otherwise the comparison would
        // set the shader against itself.
        EXPECT_EQ(bound_shader(), nullptr);
        const Image shaded = frame(mode, true, black);
        ASSERT_NE(bound_shader(), nullptr);
        EXPECT_EQ(bound_shader()->kind, 11);
        expect_same_images(shaded, fixed);
    }
    // Dye: the texture factor colours it; self-illumination adds the texture times its map.
    factor = 0xFFFF0000;
    const Image dyed = frame(15, true, black);
    EXPECT_GT(channel(at(dyed, 0.5, 0.5), 16), 100);
    EXPECT_EQ(channel(at(dyed, 0.5, 0.5), 8), 0);
    factor = 0xFFFFFFFF;
    const Image plain = frame(16, true, black), lit_self = frame(16, true, grey);
    // Grey 0x40 is about 0.25 and the texture's red is 0.9, so the map adds 0.25 * 0.9 * 255,
    // about 57.
    EXPECT_NEAR(channel(at(lit_self, 0.5, 0.5), 16), channel(at(plain, 0.5, 0.5), 16) + 0.25 * 0.9 * 255, 4);
    // Light map (stage 3, with the detail layer): added to the lighting by its blend colour.
    sys3d.detail_layer_enabled = sys3d.material_detail = 1;
    factor = 0xFF000000;
    // A black factor takes the light map's share away. The blue one then lets only blue through,
    // 0.25 * 0.3 * 255 or about 19 more, while red and green must stay.
    const Image unmapped = frame(17, true, grey);
    factor = 0xFF0000FF;
    const Image mapped = frame(17, true, grey);
    // 17 shows that the mode was not rewritten to 14, so the light map has a part in the picture.
    EXPECT_EQ(bound_shader()->stage_mode, 17u);
    EXPECT_LE(difference(at(mapped, 0.5, 0.5) & 0xFFFF00, at(unmapped, 0.5, 0.5) & 0xFFFF00), 2);
    EXPECT_NEAR(channel(at(mapped, 0.5, 0.5), 0), channel(at(unmapped, 0.5, 0.5), 0) + 0.25 * 0.3 * 255, 4);
    sys3d.detail_layer_enabled = sys3d.material_detail = 0;
    for (int s = 0; s < 4; s++)
        sys3d.bind_texture(s, nullptr);
    opaque->release();
    black->release();
    grey->release();
}

TEST_F(SceneShader, AFormat7DrawWithAClipPlaneIsClippedAndTintedByC0) {
    set_transform(GFX_TS_WORLD, identity_matrix());
    const float world_plane[4] = {1, 0, 0, 0}; // keeps x >= 0
    float clip_plane[4];
    // Turned from world into clip space, where D3D takes user planes when a vertex shader makes
    // the positions.
    clip_space_plane(world_plane, clip_plane);
    std::vector<VertexSkinned> mesh;
    for (const VertexLit& s : sphere()) {
        VertexSkinned k{};
        // Both positions and both normals are the same and the whole weight is on the first, so an
        // identity bone gives back the plain sphere.
        std::memcpy(k.pos_a, &s.x, sizeof k.pos_a);
        std::memcpy(k.pos_b, &s.x, sizeof k.pos_b);
        std::memcpy(k.normal_a, &s.nx, sizeof k.normal_a);
        std::memcpy(k.normal_b, &s.nx, sizeof k.normal_b);
        k.weight_a = 1;
        k.diffuse = s.diffuse | 0xFF000000;
        mesh.push_back(k);
    }
    auto frame = [&](bool with_shaders) {
        // A null manager leaves the pixel side to the fixed stages, and the pointer is put back
        // before the lambda returns. Both frames keep the vertex manager and the clip plane, so
        // they differ in the pixel half alone.
        PixelShaderManager* keep = sys3d.ps_manager;
        if (!with_shaders) sys3d.ps_manager = nullptr;
        const Image img = paint(
            7, mesh,
            [&] {
                words(1, MF_TINT);
                sys3d.set_texture_factor(0xFF80C0FF);
                device()->set_clip_plane(0, clip_plane);
                sys3d.set_clip_plane_enable(1);
            },
            [&] {
                const float identity_bone[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
                // Three rows of four, the identity without its last row, set after the commit so
                // that nothing it uploads replaces them.
                sys3d.vs_manager->set_constant(nullptr, VSC_HARDWARE_BONE_MATRIX, 0, 3, identity_bone);
                if (!with_shaders) {
                    // The fixed stages without the tint, the picture the shader tints.
                    sys3d.set_color_op(0, GFX_TOP_MODULATE);
                    sys3d.set_color_arg1(0, GFX_TA_TEXTURE);
                    sys3d.set_color_arg2(0, GFX_TA_DIFFUSE);
                    sys3d.set_color_op(1, GFX_TOP_DISABLE);
                }
            });
        sys3d.ps_manager = keep;
        return img;
    };
    const Image tinted = frame(true);
    ASSERT_NE(bound_shader(), nullptr);
    EXPECT_EQ(bound_shader()->kind, 1);
    const Image plain = frame(false);
    sys3d.set_clip_plane_enable(0);
    int drawn = 0;
    for (size_t i = 0; i < plain.size(); i++) {
        const bool background = (plain[i] & 0xFFFFFF) == 0x102030;
        if (background) continue;
        drawn++;
        // The factor 0xFF80C0FF scales red by 128 / 255, green by 192 / 255 and blue by 1: a plain
        // red of 200 is expected as about 100.
        const uint32_t expected =
            argb(channel(plain[i], 16) / 255.0f * 128 / 255.0f, channel(plain[i], 8) / 255.0f * 192 / 255.0f,
                 channel(plain[i], 0) / 255.0f);
        EXPECT_LE(difference(tinted[i], expected), 3) << i;
        // One wrong pixel is enough; going on could report thousands.
        if (difference(tinted[i], expected) > 3) break;
    }
    // Guards against an empty picture, for which the loop above would compare no pixel at all.
    EXPECT_GT(drawn, 100);
    // The left half of the sphere is cut away in both.
    EXPECT_EQ(at(plain, 0.45, 0.5) & 0xFFFFFF, 0x102030u);
    EXPECT_EQ(at(tinted, 0.45, 0.5) & 0xFFFFFF, 0x102030u);
    EXPECT_NE(at(tinted, 0.55, 0.5) & 0xFFFFFF, 0x102030u);
}

TEST_F(SceneShader, EveryReachableFileIsInTheGameFolderAndCompilesAndLinksWithItsVertexHalf) {
    PixelShaderManager* psm = sys3d.ps_manager;
    // The capabilities come from the running device; the sweep below overwrites the fields for the
    // draw, the options and the view.
    const PixelShaderInputs device_inputs = psm->inputs(1, 0, 0);
    std::vector<uint32_t> modes;
    for (uint32_t s = 0; s <= 64; s++)
        modes.push_back(s);
    // Here a is the second-lowest hex digit and c the lowest: a = 4, c = 4 gives 0x10044. With 0
    // to 64 the list has 65 + 36 + 16 = 117 modes.
    for (uint32_t a = 0; a < 6; a++)
        for (uint32_t c = 0; c < 6; c++) {
            modes.push_back(0x10000 + a * 16 + c);
            if (a < 4 && c < 4) modes.push_back(0x20000 + a * 16 + c);
        }
    // Kinds such as 2, 3, 4, 9, 14, 16 and 17 are left out because PostEffectShaderTest compiles
    // their files.
    const std::set<int32_t> ours = {1, 6, 7, 8, 10, 11, 12, 15, 18};
    std::map<std::string, PixelShaderInputs> reached;
    // The first inputs that reach a file are the ones drawn: the dot3 draws first.
    for (int32_t format : {5, 1, 7})
        for (uint32_t s : modes)
            for (uint32_t flags : {0x1u, 0x4001u, 0u, 0x2000u, 0x4000u, 0x4040u})
                for (int options = 0; options < 8; options++)
                    for (int32_t shadow_detail : {3, 4})
                        for (int view_clip_detail = 0; view_clip_detail < 8; view_clip_detail++) {
                            // The sweep tries 3 * 117 * 6 * 8 * 2 * 8 = 269568 inputs, all without
                            // drawing. options and view_clip_detail hold three switches each, one
                            // to a bit: view_clip_detail 5 is a shadow view with the detail layer
                            // on and no clip plane.
                            PixelShaderInputs in = device_inputs;
                            in.vertex_format = format;
                            in.stage_mode = s;
                            in.material_flags = flags;
                            in.per_pixel = options & 1;
                            in.specular = (options >> 1) & 1;
                            in.companion = (options >> 2) & 1;
                            in.shadow_detail = shadow_detail;
                            in.shadow_view = view_clip_detail & 1;
                            in.clip_plane_enable = (view_clip_detail >> 1) & 1;
                            in.detail_layer_enabled = in.material_detail = (view_clip_detail >> 2) & 1;
                            in.shadow_view_depth_texture = 0;
                            const PixelShaderChoice c = PixelShaderManager::choose(in);
                            if (ours.count(c.kind) && c.file[0]) reached.emplace(c.file, in);
                        }
    // Keeps the test from passing on a sweep that reached hardly any file.
    EXPECT_GE(reached.size(), 50u);

    light_camera();
    sys3d.vs_dot3_usable = 1;
    sys3d.vs_manager->dot3_light_slot = 0;
    put_light(0, directional(0, 0, 1));
    for (const auto& [file, in] : reached) {
        SCOPED_TRACE(file);
        std::string path = file;
        // The choice spells its paths with a backslash, which separates folders only on Windows.
        std::replace(path.begin(), path.end(), '\\', '/');
        ASSERT_TRUE(fs::exists(fs::path(MV_GAME_DIR) / path)) << "a missing file would end the game";

        // The table of reached files came from choose() alone, while the draw makes its own choice
        // from options and states. They are set from the same inputs here, and the kind check
        // after the draw shows that the two agree.
        game_option.shader_effects = in.per_pixel;
        game_option.shader_effects_high = in.specular;
        game_option.shader_effects_extra = in.companion;
        game_option.shadow_detail = in.shadow_detail;
        sys3d.detail_layer_enabled = in.detail_layer_enabled;
        // Emptied for each file, so that its shader is made by this draw and not taken from an
        // earlier one.
        psm->release_all();
        psm->shadow_view = in.shadow_view ? &view : nullptr;
        sys3d.vs_manager->view = psm->shadow_view;
        // Kept to compare after the draw: a pair of halves that does not link is expected to leave
        // the counter where it was.
        const uint32_t draws = device()->counters().draw_calls;
        auto setup = [&] {
            words(int32_t(in.stage_mode), in.material_flags);
            if (in.material_flags & MF_DOT3) sys3d.set_blend_mode(20); // the dot3 draws' blend mode
            sys3d.material_detail = in.material_detail;
            sys3d.set_clip_plane_enable(in.clip_plane_enable);
        };
        // Some of these draws keep the fixed vertex stages: any vertex half may feed the file.
        device()->clear(0, nullptr, GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, 0xFF102030, 1.0f, 0);
        setup();
        // One triangle in the layout of the format is enough, as the pixels are not looked at. In
        // formats 5 and 7 its corners are (0, 0), (1, 0) and (0, 1).
        if (in.vertex_format == 5) {
            std::vector<VertexBump> v(3);
            v[1].x = 1, v[2].y = 1;
            sys3d.write_dynamic_vertices(5, v.data(), 3);
        } else if (in.vertex_format == 7) {
            std::vector<VertexSkinned> v(3);
            v[1].pos_a[0] = v[1].pos_b[0] = 1, v[2].pos_a[1] = v[2].pos_b[1] = 1;
            sys3d.write_dynamic_vertices(7, v.data(), 3);
        } else {
            const std::vector<VertexLit> v = quad(-1, 1, 5);
            sys3d.write_dynamic_vertices(1, v.data(), 3);
        }
        sys3d.commit_states();
        sys3d.draw_primitive(4, 0, 1);
        sys3d.set_clip_plane_enable(0);
        PixelShader* p = bound_shader();
        ASSERT_NE(p, nullptr) << "the file compiles; format " << in.vertex_format << " stage mode "
                              << in.stage_mode << " flags " << in.material_flags << " options "
                              << int(in.per_pixel) << int(in.specular) << int(in.companion) << " clip "
                              << in.clip_plane_enable << " drawn as " << sys3d.current.stage_mode << " "
                              << sys3d.current.material_flags << " " << int(sys3d.current.vertex_format);
        EXPECT_EQ(p->kind, PixelShaderManager::choose(in).kind);
        EXPECT_GT(device()->counters().draw_calls, draws)
            << "linked with the vertex half: " << device()->last_shader_log();
    }
    psm->shadow_view = nullptr;
    sys3d.vs_manager->view = nullptr;
    sys3d.vs_manager->dot3_light_slot = -1;
}

TEST_F(SceneShader, TheBlurQuadAveragesItsFourTapsTimesItsVertexColour) {
    // A 4 x 4 map: red x / 4, green y / 4.
    GfxTexture* map = texture_2d(
        4, [](int x, int y) { return 0xFF000000u | uint32_t(x * 64) << 16 | uint32_t(y * 64) << 8; });
    light_camera();
    const float t = 0.25f; // one texel
    auto corner = [&](float x, float y) {
        VertexFiveSet v{};
        v.x = x, v.y = y, v.z = 5, v.nz = -1;
        v.diffuse = 0xFF808080;
        const float u = (x + 2) / 4, w = (2 - y) / 4;
        // The taps lie one texel left, right, above and below, so the pixel's own texel takes no
        // part. Each goes into its own coordinate set, for stages 0 to 3.
        const float taps[4][2] = {{u - t, w}, {u + t, w}, {u, w - t}, {u, w + t}};
        std::memcpy(v.uv, taps, sizeof taps);
        return v;
    };
    const std::vector<VertexFiveSet> q = {corner(-2, -2), corner(-2, 2), corner(2, 2),
                                          corner(-2, -2), corner(2, 2),  corner(2, -2)};
    const Image img = paint(
        2, q, [&] { words(61, 0); },
        [&] {
            // The same map sits on the four stages. Point filtering makes a tap exactly one texel,
            // and clamping keeps a tap at the edge from reading the opposite side.
            for (int s = 0; s < 4; s++) {
                sys3d.bind_texture(s, map);
                sys3d.set_address_u(s, GFX_TADDRESS_CLAMP);
                sys3d.set_address_v(s, GFX_TADDRESS_CLAMP);
                sys3d.set_stage_cached(s, SC_MAGFILTER, GFX_TEXF_POINT);
                sys3d.set_stage_cached(s, SC_MINFILTER, GFX_TEXF_POINT);
            }
        });
    ASSERT_NE(bound_shader(), nullptr);
    EXPECT_EQ(bound_shader()->kind, 15);
    // Inside texel (1, 1) the taps are (0, 1), (2, 1), (1, 0) and (1, 2); inside texel (2, 2)
    // they are (1, 2), (3, 2), (2, 1) and (2, 3).
    EXPECT_LE(difference(at(img, 0.375, 0.375), 0xFF202000), 2);
    // In texel (2, 2) red averages (1 + 3 + 2 + 2) / 4 = 2 steps of 64, which is 128, and the
    // vertex colour 0x80 halves it to 64, or 0x40. Green comes out the same.
    EXPECT_LE(difference(at(img, 0.625, 0.625), 0xFF404000), 2);
    // Sampler states outlast the draw, so wrapping is put back together with the empty stages.
    for (int s = 0; s < 4; s++) {
        sys3d.bind_texture(s, nullptr);
        sys3d.set_address_u(s, GFX_TADDRESS_WRAP);
        sys3d.set_address_v(s, GFX_TADDRESS_WRAP);
    }
    map->release();
}

TEST_F(SceneShader, PerPixelReceiversOutsideShadowMatchTheirPerPixelPicture) {
    ASSERT_TRUE(sun.create_shadow_texture(32, 10));
    GfxSurface* map = nullptr;
    ASSERT_EQ(sun.shadow_texture->base_texture->get_surface_level(0, &map), GFX_OK);
    device()->color_fill(map, nullptr, 0xFFFFFFFF);
    map->release();
    // With the three switches on, modes 48 to 50 keep their own files instead of falling back to
    // 47, and the cube-map modes take the specular kind 12.
    game_option.shader_effects = game_option.shader_effects_high = game_option.shader_effects_extra = 1;
    game_option.shadow_detail = 3;
    sys3d.vs_dot3_usable = 1;
    sys3d.vs_manager->dot3_light_slot = 0;
    light_camera();
    GfxTexture* base = texture_2d(2, [](int x, int) { return argb(0.8f, 0.4f + 0.2f * x, 0.6f); });
    // The normal's x is 0 in one column and 2 * 0.7 - 1 = 0.4 in the other, so the lighting varies
    // over the picture and a difference in it shows.
    GfxTexture* tilted = texture_2d(2, [](int x, int) { return argb(0.5f + 0.2f * x, 0.5f, 0.9f); });
    // Mode 16's self-illumination map on stage 2: nothing glows (a stage without a texture
    // reads white, as in the fixed stages).
    GfxTexture* no_glow = texture_2d(2, [](int, int) { return 0xFF000000u; });
    auto corner = [](float x, float y) {
        VertexBump v{};
        v.x = x, v.y = y, v.z = 6, v.nz = -1, v.normal_copy[2] = -1, v.tangent[0] = 1, v.binormal[1] = 1;
        v.diffuse = 0xFFE0C0A0;
        v.u = (x + 2) / 4, v.v = (2 - y) / 4;
        return v;
    };
    const std::vector<VertexBump> square = {corner(-2, -2), corner(-2, 2), corner(2, 2),
                                            corner(-2, -2), corner(2, 2),  corner(2, -2)};
    auto frame = [&](int32_t stage_mode, uint32_t flags, bool shadowed) {
        sys3d.ps_manager->shadow_view = shadowed ? &view : nullptr;
        sys3d.vs_manager->view = shadowed ? &view : nullptr;
        const Image img = paint(
            5, square,
            [&] {
                GfxLight l = directional(0, 0, 1);
                l.diffuse = {0.7f, 0.5f, 0.3f, 1};
                put_light(0, l);
                words(stage_mode, flags | (shadowed ? uint32_t(MF_SHADOW_APPLY) : 0u));
                if (flags & MF_DOT3) sys3d.set_blend_mode(20);
                // words has just switched lighting off; it comes on again here, before the commit.
                sys3d.set_lighting(1);
            },
            [&] {
                sys3d.bind_texture(0, base);
                sys3d.bind_texture(1, tilted);
                sys3d.bind_texture(2, stage_mode == 16 ? no_glow : nullptr);
            });
        sys3d.ps_manager->shadow_view = nullptr;
        sys3d.vs_manager->view = nullptr;
        return img;
    };
    struct Case {
        int32_t stage_mode;
        uint32_t flags;
        int32_t kind;
    };
    // The kind listed is that of the draw without shadow. With shadow it is 7 in each case, as
    // shadow detail is 3.
    for (const Case c : {Case{47, MF_DOT3, 10}, Case{48, MF_DOT3, 10}, Case{49, MF_DOT3, 10},
                         Case{50, MF_DOT3, 10}, Case{14, 0, 12}, Case{15, 0, 12}, Case{16, 0, 12}}) {
        SCOPED_TRACE(c.stage_mode);
        const Image without = frame(c.stage_mode, c.flags, false);
        ASSERT_NE(bound_shader(), nullptr);
        EXPECT_EQ(bound_shader()->kind, c.kind);
        const Image with = frame(c.stage_mode, c.flags, true);
        ASSERT_NE(bound_shader(), nullptr);
        EXPECT_EQ(bound_shader()->kind, 7);
        expect_same_images(with, without);
    }
    sys3d.vs_manager->dot3_light_slot = -1;
    for (int s = 0; s < 3; s++)
        sys3d.bind_texture(s, nullptr);
    base->release();
    tilted->release();
    no_glow->release();
}

TEST_F(SceneShader, UntexturedReceiversShowTheirVertexColourAsWithoutShadow) {
    ASSERT_TRUE(sun.create_shadow_texture(32, 10));
    GfxSurface* map = nullptr;
    ASSERT_EQ(sun.shadow_texture->base_texture->get_surface_level(0, &map), GFX_OK);
    device()->color_fill(map, nullptr, 0xFFFFFFFF);
    map->release();
    light_camera();
    const std::vector<VertexLit> floor = quad(-2, 2, 6, 0xFF8090A0);
    for (int32_t mode : {0, 1}) {
        SCOPED_TRACE(mode);
        // paint puts white on stage 0, so the texture has to be taken away after the commit. The
        // empty stage reads white as well.
        auto untextured = [] { sys3d.bind_texture(0, nullptr); };
        const Image without = receive(false, mode, floor, untextured);
        const Image with = receive(true, mode, floor, untextured);
        // Both are held against the colour itself, so two pictures that are wrong in the same way
        // do not pass.
        EXPECT_LE(difference(at(without, 0.5, 0.5), 0xFF8090A0), 2);
        EXPECT_LE(difference(at(with, 0.5, 0.5), 0xFF8090A0), 2) << std::hex << at(with, 0.5, 0.5);
    }
}
