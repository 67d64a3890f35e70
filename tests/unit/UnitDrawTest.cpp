// A unit walking across a storey, drawn on the offscreen device as the views draw it: the
// sample person's actor stands at the unit's position and plays its walk.
#include "mesh/SampleModelDrawFixture.h"

#include "interior/Floor.h"
#include "interior/FloorArray.h"
#include "mesh/Actor.h"
#include "mesh/ActorDef.h"
#include "mesh/AnimDef.h"
#include "mesh/Model.h"
#include "people/UnitCustomer.h"
#include "shell/Sys.h"
#include "tables/UnitConstants.h"
#include "unit/Unit.h"
#include "unit/UnitOrder.h"

#include <gtest/gtest.h>

namespace {
class UnitDraw : public SampleModelDrawFixture {
protected:
    static constexpr uint32_t BLUE = 0xFF0000FF;
    static constexpr float FLOOR_UNITS = 320; // 20 cells of 16

    // The storey maps onto the picture's width: world x 0..320 to clip x -1..1.
    static void place(Actor& a, const Unit& u) {
        const Model* m = a.def->model;
        const float s = 0.15f / m->bound_radius;
        a.set_scale(s);
        a.set_position_xyz(u.x / FLOOR_UNITS * 2 - 1 - m->bound_centre.x * s, -m->bound_centre.y * s,
                           0.5f - m->bound_centre.z * s);
    }
    void draw(Actor& a) {
        sys3d.device->clear(0, nullptr, GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, BLUE, 1.0f, 0);
        begin();
        a.draw(&view, 1);
        end();
    }
    // The mean column of the figure's pixels in the picture's middle band, -1 when none.
    static float figure_column() {
        int64_t sum = 0, n = 0;
        for (int y = 200; y < 568; y += 2)
            for (int x = 0; x < 1024; x += 2)
                if (pixel(x, y) != BLUE) sum += x, ++n;
        return n ? float(sum) / float(n) : -1.0f;
    }
};
} // namespace

TEST_F(UnitDraw, AUnitWalkingAcrossTheFloorIsDrawnWhereItStands) {
    Floor floor;
    ASSERT_TRUE(floor.init_place_floor(20, 20, nullptr, 0, nullptr, "test"));
    floor.recno = 1;
    floor_array.floors = {&floor};
    unit_constants.walk_speed_inside = 800;
    sys.elapsed_ms = 20, sys.game_step_ms = 20, sys.game_speed = 1;
    UnitCustomer u;
    u.recno = 1;
    u.set_location(1, 2, 9);
    u.init_state = 255;
    u.dir = ByteAngle(64);

    AnimDef set;
    set.load("ANIM\\", "PERSON");
    ActorDef person;
    person.load("MODEL\\INTERIOR\\UNIT\\", "PERSON", 1, "PERSON", &set, 0);
    Actor a;
    a.def = &person;
    a.init();

    ASSERT_EQ(u.set_order(UnitOrder(UnitOrder::MOVE, 0, 16, 9, 0)), 2);
    a.set_animation(&set, "walk", 0, 1, 0, 0);
    place(a, u);
    draw(a);
    const float at_start = figure_column();
    ASSERT_GT(at_start, 0) << "the figure is drawn";

    int32_t frames = 0;
    float halfway = -1;
    while (u.order.is_real() && frames < 200) {
        sys.game_time_ms += 20;
        u.process(); // the unit's step in the game tick
        ++frames;
        if (halfway < 0 && u.x >= 160) {
            place(a, u);
            draw(a);
            halfway = figure_column();
        }
    }
    EXPECT_EQ(u.order.order_id, 0) << "arrived";
    EXPECT_EQ(frames, 16) << "onto the path, 224 units at 15 a frame, the last 14 below the step";
    place(a, u);
    draw(a);
    const float at_goal = figure_column();
    EXPECT_GT(halfway, at_start + 200);
    EXPECT_GT(at_goal, halfway + 200);
    // 224 of the storey's 320 units across the picture's 1,024 pixels.
    EXPECT_NEAR(at_goal - at_start, 224.0f / 320.0f * 1024.0f, 40.0f);

    u.release_cells();
    u.init_state = 0;
    floor_array.floors.clear();
    sys.elapsed_ms = sys.game_step_ms = 0, sys.game_speed = 0, sys.game_time_ms = 0;
}
