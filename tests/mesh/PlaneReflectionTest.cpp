// Planar reflections drawn offscreen: the mirror through the stencil, the reflection rendered
// into a render-target texture and projected onto its material, and the derived bump texture.
#include "mesh/PlaneDrawFixture.h"

#include "platform/gfx/GfxSurface.h"
#include "platform/gfx/GfxTexture.h"
#include "render/RenderTargetTexture.h"
#include "render/VgaBuf.h"
#include "scene/Sector.h"

#include <gtest/gtest.h>

#include <cstring>
#include <tuple>

namespace {
constexpr uint32_t RED = 0xFFFF0000, BLUE = 0xFF0000FF, BLACK = 0xFF000000, GREEN = 0xFF00FF00;

class PlaneReflection : public PlaneDrawFixture {
protected:
    int32_t saved_clip_planes = 0;
    int32_t saved_reflection_level = 0;

    void SetUp() override {
        PlaneDrawFixture::SetUp();
        saved_clip_planes = sys3d.clip_planes;
        saved_reflection_level = game_option.water_reflection_level;
        scene.init();
        view.init();
        view.set_scene(&scene);
        view.set_viewport(&vga_buf, &vga_buf_back, 0, 0, vga_buf.width - 1, vga_buf.height - 1);
        view.reflection_levels[0] = 1; // every plane of level 1 is seen in a mirror
        // Looking down at the origin along +x from 800 away: world -y is screen right.
        ViewCamera cam = view.camera;
        cam.heading = 0;
        cam.tilt = 0.9f;
        cam.distance = 800;
        view.set_camera(&cam);
        view.update_matrices();
    }

    void TearDown() override {
        sys3d.clip_planes = saved_clip_planes;
        game_option.water_reflection_level = saved_reflection_level;
        scene.reset(nullptr);
        view.deinit();
        PlaneDrawFixture::TearDown();
    }

    // A quad x0..x1, y0..y1 at height z facing up (material m), in a plane of `materials`.
    static void quad(Plane& p, float x0, float y0, float x1, float y1, float z, int m) {
        const int32_t v = p.add_vertices(4, Plane::VERTEX_SPARE);
        VertexLit* lv = static_cast<VertexLit*>(p.get_vertices(nullptr)) + v;
        lv[0] = {x0, y0, z, 0, 0, 1, 0xFFFFFFFF, 0, 0};
        lv[1] = {x1, y0, z, 0, 0, 1, 0xFFFFFFFF, 1, 0};
        lv[2] = {x1, y1, z, 0, 0, 1, 0xFFFFFFFF, 1, 1};
        lv[3] = {x0, y1, z, 0, 0, 1, 0xFFFFFFFF, 0, 1};
        const int32_t f = p.add_faces(2, Plane::FACE_SPARE);
        p.set_face(f, m, v, v + 1, v + 2);
        p.set_face(f + 1, m, v, v + 2, v + 3);
        p.set_changed(Plane::CHANGED_ALL);
    }

    // A one-colour square in a sector of its own, seen from both sides.
    void object(float x0, float y0, float x1, float y1, float z, uint32_t colour) {
        Sector* sector = scene.add_sector();
        sector->reset({{x0, y0, z - 1}, {x1, y1, z + 1}});
        Plane* p = Plane::make_new();
        p->create(0, 0, 1, 1);
        material(p->materials[0], 0, 1, texture(nullptr, {colour}));
        quad(*p, x0, y0, x1, y1, z, 0);
        sector->set_plane(p, {});
    }

    // A red bar across the view 60 above a mirror at z = 0 that is narrower than the bar,
    // with the bar drawn in the frame.
    void bar_over_mirror(Plane& mirror) {
        object(-20, -400, 20, 400, 60, RED);
        start(mirror, 1);
        material(mirror.materials[0], 26, 1);
        quad(mirror, -150, -150, 150, 150, 0, 0);
        render_frame();
    }

    // The back-buffer pixel where the view sees world point p.
    uint32_t seen(const D3DVECTOR& p) {
        int32_t x = 0, y = 0;
        EXPECT_TRUE(view.project(p, &x, &y, nullptr));
        return pixel(x, y);
    }

    // The main frame with the scene drawn directly.
    void render_frame() {
        view.render(1);
        view.invalidate();
        view.update_matrices();
    }

    RenderTargetTexture* render_target(int size = 256) {
        auto* t = static_cast<RenderTargetTexture*>(texture_manager.new_render_target());
        EXPECT_EQ(t->create(size, size, 1, 1), 1);
        textures.push_back(t);
        return t;
    }

    static void fill(Texture* t, uint32_t colour) {
        GfxSurface* s = nullptr;
        t->base_texture->get_surface_level(0, &s);
        sys3d.device->color_fill(s, nullptr, colour);
        s->release();
    }

    // A water plane at z = 0 whose material 0 reflects into target.
    static void water(Plane& p, Texture* target) {
        start(p, 1);
        material(p.materials[0], 0, 1, target);
        p.materials[0].lighting_word = 0; // culled from behind, so not seen in its own reflection
        p.materials[0].reflection_amount = 0.5f;
        quad(p, -300, -300, 300, 300, 0, 0);
    }

    // Texture coordinates of a world point through the out matrix of a reflection.
    void texture_coords(const D3DMATRIX& out, const D3DVECTOR& world, float* u, float* v) {
        D3DVECTOR p = world;
        point_transform(p, *view.get_device_view_matrix());
        const float x = p.x * out._11 + p.y * out._21 + p.z * out._31 + out._41;
        const float y = p.x * out._12 + p.y * out._22 + p.z * out._32 + out._42;
        const float w = p.x * out._14 + p.y * out._24 + p.z * out._34 + out._44;
        *u = x / w;
        *v = y / w;
    }
};
} // namespace

TEST_F(PlaneReflection, MirrorShowsTheObjectAboveItInsideItsOutlineOnly) {
    Plane mirror;
    bar_over_mirror(mirror);
    mirror.draw_mirror(&view);

    expect_rgb(seen({0, 0, -60}), 255, 0, 0);   // the bar's image in the mirror
    expect_rgb(seen({0, 100, -60}), 255, 0, 0); // still inside the outline
    expect_rgb(seen({0, 300, -60}), 0, 0, 0);   // the image goes on, but not beyond the outline
    expect_rgb(seen({100, 100, 0}), 0, 0, 0);   // the mirror itself draws no colour
    expect_rgb(seen({0, 300, 60}), 255, 0, 0);  // the bar itself
    EXPECT_EQ(sys3d.render_cache[RC_STENCILENABLE], 0u);
    EXPECT_EQ(sys3d.render_cache[RC_COLORWRITEENABLE], 15u);
    EXPECT_EQ(sys3d.render_cache[RC_CULLMODE], uint32_t(GFX_CULL_CW));
    EXPECT_EQ(sys3d.cull_reversed, 0);
}

TEST_F(PlaneReflection, OnlyTheLastMirrorMaterialMirrors) {
    object(-10, -10, 10, 10, 60, RED);
    // Two overlapping mirror materials, at heights 0 and 20, and a plain one after them.
    struct Case {
        float first_height, second_height, image_height, other_height;
    } cases[] = {{0, 20, -20, -60}, {20, 0, -60, -20}};
    for (const Case& c : cases) {
        Plane mirror;
        start(mirror, 3);
        material(mirror.materials[0], 26, 1);
        material(mirror.materials[1], 26, 1);
        material(mirror.materials[2], 0, 1);
        quad(mirror, -150, -150, 150, 150, c.first_height, 0);
        quad(mirror, -150, -150, 150, 150, c.second_height, 1);
        mirror.group_faces_by_material(1);
        clear();
        render_frame();
        mirror.draw_mirror(&view);
        expect_rgb(seen({0, 0, c.image_height}), 255, 0, 0);
        expect_rgb(seen({0, 0, c.other_height}), 0, 0, 0);
    }

    // Without a mirror material nothing is drawn.
    Plane plain;
    start(plain, 1);
    material(plain.materials[0], 0, 1);
    quad(plain, -150, -150, 150, 150, 0, 0);
    clear();
    device()->reset_counters();
    plain.draw_mirror(&view);
    EXPECT_EQ(device()->counters().clears, 0u);
}

TEST_F(PlaneReflection, CameraOnThePlaneRendersBehindItNothing) {
    RenderTargetTexture* target = render_target();
    Plane w;
    water(w, target);
    ViewCamera cam = view.camera;
    cam.tilt = 0; // level with the water: the eye is on its plane
    view.set_camera(&cam);
    D3DMATRIX out = {};
    fill(target, GREEN);
    EXPECT_TRUE(w.render_reflection(0, &view, target, &out));
    EXPECT_EQ(texel(target->base_texture, 0, 0), BLACK) << "cleared for the reflection";

    cam.target.z = -1; // below the water
    view.set_camera(&cam);
    fill(target, GREEN);
    D3DMATRIX kept = out;
    EXPECT_FALSE(w.render_reflection(0, &view, target, &out));
    EXPECT_EQ(texel(target->base_texture, 0, 0), GREEN);
    EXPECT_EQ(std::memcmp(&kept, &out, sizeof out), 0);

    // A material without faces, or with a degenerate first face, reflects nothing.
    Plane flat;
    build_points(flat, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, 2);
    material(flat.materials[0], 0, 1, target);
    flat.add_faces(1, Plane::FACE_SPARE);
    flat.set_face(0, 0, 0, 1, 2);
    EXPECT_FALSE(flat.render_reflection(0, &view, target, &out));
    EXPECT_FALSE(flat.render_reflection(1, &view, target, &out));
}

TEST_F(PlaneReflection, OutMatrixMapsTheProjectionCentreToTheTextureCentre) {
    RenderTargetTexture* target = render_target();
    Plane w;
    water(w, target);
    const D3DMATRIX& p = *view.get_device_projection_matrix();
    for (int32_t clip_planes : {0, 6}) {
        sys3d.clip_planes = clip_planes;
        D3DMATRIX out = {};
        ASSERT_TRUE(w.render_reflection(0, &view, target, &out));
        // View-space points on the axis and at the top right of the frustum.
        const D3DVECTOR centre = {0, 0, 100}, corner = {100 / p._11, 100 / p._22, 100};
        for (const auto& [q, u_want, v_want] :
             {std::tuple{centre, 0.5f, 0.5f}, std::tuple{corner, 1.0f, 0.0f}}) {
            const float x = q.x * out._11 + q.y * out._21 + q.z * out._31 + out._41;
            const float y = q.x * out._12 + q.y * out._22 + q.z * out._32 + out._42;
            const float ww = q.x * out._14 + q.y * out._24 + q.z * out._34 + out._44;
            EXPECT_NEAR(x / ww, u_want, 1e-5f) << clip_planes;
            EXPECT_NEAR(y / ww, v_want, 1e-5f) << clip_planes;
        }
    }
}

TEST_F(PlaneReflection, ClipPlaneZeroOrObliqueNearPlaneKeepsWhatIsBelowTheWaterOut) {
    RenderTargetTexture* target = render_target();
    Plane w;
    water(w, target);
    object(-20, -20, 20, 20, 60, RED);    // above the water
    object(-20, 130, 20, 170, -40, BLUE); // below it, where its image would show
    const D3DMATRIX projection = *view.get_device_projection_matrix();
    for (int32_t clip_planes : {0, 6}) {
        sys3d.clip_planes = clip_planes;
        float plane[4] = {};
        device()->set_clip_plane(0, plane);
        D3DMATRIX out = {};
        ASSERT_TRUE(w.render_reflection(0, &view, target, &out));
        float u = 0, v = 0;
        texture_coords(out, {0, 0, -60}, &u, &v); // where the red square is seen in the water
        expect_rgb(texel(target->base_texture, int(u * 256), int(v * 256)), 255, 0, 0);
        texture_coords(out, {0, 150, 40}, &u, &v); // where the blue one would be
        expect_rgb(texel(target->base_texture, int(u * 256), int(v * 256)), 0, 0, 0);

        device()->get_clip_plane(0, plane);
        if (clip_planes == 0) {
            // The projection's depth column carries the near plane; the device's plane is unused.
            EXPECT_NE(out._33, projection._33);
            EXPECT_EQ(plane[3], 0.0f);
        } else {
            // The water's own plane, z = 0, kept side up, with its small margin.
            EXPECT_EQ(out._33, projection._33);
            EXPECT_NEAR(plane[2], 1.0f, 1e-6f);
            EXPECT_NEAR(plane[3], 0.0001f, 1e-7f);
            EXPECT_EQ(sys3d.render_cache[RC_CLIPPLANEENABLE], 0u);
        }
    }
}

TEST_F(PlaneReflection, RenderTargetReflectionLandsOnItsMaterial) {
    RenderTargetTexture* target = render_target();
    Plane* w = Plane::make_new();
    water(*w, target);
    object(-20, -20, 20, 20, 60, RED);
    Sector* pool = scene.add_sector();
    pool->reset({{-300, -300, -1}, {300, 300, 1}});
    w->set_sector(pool);
    w->add_to_sector();
    game_option.water_reflection_level = 2;
    view.set_reflections(1);

    render_frame();
    ASSERT_EQ(w->material_texture_stage[0], 0);
    device()->begin_scene();
    w->draw(&view, 1);
    device()->end_scene();
    expect_rgb(seen({0, 0, -60}), 255, 0, 0); // the square's image on the water
    expect_rgb(seen({0, 150, -60}), 0, 0, 0); // the water where nothing is reflected
    expect_rgb(seen({0, 0, 60}), 255, 0, 0);  // the square itself

    w->remove_from_sector();
    Plane::free_plane(w);
}

TEST_F(PlaneReflection, DerivedBumpTextureHoldsTheSlopesOfTheFirstByte) {
    // A constant texture has no slopes.
    Plane flat;
    start(flat, 1);
    material(flat.materials[0], 0, 1, texture("FLAT", std::vector<uint32_t>(16, 0xFF808080), 4, 4));
    ASSERT_TRUE(flat.make_bump_texture(1));
    Texture* bump = flat.materials[0].textures[1];
    ASSERT_NE(bump, nullptr);
    EXPECT_STREQ(bump->name, "FLAT-EB");
    EXPECT_EQ(bump->kind, Texture::KIND_BUMP);
    auto slopes = [](Texture* t) {
        GfxSurfaceDesc d{};
        t->base_texture->get_level_desc(0, &d);
        EXPECT_EQ(d.format, uint32_t(GFX_FMT_V8U8));
        std::vector<int8_t> out;
        GfxLockedRect lr{};
        EXPECT_EQ(t->base_texture->lock_rect(0, &lr, nullptr, GFX_LOCK_READONLY), GFX_OK);
        for (uint32_t y = 0; y < d.height; ++y)
            for (uint32_t x = 0; x < 2 * d.width; ++x)
                out.push_back(int8_t(static_cast<const uint8_t*>(lr.bits)[y * lr.pitch + x]));
        t->base_texture->unlock_rect(0);
        return out;
    };
    EXPECT_EQ(slopes(bump), std::vector<int8_t>(32, 0));

    // One raised texel in the corner: left minus right and up minus down, around the edges.
    std::vector<uint32_t> texels(16, 0xFF000000);
    texels[0] = 0xFF00000A;
    Plane spiked;
    start(spiked, 1);
    material(spiked.materials[0], 0, 1, texture("SPIKE", texels, 4, 4));
    ASSERT_TRUE(spiked.make_bump_texture(2));
    std::vector<int8_t> want(32, 0);
    want[2 * 1] = 10;      // (1, 0): du
    want[2 * 3] = -10;     // (3, 0): du, its right neighbour wraps to (0, 0)
    want[8 * 1 + 1] = 10;  // (0, 1): dv
    want[8 * 3 + 1] = -10; // (0, 3): dv, its lower neighbour wraps
    EXPECT_EQ(slopes(spiked.materials[0].textures[2]), want);

    // A second plane of the same texture shares the derived one by name.
    Plane again;
    start(again, 1);
    material(again.materials[0], 0, 1, flat.materials[0].textures[0]);
    const int32_t refs = bump->refcount;
    ASSERT_TRUE(again.make_bump_texture(3));
    EXPECT_EQ(again.materials[0].textures[3], bump);
    EXPECT_EQ(bump->refcount, refs + 1);

    // Nothing to derive from.
    Plane bare;
    start(bare, 1);
    EXPECT_FALSE(bare.make_bump_texture(1));
    EXPECT_FALSE(flat.make_bump_texture(Material::TEXTURE_SLOTS));
}

TEST_F(PlaneReflection, ReflectingPlaneFollowsTheMeshPlacement) {
    // The water's own vertices lie at z = 0; its placement lifts it above the eye.
    RenderTargetTexture* target = render_target();
    Plane w;
    water(w, target);
    D3DMATRIX out = {};
    EXPECT_TRUE(w.render_reflection(0, &view, target, &out));
    w.bones[0].local._43 = 2000;
    w.bones[0].dirty = 1;
    EXPECT_FALSE(w.render_reflection(0, &view, target, &out)) << "the eye is below the placed water";
}

TEST_F(PlaneReflection, FailedSceneBeginDrawsNothingAndLeavesColourWritesOn) {
    Plane mirror;
    bar_over_mirror(mirror);
    device()->simulate_begin_scene_failure();
    mirror.draw_mirror(&view);
    expect_rgb(seen({0, 0, -60}), 0, 0, 0);
    EXPECT_EQ(sys3d.render_cache[RC_COLORWRITEENABLE], 15u);
    EXPECT_EQ(sys3d.render_cache[RC_STENCILENABLE], 0u);

    // The texture reflection gives up with the frame's surfaces back in place.
    RenderTargetTexture* target = render_target();
    Plane w;
    water(w, target);
    GfxSurface* before = nullptr;
    device()->get_render_target(0, &before);
    device()->simulate_begin_scene_failure();
    D3DMATRIX out = {};
    EXPECT_FALSE(w.render_reflection(0, &view, target, &out));
    GfxSurface* after = nullptr;
    device()->get_render_target(0, &after);
    EXPECT_EQ(after, before);
    before->release();
    after->release();
}
