// The dressed item models drawn on the offscreen device: a big screen's face shows the picture
// of the moment in its colours and goes dark when closed, and a food lift's shaft drawn in
// its storey's wall covering instead of the placeholder checker.
#include "../mesh/SampleModelDrawFixture.h"
#include "SampleItemSet.h"

#include "interior/Floor.h"
#include "interior/FloorArray.h"
#include "item/ItemFoodLift.h"
#include "item/ItemScreen.h"
#include "mesh/Actor.h"
#include "mesh/ActorDef.h"
#include "mesh/Material.h"
#include "mesh/Model.h"
#include "mesh/Plane.h"
#include "render/Texture.h"
#include "render/TextureManager.h"
#include "tables/TextureRes.h"

#include <gtest/gtest.h>

namespace {
constexpr uint32_t BLUE = 0xFF0000FF;

struct Mean {
    int r = 0, g = 0, b = 0, n = 0;
};

class ItemModelDraw : public SampleModelDrawFixture {
protected:
    ActorDef screen_def;
    Actor actor;

    void SetUp() override {
        SampleModelDrawFixture::SetUp();
        screen_def.load("MODEL\\INTERIOR\\ITEM\\", "SCREEN01", 0, nullptr, nullptr, 0);
        ASSERT_NE(screen_def.model, nullptr);
        // No lights in this view: the faces glow white, so that the pixels are the textures'.
        Plane* mesh = screen_def.get_mesh();
        ASSERT_NE(mesh, nullptr);
        for (int32_t i = 0; i < mesh->material_count; ++i)
            mesh->materials[i].set_emissive(0xFFFFFFFF);
        actor.def = &screen_def;
        actor.init();
        // The model's sphere fills the middle of the picture, all of it between the near and
        // far planes; its front face looks at the eye.
        const Model* m = screen_def.model;
        const float s = 0.45f / m->bound_radius;
        actor.set_scale(s);
        actor.set_position_xyz(-m->bound_centre.x * s, -m->bound_centre.y * s, 0.5f - m->bound_centre.z * s);
    }
    void TearDown() override {
        actor.deinit();
        screen_def.deinit();
        SampleModelDrawFixture::TearDown();
    }
    // The actor's own mesh, as an item's actor hands it to its kind.
    Plane* mesh() { return actor.plane; }
    // The mean colour of what the model covers in the middle of the picture.
    Mean draw() {
        sys3d.device->clear(0, nullptr, GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, BLUE, 1.0f, 0);
        begin();
        for (int32_t pass = 1; pass <= 3; ++pass)
            actor.draw(&view, pass);
        end();
        Mean m;
        for (int y = 100; y < 668; y += 4)
            for (int x = 200; x < 824; x += 4)
                if (const uint32_t p = pixel(x, y); p != BLUE) {
                    m.r += int(p >> 16 & 0xFF), m.g += int(p >> 8 & 0xFF), m.b += int(p & 0xFF);
                    ++m.n;
                }
        if (m.n) m.r /= m.n, m.g /= m.n, m.b /= m.n;
        return m;
    }
};
} // namespace

TEST_F(ItemModelDraw, AScreenShowsThePictureOfTheMomentAndGoesDarkWhenClosed) {
    ItemScreen screen;
    screen.recno = 1;
    const Mean off = draw();
    ASSERT_GT(off.n, 100) << "the screen's face is in the picture";
    screen.show_picture(mesh(), 1); // sky over fields: blue over green
    const Mean fields = draw();
    screen.show_picture(mesh(), 2); // the sunset: orange into brown
    const Mean sunset = draw();
    screen.show_picture(mesh(), 0);
    const Mean closed = draw();
    EXPECT_GT(fields.g + fields.b, off.g + off.b + 60) << "a bright picture on the dark glass";
    EXPECT_GT(fields.b, fields.r + 20);
    EXPECT_GT(sunset.r, sunset.b + 60);
    EXPECT_GT(sunset.r, fields.r + 40);
    EXPECT_NEAR(closed.r, off.r, 4) << "closed: the dark glass again";
    EXPECT_NEAR(closed.g, off.g, 4);
    EXPECT_NEAR(closed.b, off.b, 4);
}

TEST_F(ItemModelDraw, AFoodLiftShaftIsDrawnInItsStoreysWallCovering) {
    open_sample_items();
    wall_texture_res.init("WALL_T", "WALLTHM", "USERDATA\\WALL_T\\");
    Texture* dumb = texture_manager.get("DUMBWALL");
    ASSERT_NE(dumb, nullptr);
    for (int32_t m = 0; m < mesh()->material_count; ++m)
        mesh()->materials[m].set_texture(0, dumb);
    texture_manager.release(dumb);
    const Mean checker = draw();
    ASSERT_GT(checker.n, 100);
    EXPECT_NEAR(checker.r, checker.b, 12) << "the grey placeholder";

    auto* storey = new Floor;
    storey->wall_texture = int16_t(wall_texture_res.find("WALLBRICK"));
    ItemFoodLift shaft;
    shaft.floor = int16_t(floor_array.add(storey));
    EXPECT_GT(shaft.apply_wall_texture(mesh()), 0);
    const Mean brick = draw();
    EXPECT_GT(brick.r, brick.b + 40) << "red brick where the checker was";
    EXPECT_GT(brick.r, brick.g + 30);
    floor_array.free_all();
    wall_texture_res.deinit();
    close_sample_items();
}
