// A unit walking across a storey, drawn on the offscreen device as the views draw it: the
// sample person's actor stands at the unit's position and plays its walk.
#include "mesh/SampleModelDrawFixture.h"
#include "unit/HeldItemTable.h"

#include "interior/Floor.h"
#include "interior/FloorArray.h"
#include "item/Item.h"
#include "item/ItemArray.h"
#include "mesh/Actor.h"
#include "mesh/ActorDef.h"
#include "mesh/AnimDef.h"
#include "mesh/Model.h"
#include "mesh/Plane.h"
#include "render/TransformNode.h"
#include "scene/ActorArray.h"
#include "people/UnitCustomer.h"
#include "shell/Sys.h"
#include "tables/UnitConstants.h"
#include "unit/Unit.h"
#include "unit/UnitOrder.h"
#include "view/BaseView.h"

#include <gtest/gtest.h>

#include <cmath>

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

namespace {
// The sample person as a unit's body in the views' actor array, with a second, smaller person
// as the item it holds in the right hand.
class UnitHeldActor : public UnitDraw {
protected:
    ActorArray actors;
    ActorArray* shown_actors = nullptr;
    AnimDef set;
    ActorDef person;
    UnitCustomer u;
    void SetUp() override {
        UnitDraw::SetUp();
        shown_actors = base_view_actors;
        base_view_actors = &actors;
        set.load("ANIM\\", "PERSON");
        person.load("MODEL\\INTERIOR\\UNIT\\", "PERSON", 1, "PERSON", &set, 0);
        held_table::fill();
        u.recno = 1;
        u.actor_recno = actors.add(&person);
        sys.game_step_ms = 20, sys.game_speed = 1;
    }
    void TearDown() override {
        u.release_all_held_items(-10, true);
        item_array.free_all();
        held_table::clear();
        actors.clear();
        base_view_actors = shown_actors;
        sys.game_step_ms = 0, sys.game_speed = 0;
        // The figure's textures go while the device is still there.
        person.deinit();
        set.deinit();
        UnitDraw::TearDown();
    }
    Actor* body() { return actors.get_actor(u.actor_recno); }
};
} // namespace

TEST_F(UnitHeldActor, AHeldItemHangsOnTheHandAndLeavesTheSkeletonBeforeItGoes) {
    const int32_t cup = u.hold_item(held_table::CUP_TYPE, 'r', 10);
    ASSERT_NE(cup, 0);
    const int32_t slot = actors.add(&person);
    Actor* cup_actor = actors.get_actor(slot);
    item_array.get(cup)->actor_id = slot;
    cup_actor->owner = item_array.get(cup);
    const float offset[3] = {0, 0, 0};
    u.attach_actor(cup_actor, 3, offset, offset);
    const int32_t hand = u.get_attach_bone(3);
    ASSERT_GT(hand, 0) << "the sample person has a right hand";
    const TransformNode* hand_node = cup_actor->root->parent;
    ASSERT_NE(hand_node, nullptr);
    EXPECT_NE(hand_node, body()->root) << "hung on the hand bone, not the body";
    const auto children = [&] {
        int32_t n = 0;
        for (const TransformNode* c = hand_node->first_child; c; c = c->next_sibling)
            ++n;
        return n;
    };
    const int32_t with_cup = children();

    u.release_held_item(cup, 0, -10, false);
    EXPECT_EQ(item_array.get(cup), nullptr);
    EXPECT_EQ(actors.get_actor(slot), nullptr) << "the view's actor is gone";
    EXPECT_EQ(children(), with_cup - 1) << "the item no longer hangs on the hand";
}

TEST_F(UnitHeldActor, TheEasedHeadTurnsTheHeadBone) {
    Actor* a = body();
    ASSERT_NE(a, nullptr);
    const int32_t head = u.get_attach_bone(1);
    ASSERT_GT(head, 0) << "the sample person has a head";
    // The plane whose bones the actor poses (a figure built of parts shares its first part's).
    Plane* plane = a->plane;
    for (Plane* p : a->part_planes)
        if (a->from_parts && p && p->bones == a->bones) plane = p;
    ASSERT_NE(plane, nullptr);
    const float target = 30.0f * 3.14159265f / 180.0f;
    u.head_target[2] = target; // about z: the head turns sideways
    sys.game_step_ms = 700;
    u.ease_head_angles();
    EXPECT_FLOAT_EQ(u.head_angle[2], target);
    const D3DMATRIX& m = plane->scale_nodes[head].local;
    EXPECT_NEAR(m._12, std::sin(target), 1e-3) << "the bone's own turn";
    EXPECT_NEAR(m._21, -std::sin(target), 1e-3);
}
