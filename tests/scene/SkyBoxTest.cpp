// Sky boxes: their geometry, the sky set-up by device path, and a cube sky drawn offscreen.
#include "support/TestPaths.h"
#include "core/File.h"
#include "mesh/Plane.h"
#include "platform/gfx/GfxTexture.h"
#include "render/CubeTexture.h"
#include "render/DeviceFixture.h"
#include "render/Texture2D.h"
#include "render/TextureManager.h"
#include "render/VertexFormat.h"
#include "render/VgaBuf.h"
#include "scene/Scene.h"
#include "scene/SkyBox.h"
#include "scene/View3D.h"

#include <gtest/gtest.h>

#include <cstring>
#include <numbers>
#include <unistd.h>

namespace {
struct SkyFree {
    Plane* p;
    ~SkyFree() { Plane::free_plane(p); }
};

const VertexUnlit3* vertices(const Plane* p) {
    int32_t stride = 0;
    return static_cast<const VertexUnlit3*>(p->get_vertices(&stride));
}
} // namespace

TEST(SkyBox, CubeMappedBoxTakesTheCubeMapsDirection) {
    SkyFree f{SkyBox::new_sky_box()};
    auto* sky = static_cast<SkyBox*>(f.p);
    sky->init(1);
    sky->add_materials(1);
    sky->build(10, 0, 0); // the mask is ignored
    EXPECT_EQ(sky->vertex_format, 3);
    EXPECT_EQ(sky->vertex_count, 8);
    EXPECT_EQ(sky->face_count, 12);
    EXPECT_EQ(sky->size, 10.0f);
    const VertexUnlit3* v = vertices(sky);
    for (int i = 0; i < 8; ++i) { // (-y, z, x)
        EXPECT_EQ(v[i].u, -v[i].y);
        EXPECT_EQ(v[i].v, v[i].z);
        EXPECT_EQ(v[i].w, v[i].x);
        EXPECT_EQ(v[i].diffuse, 0xFFFFFFFFu);
    }
    EXPECT_EQ(v[6].x, 10.0f);
    EXPECT_EQ(v[6].y, -10.0f);
    EXPECT_EQ(v[6].z, -10.0f);
    EXPECT_EQ(sky->faces[11].v[0], 6);
    EXPECT_EQ(sky->faces[11].v[2], 7);
}

TEST(SkyBox, SixFacesTakeMaterialsForTheSelectedFacesOnly) {
    struct Case {
        int32_t mask, vertices;
    } cases[] = {{0, 0}, {33, 8}, {63, 24}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        SkyFree f{SkyBox::new_sky_box()};
        auto* sky = static_cast<SkyBox*>(f.p);
        sky->init(0);
        sky->add_materials(8);
        sky->build(5, 2, c.mask);
        EXPECT_EQ(sky->vertex_count, c.vertices);
        EXPECT_EQ(sky->face_count, c.vertices / 2);
        if (c.mask == 33) {
            EXPECT_EQ(sky->face_materials[0], 2); // face 0 (y = -s)
            EXPECT_EQ(sky->face_materials[2], 3); // the bottom, next material
            const VertexUnlit3* v = vertices(sky);
            EXPECT_EQ(v[4].x, 5.0f);
            EXPECT_EQ(v[4].z, -5.0f);
            EXPECT_EQ(v[5].v, 1.0f);
            EXPECT_EQ(v[5].w, 1.0f);
        }
    }
}

namespace {
class SkyDevice : public DeviceFixture {
protected:
    Scene scene;
    View3D view;

    void SetUp() override {
        DeviceFixture::SetUp();
        scene.init();
        view.init();
        view.set_scene(&scene);
        view.set_viewport(&vga_buf, &vga_buf_back, 0, 0, 199, 199);
    }

    void TearDown() override {
        scene.reset(nullptr);
        view.deinit();
        DeviceFixture::TearDown();
    }

    void look(float heading, float tilt) {
        ViewCamera cam = view.camera;
        cam.target = {0, 0, 0};
        cam.distance = 0;
        cam.heading = heading;
        cam.tilt = tilt;
        cam.roll = 0;
        view.set_camera(&cam);
    }

    static void write_model(const char* name, int32_t materials) {
        Plane p;
        p.create(3, 1, materials, 1);
        auto* v = static_cast<VertexLit*>(p.own_vertices());
        for (int i = 0; i < 3; ++i)
            v[i] = {float(i), 1, 0, 0, 0, 1, 0xFFFFFFFF, 0, 0};
        p.set_face(0, 0, 0, 1, 2);
        p.set_changed(Plane::CHANGED_ALL);
        File out;
        ASSERT_TRUE(out.file_create(name));
        ASSERT_EQ(p.write_static(out), 1);
        out.file_close();
    }
};

// Face colours in the cube map's order +X, -X, +Y, -Y, +Z, -Z.
constexpr uint32_t FACE_RGB[6] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF};
} // namespace

TEST_F(SkyDevice, CubeSkyShowsTheFaceOfEachWorldDirection) {
    Texture* cube = texture_manager.new_cube_texture();
    ASSERT_EQ(static_cast<CubeTexture*>(cube)->create(8, 1), 1);
    GfxTexture* t = cube->base_texture;
    for (uint32_t face = 0; face < 6; ++face) {
        GfxLockedRect lr{};
        ASSERT_EQ(t->lock_cube_rect(face, 0, &lr, nullptr, 0), GFX_OK);
        const int bytes = lr.pitch / 8 >= 4 ? 4 : 3;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                uint8_t* p = static_cast<uint8_t*>(lr.bits) + y * lr.pitch + x * bytes;
                p[0] = uint8_t(FACE_RGB[face]);
                p[1] = uint8_t(FACE_RGB[face] >> 8);
                p[2] = uint8_t(FACE_RGB[face] >> 16);
                if (bytes == 4) p[3] = 255;
            }
        t->unlock_cube_rect(face, 0);
    }
    SkyBox* sky = SkyBox::new_sky_box();
    sky->init(1);
    const int32_t m = sky->add_materials(1);
    sky->materials[m].blend_mode = 2;
    sky->materials[m].stage_mode = 0x10002; // the texture's colour alone
    sky->materials[m].set_texture(0, cube);
    texture_manager.release(cube);
    sky->build(1000, 0, SkyBox::ALL_FACES);
    sky->set_changed(Plane::CHANGED_ALL);
    sky->group_faces_by_material(1);
    scene.set_sky(sky);

    // The world is z-up and the cube map y-up: a world direction (x, y, z) samples (-y, z, x).
    const float pi = std::numbers::pi_v<float>;
    struct Case {
        const char* along;
        float heading, tilt;
        int face;
    } cases[] = {{"+x", 0, 0, 4},       {"-x", pi, 0, 5},      {"+y", pi / 2, 0, 1},
                 {"-y", -pi / 2, 0, 0}, {"+z", 0, -pi / 2, 2}, {"-z", 0, pi / 2, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.along);
        look(c.heading, c.tilt);
        view.render(1);
        EXPECT_EQ(pixel(100, 100) & 0xFFFFFF, FACE_RGB[c.face]);
    }
}

TEST_F(SkyDevice, SkySetUpFollowsTheDevicePath) {
    sys3d.vs_usable = 0;
    sys3d.has_cube_maps = 1;
    SkyBox::load_sky(&scene, "SKYT.SMO");
    ASSERT_NE(scene.sky, nullptr);
    EXPECT_EQ(scene.sky->vertex_count, 8);
    EXPECT_EQ(scene.sky->material_count, 1);
    EXPECT_EQ(static_cast<SkyBox*>(scene.sky)->size, 1000.0f);
    EXPECT_EQ(scene.sky_overlay, nullptr); // no overlay model anywhere

    sys3d.has_cube_maps = 0;
    SkyBox::load_sky(&scene, "SKYT.SMO");
    EXPECT_EQ(scene.sky->vertex_count, 24);
    EXPECT_EQ(scene.sky->material_count, 6);
    EXPECT_EQ(scene.sky->materials[5].blend_mode, 2);

    // Shader path: the model and its overlay, restyled.
    write_model("SKYT.SMO", 2);
    write_model("SKYTa.smo", 1);
    sys3d.vs_usable = 1;
    SkyBox::load_sky(&scene, "SKYT.SMO");
    ASSERT_NE(scene.sky, nullptr);
    EXPECT_EQ(scene.sky->vertex_count, 3);
    EXPECT_EQ(scene.sky->materials[0].stage_mode, 23);
    EXPECT_EQ(scene.sky->materials[0].blend_mode, 2);
    EXPECT_TRUE(scene.sky->flags_a & Plane::A_SCATTERING);
    ASSERT_NE(scene.sky_overlay, nullptr);
    EXPECT_EQ(scene.sky_overlay->materials[0].stage_mode, 0x20022);
    EXPECT_EQ(scene.sky_overlay->materials[0].blend_mode, 9);
    EXPECT_TRUE(scene.sky_overlay->flags_a & Plane::A_TINT);
    EXPECT_EQ(scene.sky_overlay->color, 0x80FFFFFFu);

    // Off the shader path the overlay stays an empty layer that never draws.
    sys3d.vs_usable = 0;
    SkyBox::load_sky(&scene, "SKYT.SMO");
    ASSERT_NE(scene.sky_overlay, nullptr);
    EXPECT_FALSE(scene.sky_overlay->can_render());

    // The sample city's sky and its night layer.
    ASSERT_EQ(chdir(MV_GAME_DIR), 0);
    sys3d.vs_usable = 1;
    SkyBox::load_sky(&scene, "MODEL\\SKY\\SKY01.SMO");
    ASSERT_EQ(chdir(dir.dir.c_str()), 0);
    ASSERT_NE(scene.sky, nullptr);
    EXPECT_EQ(scene.sky->face_count, 10);
    ASSERT_NE(scene.sky_overlay, nullptr);
    EXPECT_EQ(scene.sky_overlay->face_count, 10);
    sys3d.vs_usable = 0;

    SkyBox::load_sky(&scene, "None");
    EXPECT_EQ(scene.sky, nullptr);
    SkyBox::load_sky(&scene, "");
    EXPECT_EQ(scene.sky, nullptr);
}

namespace {
// A 1 x 1 texture of one colour (0xAARRGGBB).
Texture* solid_texture(uint32_t argb) {
    auto* t = static_cast<Texture2D*>(texture_manager.new_texture_2d());
    if (t->create(1, 1, 1, 11, GFX_POOL_MANAGED) != 1) return t;
    GfxLockedRect lr{};
    if (t->base_texture->lock_rect(0, &lr, nullptr, 0) == GFX_OK) {
        std::memcpy(lr.bits, &argb, 4);
        t->base_texture->unlock_rect(0);
    }
    return t;
}

// A six-face box around the eye in one material of the given modes and colour.
SkyBox* solid_box(uint32_t argb, int32_t stage_mode, int32_t blend_mode) {
    SkyBox* box = SkyBox::new_sky_box();
    box->init(0);
    const int32_t m = box->add_materials(1);
    box->materials[m].stage_mode = stage_mode;
    box->materials[m].blend_mode = blend_mode;
    Texture* t = solid_texture(argb);
    box->materials[m].set_texture(0, t);
    texture_manager.release(t);
    for (int face = 0; face < 6; ++face)
        box->build(1000, 0, 1 << face); // every face in the one material
    box->set_changed(Plane::CHANGED_ALL);
    box->group_faces_by_material(1);
    return box;
}
} // namespace

// The night layer is blended over the sky by its tint's alpha: at half it shows, at 0 it is not
// drawn at all and the picture is the sky's alone.
TEST_F(SkyDevice, NightLayerAtNoStrengthIsNotDrawnAndChangesNoPixel) {
    scene.set_sky(solid_box(0xFFC04020, 0x10002, 2));
    look(0, 0);
    view.render(1);
    const uint32_t sky_alone = pixel(100, 100) & 0xFFFFFF;
    ASSERT_EQ(sky_alone, 0xC04020u);

    SkyBox* night = solid_box(0xFF2040C0, 0x20022, 9);
    night->flags_a |= Plane::A_TINT;
    night->color = 0x80FFFFFF;
    scene.set_sky_overlay(night);
    device()->reset_counters();
    view.render(1);
    const uint32_t half_draws = device()->counters().draw_calls;
    EXPECT_TRUE(scene.sky_overlay_shows());
    EXPECT_NE(pixel(100, 100) & 0xFFFFFF, sky_alone);

    night->color = 0x00FFFFFF;
    device()->reset_counters();
    view.render(1);
    EXPECT_FALSE(scene.sky_overlay_shows());
    EXPECT_EQ(pixel(100, 100) & 0xFFFFFF, sky_alone);
    EXPECT_LT(device()->counters().draw_calls, half_draws);
}

// The sample city's night layer, at its full strength over a dark sky, looked at along each side
// of the box and straight up: blue going to white stars, never a coloured texel (no channel rises
// above the one after it, as a pixel of red-over-green or green-over-blue noise would).
TEST_F(SkyDevice, TheSampleNightLayerShowsNoColouredSpeckle) {
    scene.set_sky(solid_box(0xFF000008, 0x10002, 2));
    ASSERT_EQ(chdir(MV_GAME_DIR), 0);
    sys3d.vs_usable = 1;
    SkyBox::load_sky(&scene, "MODEL\\SKY\\SKY01.SMO");
    sys3d.vs_usable = 0;
    ASSERT_NE(scene.sky_overlay, nullptr);
    scene.set_sky(solid_box(0xFF000008, 0x10002, 2));
    scene.sky_overlay->color = 0xFFFFFFFF;
    const float pi = std::numbers::pi_v<float>;
    int32_t bright = 0;
    for (float heading : {0.0f, pi / 2, pi, -pi / 2}) {
        for (float tilt : {0.0f, -pi / 3}) {
            SCOPED_TRACE(heading * 100 + tilt);
            look(heading, tilt);
            view.render(1);
            for (int32_t y = 0; y < 200; y += 3)
                for (int32_t x = 0; x < 200; x += 3) {
                    const uint32_t p = pixel(x, y);
                    const int32_t r = p >> 16 & 255, g = p >> 8 & 255, b = p & 255;
                    ASSERT_LE(r, g + 2) << std::hex << p << " at " << std::dec << x << "," << y;
                    ASSERT_LE(g, b + 2) << std::hex << p << " at " << std::dec << x << "," << y;
                    if (b > 0x20) ++bright;
                }
        }
    }
    ASSERT_EQ(chdir(dir.dir.c_str()), 0);
    EXPECT_GT(bright, 100) << "the night layer is drawn, not only the sky under it";
}
