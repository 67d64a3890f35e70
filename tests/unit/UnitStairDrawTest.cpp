// A unit climbing a staircase, drawn on the offscreen device as the views draw units: the
// sample person's actor stands at the unit's position and height, so the figure rises on the
// picture as the unit goes up the flights.
#include "unit/FacingViewer.h"
#include "mesh/SampleModelDrawFixture.h"
#include "unit/OrderStage.h"

#include "mesh/Actor.h"
#include "mesh/ActorDef.h"
#include "mesh/AnimDef.h"
#include "mesh/Model.h"
#include "tables/GamePlayRes.h"
#include "tables/UnitConstants.h"

#include <gtest/gtest.h>

#include <string>

using namespace order_stage;

namespace {
class StairDraw : public SampleModelDrawFixture {
protected:
    static constexpr uint32_t BLUE = 0xFF0000FF;
    static constexpr float FLOOR_UNITS = 640; // the storey's 40 cells of 16

    // World x across the picture's width, the height up it.
    static void place(Actor& a, const Unit& u) {
        const Model* m = a.def->model;
        const float s = 0.15f / m->bound_radius;
        a.set_scale(s);
        a.set_rotation(facing_viewer());
        const D3DVECTOR c = {m->bound_centre.x, m->bound_centre.z, -m->bound_centre.y}; // as drawn
        a.set_position_xyz(u.x / FLOOR_UNITS * 2 - 1 - c.x * s, u.z / 200.0f - 0.5f - c.y * s,
                           0.5f - c.z * s);
    }
    void draw(Actor& a) {
        sys3d.device->clear(0, nullptr, GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, BLUE, 1.0f, 0);
        begin();
        a.draw(&view, 1);
        end();
    }
    // The mean row of the figure's pixels, -1 when none.
    static float figure_row() {
        int64_t sum = 0, n = 0;
        for (int y = 0; y < 768; y += 2)
            for (int x = 0; x < 1024; x += 2)
                if (pixel(x, y) != BLUE) sum += y, ++n;
        return n ? float(sum) / float(n) : -1.0f;
    }
};
} // namespace

TEST_F(StairDraw, AClimbingUnitIsDrawnHigherAtEachStageOfTheClimb) {
    Stage stage;
    stage.set_up();
    game_play_res.load((std::string(MV_GAME_DIR) + "/RESOURCE/GAMEPLAY.RES").c_str(), false);
    const float walk = unit_constants.walk_speed_inside;
    unit_constants.walk_speed_inside = 400; // 8 units a frame of 20 ms
    Item* below = stage.place(1, stage.stair_rec, 0, 10, 10);
    stage.place(2, stage.stair_rec, 0, 10, 10);
    Unit* u = stage.add_unit(1, 3, 3);
    u->order_facing = u->dir;
    Stage::give(*u, UnitOrder::USE_STAIR_UP, below);

    AnimDef set;
    set.load("ANIM\\", "PERSON");
    ActorDef person;
    person.load("MODEL\\INTERIOR\\UNIT\\", "PERSON", 1, "PERSON", &set, 0);
    {
        Actor a;
        a.def = &person;
        a.init();
        std::vector<float> rows;
        for (float height : {20.0f, 80.0f, 150.0f}) {
            for (int frame = 0; frame < 400 && u->z < height && u->order.is_real(); ++frame)
                u->process_order();
            ASSERT_GE(u->z, height) << "still on the staircase";
            place(a, *u);
            draw(a);
            rows.push_back(figure_row());
            ASSERT_GT(rows.back(), 0) << "the figure is drawn";
        }
        // Rows count down the picture: a higher figure has a smaller mean row.
        EXPECT_LT(rows[1], rows[0] - 20);
        EXPECT_LT(rows[2], rows[1] - 20);
    }
    person.deinit();
    set.deinit();
    unit_constants.walk_speed_inside = walk;
    game_play_res.free();
    stage.tear_down();
}
