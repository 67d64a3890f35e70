// A sector drawn alone with its own lights (lit while it draws, the lights off afterwards),
// and its stencil preparation for shadow-casting lights.
#include "mesh/PlaneDrawFixture.h"

#include "platform/gfx/GfxDevice.h"
#include "render/Light.h"
#include "render/Sys3D.h"
#include "scene/RenderBatch.h"
#include "scene/Sector.h"

#include <gtest/gtest.h>

namespace {
class SectorRenderLit : public PlaneDrawFixture {
protected:
    Sector sector;
    Light* red = nullptr;

    void SetUp() override {
        PlaneDrawFixture::SetUp();
        // A quad over the left half facing the viewer, lit only by the light (no emissive).
        Plane* p = Plane::make_new();
        start(*p, 1);
        material(p->materials[0], 0, 1);
        p->materials[0].emissive = 0;
        p->materials[0].ambient = 0;
        add_quad(*p, -1, -1, 0, 1, 0.5f, 0);
        sector.geometry = p;
        red = sector.add_light();
        red->init(Light::DIRECTIONAL);
        red->colour[0] = 255;
        red->colour[1] = red->colour[2] = 0;
        red->update();
        red->d3d_light.direction = {0, 0, 1}; // straight into the quad
    }

    uint32_t draw(int32_t pass) {
        clear();
        begin();
        sector.render_lit(&view, pass);
        end();
        return at(-0.5f, 0);
    }
};
} // namespace

TEST_F(SectorRenderLit, PassOneDrawsTheSectorInItsOwnLightThenTurnsItOff) {
    expect_rgb(draw(1), 255, 0, 0);
    EXPECT_EQ(red->on, 0);
    expect_rgb(at(0.5f, 0), 0, 0, 0); // outside the quad

    // A switched-off light lights nothing.
    red->enabled = 0;
    expect_rgb(draw(1), 0, 0, 0);
}

TEST_F(SectorRenderLit, OtherPassesAndBatchedViewsDrawNothing) {
    expect_rgb(draw(2), 0, 0, 0);
    EXPECT_EQ(red->on, 0);
    view.batch = new RenderBatch; // the view owns it
    expect_rgb(draw(1), 0, 0, 0);
}

namespace {
// After the preparation: draws a white quad over the left half where the stencil holds
// `value`, and answers whether it showed.
class SectorStencilLights : public SectorRenderLit {
protected:
    void SetUp() override {
        SectorRenderLit::SetUp();
        ASSERT_GE(sys3d.stencil_bits, 4);
        sector.geometry->materials[0].emissive = 0xFFFFFFFF;
        red->in_shadow_pass = 1; // casting
        view.x1 = 10, view.y1 = 20, view.x2 = 109, view.y2 = 69;
    }

    bool prepared_to(Light** extra, int32_t extra_count, uint32_t value) {
        clear();
        begin();
        sector.render_stencil_lights(&view, extra, extra_count, 3);
        EXPECT_EQ(sys3d.render_cache[RC_STENCILENABLE], 0u);
        sys3d.set_stencil_enable(1);
        sys3d.device->set_render_state(GFX_RS_STENCILFUNC, GFX_CMP_EQUAL);
        sys3d.device->set_render_state(GFX_RS_STENCILREF, value);
        sys3d.device->set_render_state(GFX_RS_STENCILMASK, 0xFF);
        sys3d.device->set_render_state(GFX_RS_STENCILPASS, GFX_STENCILOP_KEEP);
        red->enabled = 0; // the quad shows by its emissive colour alone
        sector.geometry->draw(&view, 1);
        red->enabled = 1;
        sys3d.set_stencil_enable(0);
        end();
        const uint32_t c = at(-0.5f, 0);
        const uint32_t outside = at(0.5f, 0);
        EXPECT_EQ(outside & 0xFFFFFF, 0u);
        return (c & 0xFFFFFF) == 0xFFFFFF;
    }
};
} // namespace

TEST_F(SectorStencilLights, ShadowCastingLightClearsTheStencilToItsBitAndStatesAreRestored) {
    view.set_fog_enabled(1);
    sys3d.set_color_write_enable(15);
    EXPECT_TRUE(prepared_to(nullptr, 0, 4));
    EXPECT_EQ(view.get_fog_enabled(), 1u);
    EXPECT_EQ(sys3d.render_cache[RC_COLORWRITEENABLE], 15u);
    // The quad covers the viewport (10, 20) to (110, 70), on pixel centres.
    EXPECT_EQ(sector.stencil_quad.vertices[0].x, 9.5f);
    EXPECT_EQ(sector.stencil_quad.vertices[0].y, 19.5f);
    EXPECT_EQ(sector.stencil_quad.vertices[2].x, 109.5f);
    EXPECT_EQ(sector.stencil_quad.vertices[2].y, 69.5f);
}

TEST_F(SectorStencilLights, OnlyActiveNonAmbientCastingLightsClear) {
    struct Case {
        const char* what;
        uint32_t type;
        uint8_t casting, enabled;
        bool cleared;
    } cases[] = {
        {"directional, casting", Light::DIRECTIONAL, 1, 1, true},
        {"not casting", Light::DIRECTIONAL, 0, 1, false},
        {"switched off", Light::DIRECTIONAL, 1, 0, false},
        {"ambient", Light::AMBIENT, 1, 1, false},
    };
    for (const Case& c : cases) {
        red->type = c.type;
        red->in_shadow_pass = c.casting;
        red->enabled = c.enabled;
        EXPECT_EQ(prepared_to(nullptr, 0, 4), c.cleared) << c.what;
        red->enabled = 1;
    }
    // An extra light that casts clears the stencil for a sector whose own lights do not.
    red->type = Light::DIRECTIONAL;
    red->in_shadow_pass = 0;
    Light extra;
    extra.init(Light::DIRECTIONAL);
    extra.in_shadow_pass = 1;
    Light* extras[1] = {&extra};
    EXPECT_TRUE(prepared_to(extras, 1, 4));
}

TEST_F(SectorStencilLights, TexturesOfTheFirstFiveStagesAreUnbound) {
    Texture* t = texture(nullptr, {0xFFFFFFFF});
    GfxTexture* g = static_cast<Texture2D*>(t)->base_texture;
    sys3d.bind_texture(2, g);
    sys3d.bind_texture(5, g);
    sector.render_stencil_lights(&view, nullptr, 0, 3);
    EXPECT_EQ(sys3d.bound_texture[2], nullptr);
    EXPECT_EQ(sys3d.bound_texture[5], g);
    sys3d.bind_texture(5, nullptr);
}
