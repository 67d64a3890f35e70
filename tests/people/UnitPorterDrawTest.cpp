// A kitchen porter handing a dish into the food lift, drawn on the offscreen device as the
// views draw units and items: the sample person plays the lift clip its action names where the
// porter stands with the dish in its hand, and the lift's part beside it plays the clip the
// porter's order starts on it.
#include "mesh/SampleModelDrawFixture.h"
#include "unit/FacingViewer.h"

#include "interior/Floor.h"
#include "interior/FloorArray.h"
#include "mesh/Actor.h"
#include "mesh/ActorDef.h"
#include "mesh/AnimDef.h"
#include "mesh/Model.h"
#include "people/UnitPorter.h"
#include "scene/ActorArray.h"
#include "shell/Sys.h"
#include "tables/AnimationRes.h"
#include "unit/UnitAction.h"
#include "unit/UnitOrder.h"
#include "view/BaseView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {
class PorterDraw : public SampleModelDrawFixture {
protected:
    static constexpr uint32_t BLUE = 0xFF0000FF;
    static constexpr float FLOOR_UNITS = 320; // 20 cells of 16

    ActorArray actors;
    ActorArray* shown_actors = nullptr;
    void SetUp() override {
        SampleModelDrawFixture::SetUp();
        shown_actors = base_view_actors;
        base_view_actors = &actors;
    }
    void TearDown() override {
        actors.clear();
        base_view_actors = shown_actors;
        SampleModelDrawFixture::TearDown();
    }
    // The storey maps onto the picture's width: world x 0..320 to clip x -1..1.
    static void place(Actor& a, float world_x, float size, bool figure = false) {
        const Model* m = a.def->model;
        const float s = size / m->bound_radius;
        a.set_scale(s);
        D3DVECTOR c = m->bound_centre;
        if (figure) { // turned to stand up the picture
            a.set_rotation(facing_viewer());
            c = {c.x, c.z, -c.y};
        }
        a.set_position_xyz(world_x / FLOOR_UNITS * 2 - 1 - c.x * s, -c.y * s, 0.5f - c.z * s);
    }
    void draw() {
        actors.step_all();
        sys3d.device->clear(0, nullptr, GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, BLUE, 1.0f, 0);
        begin();
        actors.draw_all(&view, 1);
        end();
    }
    // Pixels other than the background in a band of columns around the picture column of x.
    static int drawn_near(float world_x, int half_width = 40) {
        const int centre = int(world_x / FLOOR_UNITS * 1024);
        int n = 0;
        for (int y = 0; y < 768; y += 2)
            for (int x = std::max(0, centre - half_width); x < std::min(1024, centre + half_width); x += 2)
                n += pixel(x, y) != BLUE;
        return n;
    }
    static std::vector<uint32_t> band(float world_x, int half_width = 40) {
        const int centre = int(world_x / FLOOR_UNITS * 1024);
        std::vector<uint32_t> v;
        for (int y = 0; y < 768; y += 2)
            for (int x = std::max(0, centre - half_width); x < std::min(1024, centre + half_width); x += 2)
                v.push_back(pixel(x, y));
        return v;
    }
};
} // namespace

TEST_F(PorterDraw, ThePorterAtTheLiftPlaysTheLiftClipBesideTheLiftsPart) {
    Floor floor;
    ASSERT_TRUE(floor.init_place_floor(20, 20, nullptr, 0, nullptr, "test"));
    floor.recno = 1;
    floor.storey = 1; // the kitchen's storey: the lift's ground-storey clips
    floor_array.floors = {&floor};
    sys.game_step_ms = 20, sys.game_speed = 1;
    UnitPorter p;
    p.recno = 1;
    p.set_location(1, 4, 9);
    p.init_state = 255;
    // Facing the lift, the put-into-lift order's work starts with the porter's lift clip and
    // the lift's own clip.
    p.order = UnitOrder(UnitOrder::PUT_INTO_LIFT, 0, 12, 9, 0);
    p.action = UnitAction(UnitAction::TURN, 0, 0, 0);
    EXPECT_EQ(p.call_order_process(UnitOrder::PUT_INTO_LIFT), 0);
    const char* clip = get_action_anim_name(p.action.action_id, UnitStaff::ANIM_OWNER, nullptr);
    ASSERT_NE(clip, nullptr);
    EXPECT_STREQ(clip, "DumbwaiterIn1");
    ASSERT_NE(p.get_item_anim(1), nullptr);
    const char* lift_clip = get_action_anim_name(p.get_item_anim(1)->anim_id, 21, nullptr);
    EXPECT_STREQ(lift_clip, "DW_DF_In");

    AnimDef set;
    set.load("ANIM\\", "PERSON");
    ASSERT_GE(set.find_animation_index(clip, UnitStaff::ANIM_OWNER, nullptr), 0) << "the sample person has it";
    ActorDef person;
    person.load("MODEL\\INTERIOR\\UNIT\\", "PERSON", 1, "PERSON", &set, 0);
    p.actor_recno = actors.add(&person);
    Actor* figure = actors.get_actor(p.actor_recno);
    figure->set_animation(&set, clip, 0, 1, 0, 0);
    place(*figure, p.x, 0.15f, true);

    // The lift's part with the clips of its own set.
    AnimDef lift_set;
    lift_set.load("ANIM\\", "LIFTBOT01");
    ActorDef part;
    part.load("MODEL\\INTERIOR\\ITEM\\", "LIFTBOT01", 1, "LIFTBOT01", &lift_set, 0);
    ASSERT_NE(part.model, nullptr);
    Actor* lift = actors.get_actor(actors.add(&part));
    lift->set_animation(&lift_set, lift_clip, 0, 0, 0, 0);
    EXPECT_GT(lift->anim_index, 0) << "the lift plays " << lift_clip;
    const float lift_x = 12 * 16;
    place(*lift, lift_x, 0.1f, true); // it stands on z as the figures do

    sys.game_time_ms = 0;
    draw();
    EXPECT_GT(drawn_near(p.x), 50) << "the porter's figure where it stands";
    EXPECT_GT(drawn_near(lift_x), 50) << "the lift's part at its cells";
    EXPECT_EQ(drawn_near(8 * 16, 20), 0) << "nothing between them";
    const int empty_handed = drawn_near(512 * FLOOR_UNITS / 1024, 512);
    const std::vector<uint32_t> lift_at_rest = band(lift_x);

    // The dish it hands in, held out in its right hand towards the lift.
    ActorDef plate;
    plate.load("MODEL\\INTERIOR\\ITEM\\", "PLATE01", 0, nullptr, nullptr, 0);
    Actor* dish = actors.get_actor(actors.add(&plate));
    // Held out and up from the hand, in the figure's units (80 tall).
    const float out[3] = {32, 0, 48}, none[3] = {0, 0, 0};
    p.attach_actor(dish, 3, out, none);
    draw();
    EXPECT_GT(drawn_near(512 * FLOOR_UNITS / 1024, 512), empty_handed) << "the dish in the porter's hand";
    EXPECT_EQ(band(lift_x), lift_at_rest);

    // Half way through its clip the lift's cage has sunk out of its frame; at the end it is back.
    sys.game_time_ms = 250;
    draw();
    EXPECT_NE(band(lift_x), lift_at_rest) << "the lift's clip moves its cage";
    sys.game_time_ms = 500;
    draw();
    EXPECT_EQ(band(lift_x), lift_at_rest);

    actors.clear();
    plate.deinit();
    part.deinit();
    lift_set.deinit();
    person.deinit();
    set.deinit();
    p.release_cells();
    p.init_state = 0;
    floor_array.floors.clear();
    sys.game_step_ms = 0, sys.game_speed = 0, sys.game_time_ms = 0;
}
