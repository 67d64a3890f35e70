// The sample figures are seen from every side: each body and head of the sample data, drawn on
// the offscreen device with the renderer's back-face culling as it stands, shows its pixels
// facing the viewer and turned away from it (a walker walking off, a host with her back to
// the camera), and the two silhouettes are mirror images of one size.
#include "mesh/SampleModelDrawFixture.h"

#include "mesh/Actor.h"
#include "mesh/ActorDef.h"
#include "mesh/AnimDef.h"
#include "mesh/Model.h"
#include "platform/gfx/GfxSurface.h"
#include "render/Sys3D.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

constexpr uint32_t SIDES_CLEAR = 0xFF0000FF;

class PlaceFigureSides : public SampleModelDrawFixture {
protected:
    // The figures stand on z and face -y. Drawn with the device's plain projection they stand
    // up the picture facing the viewer: world (x, y, z) at (x, z, -y); turned half round on
    // their own axis, world (x, y, z) at (-x, z, y).
    static D3DMATRIX turned(bool away) {
        const float s = away ? -1.0f : 1.0f;
        return D3DMATRIX{s, 0, 0, 0, 0, 0, -s, 0, 0, 1, 0, 0, 0, 0, 0, 1};
    }
    // The figure's pixels drawn alone in the picture's middle: their count and mean column.
    struct Shown {
        int64_t count = 0;
        float column = 0;
    };
    Shown draw(Actor& a, bool away) {
        const Model* m = a.def->model;
        const float s = 0.3f / m->bound_radius;
        a.set_scale(s);
        a.set_rotation(turned(away));
        // The model's own upright axis at x = -0.1, its bounds' middle at the picture's middle.
        const D3DVECTOR c = m->bound_centre;
        a.set_position_xyz(-0.1f, -c.z * s, 0.5f + (away ? -c.y : c.y) * s);
        sys3d.device->clear(0, nullptr, GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, SIDES_CLEAR, 1.0f, 0);
        begin();
        a.draw(&view, 1);
        end();
        Shown out;
        int64_t sum = 0;
        GfxLockedRect lr{};
        GfxRect whole = {0, 0, 1024, 768};
        if (sys3d.back_buffer->lock_rect(&lr, &whole, GFX_LOCK_READONLY) != GFX_OK) return out;
        for (int y = 0; y < 768; ++y)
            for (int x = 0; x < 1024; ++x) {
                uint32_t v = 0;
                std::memcpy(&v, static_cast<const uint8_t*>(lr.bits) + size_t(y) * size_t(lr.pitch) + size_t(x) * 4, 4);
                if (v != SIDES_CLEAR) sum += x, ++out.count;
            }
        sys3d.back_buffer->unlock_rect();
        out.column = out.count ? float(sum) / float(out.count) : -1.0f;
        return out;
    }
    void expect_both_sides(Actor& a) {
        const Shown front = draw(a, false), back = draw(a, true);
        EXPECT_GT(front.count, 800) << "facing the viewer";
        EXPECT_GT(back.count, 800) << "turned away";
        EXPECT_NEAR(double(back.count), double(front.count), 0.05 * double(front.count)) << "one silhouette";
        // Turned about its own axis at x = -0.1: the mean column mirrors about that line.
        const float axis = (-0.1f + 1) * 512;
        EXPECT_NEAR(back.column - axis, axis - front.column, 4.0f);
    }
};

} // namespace

TEST_F(PlaceFigureSides, EveryBodyShowsFromTheFrontAndFromBehind) {
    AnimDef set;
    set.load("ANIM\\", "PERSON");
    for (const char* name : {"PERSON", "NORAH", "BODY_M", "BODY_F", "CHEF_M", "CHEF_F", "SERVER_M", "SERVER_F",
                             "CHEF-003", "CHEF-004", "CHEF-006", "CHEF-007"}) {
        SCOPED_TRACE(name);
        ActorDef body;
        body.load("MODEL\\INTERIOR\\UNIT\\", name, 1, "PERSON", &set, 0);
        ASSERT_NE(body.get_mesh(), nullptr);
        Actor a;
        a.def = &body;
        a.init();
        expect_both_sides(a);
    }
}

TEST_F(PlaceFigureSides, EveryHeadShowsFromTheFrontAndFromBehind) {
    for (const char* name : {"HEAD_M", "HEAD_F", "HEAD_C"}) {
        SCOPED_TRACE(name);
        ActorDef head;
        head.load("MODEL\\INTERIOR\\UNIT\\", name, 0, nullptr, nullptr, 0);
        ASSERT_NE(head.get_mesh(), nullptr);
        Actor a;
        a.def = &head;
        a.init();
        expect_both_sides(a);
    }
}
