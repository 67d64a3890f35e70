// A sector drawn alone with its own lights: lit while it draws, the lights off afterwards.
#include "mesh/PlaneDrawFixture.h"

#include "render/Light.h"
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
