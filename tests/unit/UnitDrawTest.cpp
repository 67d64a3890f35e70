// A unit walking across a storey, drawn on the offscreen device as the views draw it: the
// sample person's actor stands at the unit's position and plays its walk.
#include "mesh/SampleModelDrawFixture.h"
#include "unit/FacingViewer.h"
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
#include "shell/DisplayMode.h"
#include "shell/Sys.h"
#include "tables/UnitConstants.h"
#include "unit/Unit.h"
#include "unit/UnitAction.h"
#include "unit/UnitOrder.h"
#include "view/BaseView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {
class UnitDraw : public SampleModelDrawFixture {
protected:
    static constexpr uint32_t BLUE = 0xFF0000FF;
    static constexpr float FLOOR_UNITS = 320; // 20 cells of 16

    // The storey maps onto the picture's width: world x 0..320 to clip x -1..1; the figure
    // stands up the picture, facing the viewer.
    static void place(Actor& a, const Unit& u) {
        const Model* m = a.def->model;
        const float s = 0.15f / m->bound_radius;
        a.set_scale(s);
        a.set_rotation(facing_viewer());
        const D3DVECTOR c = {m->bound_centre.x, m->bound_centre.z, -m->bound_centre.y}; // as drawn
        a.set_position_xyz(u.x / FLOOR_UNITS * 2 - 1 - c.x * s, -c.y * s, 0.5f - c.z * s);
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
    // The path search breaks some ties by the one generator: a fixed seed, a fixed way.
    misc.set_random_seed(1);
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

// The seated pose the unit's sitting action plays: the whole figure lower than when it stands.
TEST_F(UnitDraw, ASeatedUnitIsDrawnLowerThanWhenItStands) {
    AnimDef set;
    set.load("ANIM\\", "PERSON");
    ActorDef person;
    person.load("MODEL\\INTERIOR\\UNIT\\", "PERSON", 1, "PERSON", &set, 0);
    Actor a;
    a.def = &person;
    a.init();
    a.anim_set = &set;
    UnitCustomer u;
    u.x = 160;
    place(a, u);
    // The first row from the top with the figure's pixels.
    const auto top_row = [&] {
        draw(a);
        for (int y = 0; y < 768; ++y)
            for (int x = 0; x < 1024; x += 2)
                if (pixel(x, y) != BLUE) return y;
        return -1;
    };
    struct Case {
        int32_t action;
        const char* clip;
    };
    int rows[2] = {};
    const Case cases[2] = {{UnitAction::IDLE, "idle"}, {UnitAction::SETTLE, "SitIdle"}};
    for (int i = 0; i < 2; ++i) {
        sys.game_time_ms = 0;
        u.anim_action = -1; // a new action: its clip starts
        u.set_animation(cases[i].action, 0, 1, &a);
        ASSERT_STREQ(set.get_animation(a.anim_index, 0).name, cases[i].clip);
        sys.game_time_ms = 500 + 100 * uint32_t(i); // a new time: the figure is posed again
        rows[i] = top_row();
        ASSERT_GE(rows[i], 0) << cases[i].clip << ": the figure is drawn";
    }
    EXPECT_GT(rows[1], rows[0] + 5) << "the head is lower in the seat";
    sys.game_time_ms = 0;
    person.deinit();
    set.deinit();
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

TEST_F(UnitHeldActor, AHeldItemFollowsTheHandAsTheFigureWalks) {
    const int32_t cup = u.hold_item(held_table::CUP_TYPE, 'r', 10);
    ASSERT_NE(cup, 0);
    const int32_t slot = actors.add(&person);
    Actor* cup_actor = actors.get_actor(slot);
    item_array.get(cup)->actor_id = slot;
    cup_actor->owner = item_array.get(cup);
    const float offset[3] = {0, 0, 0};
    u.attach_actor(cup_actor, 3, offset, offset);
    Actor* figure = body();
    ASSERT_NE(figure, nullptr);
    figure->set_animation(&set, "walk", 0, 1, 0, 0);
    place(*figure, u);

    struct At {
        D3DVECTOR cup, hand, root;
    };
    const TransformNode* hand = cup_actor->root->parent;
    ASSERT_NE(hand, nullptr);
    const auto pose_at = [&](uint32_t ms) {
        sys.game_time_ms = ms;
        draw(*figure);
        figure->root->update_tree();
        cup_actor->root->update(1);
        const auto at = [](const D3DMATRIX& m) { return D3DVECTOR{m._41, m._42, m._43}; };
        return At{at(cup_actor->root->world), at(hand->world), at(figure->root->world)};
    };
    const At early = pose_at(0);
    const At later = pose_at(400);
    for (const At& a : {early, later}) {
        EXPECT_NEAR(a.cup.x, a.hand.x, 1e-4);
        EXPECT_NEAR(a.cup.y, a.hand.y, 1e-4);
        EXPECT_NEAR(a.cup.z, a.hand.z, 1e-4);
    }
    const auto moved = [](const D3DVECTOR& a, const D3DVECTOR& b) {
        return std::fabs(a.x - b.x) + std::fabs(a.y - b.y) + std::fabs(a.z - b.z);
    };
    EXPECT_EQ(moved(early.root, later.root), 0.0f) << "the figure stays where it stands";
    EXPECT_GT(moved(early.cup, later.cup), 1e-3f) << "the cup swings with the hand";
    EXPECT_GT(moved(later.cup, later.root), 1e-3f) << "at the hand, not at the figure's root";
    sys.game_time_ms = 0;
}

// A unit eating holds the sample fork: its pixels show at the hand it hangs from.
TEST_F(UnitHeldActor, AHeldForkIsDrawnAtTheHand) {
    ActorDef fork_def;
    fork_def.load("MODEL\\INTERIOR\\ITEM\\", "FORK01", 0, nullptr, nullptr, 0);
    ASSERT_NE(fork_def.model, nullptr) << "the sample fork";
    const int32_t fork = u.hold_item(held_table::CUP_TYPE, 'r', 10);
    ASSERT_NE(fork, 0);
    const int32_t slot = actors.add(&fork_def);
    Actor* fork_actor = actors.get_actor(slot);
    item_array.get(fork)->actor_id = slot;
    fork_actor->owner = item_array.get(fork);
    const float none[3] = {0, 0, 0};
    u.attach_actor(fork_actor, 3, none, none);
    Actor* figure = body();
    u.x = 160;
    place(*figure, u);
    figure->set_animation(&set, "idle", 0, 1, 0, 0);
    sys.game_time_ms = 500;
    const int W = cur_display_mode.width, H = cur_display_mode.height;

    const auto picture = [&](bool with) {
        sys3d.device->clear(0, nullptr, GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, BLUE, 1.0f, 0);
        begin();
        figure->draw(&view, 1);
        if (with) fork_actor->draw(&view, 1);
        end();
        std::vector<uint32_t> out;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                out.push_back(pixel(x, y));
        return out;
    };
    const std::vector<uint32_t> with_fork = picture(true);
    const std::vector<uint32_t> without = picture(false);

    // Where the hand is on the picture (the device maps x and y from -1..1 straight on).
    const D3DMATRIX& hand = fork_actor->root->parent->world;
    const int hx = int((hand._41 + 1) / 2 * float(W)), hy = int((1 - hand._42) / 2 * float(H));
    int near_hand = 0, elsewhere = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            if (with_fork[size_t(y * W + x)] != without[size_t(y * W + x)])
                (std::abs(x - hx) <= 40 && std::abs(y - hy) <= 40 ? near_hand : elsewhere)++;
    EXPECT_GT(near_hand, 0) << "the fork shows at the hand (" << hx << ", " << hy << ")";
    EXPECT_EQ(elsewhere, 0) << "and nowhere else";
    u.release_held_item(fork, 0, -10, false);
    fork_def.deinit();
    sys.game_time_ms = 0;
}
