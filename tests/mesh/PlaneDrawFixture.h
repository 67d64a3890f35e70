#pragma once
// A device with identity view and projection, so plane vertices are clip-space positions,
// and small textured planes drawn on it.
#include "mesh/PlaneBuild.h"

#include "platform/gfx/GfxTexture.h"
#include "render/DeviceFixture.h"
#include "render/Texture2D.h"
#include "render/TextureManager.h"
#include "scene/Scene.h"
#include "scene/View3D.h"
#include "shell/GameOption.h"

#include <vector>

class PlaneDrawFixture : public DeviceFixture {
protected:
    View3D view;
    Scene scene;
    std::vector<Texture*> textures;

    void SetUp() override {
        DeviceFixture::SetUp();
        const GfxMatrix id = gfx_matrix_identity();
        device()->set_transform(GFX_TS_VIEW, &id);
        device()->set_transform(GFX_TS_PROJECTION, &id);
        view.scene = &scene;
        game_option.water_reflection_level = 0;
        game_option.shadow_threshold_a = 1;
        clear();
    }
    void TearDown() override {
        for (Texture* t : textures)
            texture_manager.release(t);
        DeviceFixture::TearDown();
    }

    static void clear() {
        sys3d.device->clear(0, nullptr, GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER | GFX_CLEAR_STENCIL, 0xFF000000,
                            1.0f, 0);
    }

    static void clear_keep_stencil() {
        sys3d.device->clear(0, nullptr, GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    }

    // A w x h texture of one colour (0xAARRGGBB per texel, left to right), named when a name
    // is given; the fixture holds one reference.
    Texture* texture(const char* name, std::vector<uint32_t> texels, int w = 1, int h = 1) {
        auto* t = static_cast<Texture2D*>(texture_manager.new_texture_2d());
        t->create(w, h, 1, 11, GFX_POOL_MANAGED);
        GfxLockedRect lr{};
        EXPECT_EQ(t->base_texture->lock_rect(0, &lr, nullptr, 0), GFX_OK);
        for (int y = 0; y < h; ++y)
            std::memcpy(static_cast<uint8_t*>(lr.bits) + y * lr.pitch, texels.data() + y * w, 4 * size_t(w));
        t->base_texture->unlock_rect(0);
        if (name) t->set_name(name);
        textures.push_back(t);
        return t;
    }

    // Unlit (emissive white), no culling, the texture times the vertex colour.
    static void material(Material& m, int32_t blend, int32_t pass_kind, Texture* t = nullptr) {
        m.blend_mode = blend;
        m.stage_mode = 1;
        m.pass_kind = pass_kind;
        m.lighting_word = 2;
        m.emissive = 0xFFFFFFFF;
        m.diffuse = 0xFFFFFFFF;
        if (t) m.set_texture(0, t);
    }

    // Adds a quad x0..x1, y0..y1 at depth z with material m (two faces).
    static void add_quad(Plane& p, float x0, float y0, float x1, float y1, float z, int m) {
        const int32_t v = p.add_vertices(4, Plane::VERTEX_SPARE);
        VertexLit* lv = static_cast<VertexLit*>(p.get_vertices(nullptr)) + v;
        lv[0] = {x0, y0, z, 0, 0, -1, 0xFFFFFFFF, 0, 0};
        lv[1] = {x1, y0, z, 0, 0, -1, 0xFFFFFFFF, 1, 0};
        lv[2] = {x1, y1, z, 0, 0, -1, 0xFFFFFFFF, 1, 1};
        lv[3] = {x0, y1, z, 0, 0, -1, 0xFFFFFFFF, 0, 1};
        const int32_t f = p.add_faces(2, Plane::FACE_SPARE);
        p.set_face(f, m, v, v + 1, v + 2);
        p.set_face(f + 1, m, v, v + 2, v + 3);
        p.set_changed(Plane::CHANGED_ALL);
    }

    // A plane of `materials` materials, nothing else yet.
    static void start(Plane& p, int materials, int8_t mode = 0) {
        p.~Plane();
        new (&p) Plane(1, mode);
        p.create(0, 0, materials, 1);
    }

    // Whether of two draws at one depth the depth test keeps the later one.
    bool later_draw_wins() {
        Plane first, second;
        start(first, 1);
        start(second, 1);
        material(first.materials[0], 0, 1, texture(nullptr, {0xFFFF0000}));
        material(second.materials[0], 0, 1, texture(nullptr, {0xFF00FF00}));
        add_quad(first, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f, 0);
        add_quad(second, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f, 0);
        clear();
        begin();
        first.draw(&view, 1);
        second.draw(&view, 1);
        end();
        return at(0, 0) == 0xFF00FF00;
    }

    // Pixel of normalised device position (x, y).
    static uint32_t at(float x, float y) { return pixel(int((x + 1) * 512), int((1 - y) * 384)); }
    static int channel(uint32_t c, int shift) { return int((c >> shift) & 0xFF); }
    static void expect_rgb(uint32_t c, int r, int g, int b, int tolerance = 4) {
        EXPECT_NEAR(channel(c, 16), r, tolerance) << std::hex << c;
        EXPECT_NEAR(channel(c, 8), g, tolerance) << std::hex << c;
        EXPECT_NEAR(channel(c, 0), b, tolerance) << std::hex << c;
    }

    void begin() { device()->begin_scene(); }
    void end() { device()->end_scene(); }
};
