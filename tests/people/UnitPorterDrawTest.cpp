// A kitchen porter handing a dish into the food lift, drawn on the offscreen device as the
// views draw units and items: the sample person plays the lift clip its action names where the
// porter stands, and the lift's part stands at its cells beside it.
#include "mesh/SampleModelDrawFixture.h"

#include "interior/Floor.h"
#include "interior/FloorArray.h"
#include "mesh/Actor.h"
#include "mesh/ActorDef.h"
#include "mesh/AnimDef.h"
#include "mesh/Model.h"
#include "people/UnitPorter.h"
#include "shell/Sys.h"
#include "tables/AnimationRes.h"
#include "unit/UnitAction.h"
#include "unit/UnitOrder.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {
class PorterDraw : public SampleModelDrawFixture {
protected:
    static constexpr uint32_t BLUE = 0xFF0000FF;
    static constexpr float FLOOR_UNITS = 320; // 20 cells of 16

    // The storey maps onto the picture's width: world x 0..320 to clip x -1..1.
    static void place(Actor& a, float world_x, float size) {
        const Model* m = a.def->model;
        const float s = size / m->bound_radius;
        a.set_scale(s);
        a.set_position_xyz(world_x / FLOOR_UNITS * 2 - 1 - m->bound_centre.x * s, -m->bound_centre.y * s,
                           0.5f - m->bound_centre.z * s);
    }
    // Pixels other than the background in a band of columns around the picture column of x.
    static int drawn_near(float world_x) {
        const int centre = int(world_x / FLOOR_UNITS * 1024);
        int n = 0;
        for (int y = 100; y < 668; y += 2)
            for (int x = centre - 40; x < centre + 40; x += 2)
                n += x >= 0 && x < 1024 && pixel(x, y) != BLUE;
        return n;
    }
};
} // namespace

TEST_F(PorterDraw, ThePorterAtTheLiftPlaysTheLiftClipBesideTheLiftsPart) {
    Floor floor;
    ASSERT_TRUE(floor.init_place_floor(20, 20, nullptr, 0, nullptr, "test"));
    floor.recno = 1;
    floor_array.floors = {&floor};
    sys.game_step_ms = 20, sys.game_speed = 1;
    UnitPorter p;
    p.recno = 1;
    p.set_location(1, 4, 9);
    p.init_state = 255;
    // Facing the lift, the put-into-lift order's work starts with the porter's lift clip.
    p.order = UnitOrder(UnitOrder::PUT_INTO_LIFT, 0, 12, 9, 0);
    p.action = UnitAction(UnitAction::TURN, 0, 0, 0);
    EXPECT_EQ(p.call_order_process(UnitOrder::PUT_INTO_LIFT), 0);
    const char* clip = get_action_anim_name(p.action.action_id, UnitStaff::ANIM_OWNER, nullptr);
    ASSERT_NE(clip, nullptr);
    EXPECT_STREQ(clip, "DumbwaiterIn1");

    AnimDef set;
    set.load("ANIM\\", "PERSON");
    ASSERT_GE(set.find_animation_index(clip, UnitStaff::ANIM_OWNER, nullptr), 0) << "the sample person has it";
    ActorDef person;
    person.load("MODEL\\INTERIOR\\UNIT\\", "PERSON", 1, "PERSON", &set, 0);
    Actor figure;
    figure.def = &person;
    figure.init();
    figure.set_animation(&set, clip, 0, 1, 0, 0);
    place(figure, p.x, 0.15f);

    ActorDef part;
    part.load("MODEL\\INTERIOR\\ITEM\\", "LIFTBOT01", 0, nullptr, nullptr, 0);
    ASSERT_NE(part.model, nullptr);
    Actor lift;
    lift.def = &part;
    lift.init();
    const float lift_x = 12 * 16;
    place(lift, lift_x, 0.1f);

    sys3d.device->clear(0, nullptr, GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, BLUE, 1.0f, 0);
    begin();
    figure.draw(&view, 1);
    lift.draw(&view, 1);
    end();
    EXPECT_GT(drawn_near(p.x), 50) << "the porter's figure where it stands";
    EXPECT_GT(drawn_near(lift_x), 50) << "the lift's part at its cells";
    EXPECT_EQ(drawn_near(8 * 16), 0) << "nothing between them";

    lift.deinit();
    figure.deinit();
    part.deinit();
    person.deinit();
    set.deinit();
    p.release_cells();
    p.init_state = 0;
    floor_array.floors.clear();
    sys.game_step_ms = 0, sys.game_speed = 0;
}
