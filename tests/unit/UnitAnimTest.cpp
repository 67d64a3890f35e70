/*
 * Checks the timing of a unit's animations and how chairs, items and attached actors follow them.
 * The first tests feed plain numbers to static helpers and to the unit's item animation list. The
 * UnitActorAnim tests load a sample set and move a hand-set clock, so that remaining times can be
 * worked out exactly. Several tests point globals such as item_array.items or base_view_actors at
 * local objects and must clear them again before they end.
 */
#include "game/SampleSetTest.h"
#include "item/ItemArray.h"
#include "item/ItemDiningChair.h"
#include "mesh/Actor.h"
#include "mesh/AnimDef.h"
#include "mesh/BoneTree.h"
#include "people/UnitServer.h"
#include "render/TransformNode.h"
#include "scene/ActorArray.h"
#include "shell/Sys.h"
#include "tables/AnimationRes.h"
#include "tables/UnitConstants.h"
#include "view/BaseView.h"

#include <gtest/gtest.h>

// Time left is length minus elapsed, never below 0. A loop first takes the elapsed time modulo the
// length: 1401 % 1001 = 400 leaves 601, and exactly 1001 wraps to 0 and leaves the full 1001.
// Equal start and end give 0, although the rounding alone would give 1.
TEST(UnitAnim, RemainingTimeOfAnAnimation) {
    struct Case {
        float start, end, elapsed;
        bool loop;
        float left;
    };
    // Length ceil(end - start + 0.5): 0-1000 gives 1001, 0-10.2 gives 11.
    for (const Case& c : {Case{0, 1000, 0, false, 1001},
                          {0, 1000, 400, false, 601},
                          {0, 1000, 1000, false, 0},
                          {0, 1000, 1500, false, 0},
                          {0, 1000, 1401, true, 601},
                          {0, 1000, 1001, true, 1001},
                          {100, 110.2f, 5, false, 6},
                          {5, 5, 0, false, 0}})
        EXPECT_FLOAT_EQ(Unit::anim_remaining(c.start, c.end, c.elapsed, c.loop), c.left)
            << c.start << "-" << c.end << " at " << c.elapsed << (c.loop ? " looping" : "");
}

// The share is how much of the full pull (-7.243, 11.78) applies at progress p. For 24 it is p,
// for 25 it stays 1, and for 26 it is 1 - p, so 0.25 leaves 0.75. The turn scales with the same
// share, from 9.5 for 24 to 26 and from 3.325 for 36 to 38: 0.75 * 9.5 = 7.125.
TEST(UnitAnim, ChairSlidesWithItsUser) {
    struct Case {
        int32_t anim;
        float p, share, turn;
    };
    for (const Case& c : {Case{24, 0.5f, 0.5f, 4.75f},
                          {24, 0, 0, 0},
                          {25, 0.3f, 1, 9.5f},
                          {26, 0.25f, 0.75f, 7.125f},
                          {36, 1, 1, 3.325f},
                          {37, 0, 1, 3.325f},
                          {38, 0.5f, 0.5f, 1.6625f}}) {
        float dx = 0, dy = 0, turn = 0;
        ASSERT_TRUE(Unit::chair_slide(c.anim, c.p, dx, dy, turn)) << c.anim;
        EXPECT_FLOAT_EQ(dx, c.share * -7.243f) << c.anim;
        EXPECT_FLOAT_EQ(dy, c.share * 11.78f) << c.anim;
        EXPECT_FLOAT_EQ(turn, c.turn) << c.anim;
    }
    float dx = 0, dy = 0, turn = 0;
    // The ids next to both ranges, and one between them, must report that no chair moves.
    for (int32_t other : {23, 27, 30, 35, 39})
        EXPECT_FALSE(Unit::chair_slide(other, 0.5f, dx, dy, turn)) << other;
}

TEST(UnitAnim, AtMostFourItemAnimations) {
    Item a, b;
    // Item numbers count from 1, so a is item 1, b is item 2 and 9 has no record.
    item_array.items = {&a, &b};
    UnitServer u;
    sys.game_time_ms = 700;
    // The list keeps 1, 2, 9, 1. The entry for the missing item 9 still takes one of the four
    // places, though count_item_anims skips it.
    for (int32_t item : {1, 2, 9, 1, 2})
        u.add_item_anim(item, item * 10);
    EXPECT_EQ(u.item_anim_count, 4) << "the fifth is ignored";
    EXPECT_EQ(u.count_item_anims(), 3) << "item 9 does not exist";
    EXPECT_EQ(u.get_item_anim(1)->start_time, 700);
    // Removal closes the gap and keeps the order: 2, 9, 1 remain. Only one of the two entries for
    // item 1 goes, and entry 4 is now null.
    u.remove_item_anim(1);
    EXPECT_EQ(u.get_item_anim(1)->item, 2);
    EXPECT_EQ(u.get_item_anim(3)->item, 1);
    EXPECT_EQ(u.get_item_anim(4), nullptr);
    u.clear_item_anims();
    EXPECT_EQ(u.count_item_anims(), 0);
    item_array.items.clear();
    sys.game_time_ms = 0;
}

namespace {
// The sample person's animation set ("walk" 0-1000, "idle" 1000-3000, the member "walk1"
// 0-1000) on a server whose body actor the test holds.
class UnitActorAnim : public SampleSetTest {
protected:
    UnitServer u;
    Actor body;
    AnimDef* person = nullptr;
    void SetUp() override {
        // The sample set has to be in place before animation_res loads from it; TearDown undoes
        // the two in reverse order.
        SampleSetTest::SetUp();
        animation_res.init();
        // This pointer comes from animation_res, so it is good only between init and deinit.
        person = animation_res(animation_res.find_set("PERSON"));
        u.type = WORLD_TYPE_UNIT_BODY;
        body.owner = &u;
        body.anim_set = person;
        sys.game_time_ms = 1000;
    }
    void TearDown() override {
        animation_res.deinit();
        sys.game_time_ms = 0;
        SampleSetTest::TearDown();
    }
    void at(uint32_t ms) {
        sys.game_time_ms = ms;
        // The actor keeps its own clock, so it must be brought up to date after the global time
        // changes.
        body.update_clock();
    }
};
} // namespace

TEST_F(UnitActorAnim, TheSameActionIsNotStartedAgainWhileTimeIsLeft) {
    ASSERT_NE(person, nullptr);
    u.set_animation(0, 1000, 0, &body);
    EXPECT_STREQ(body.anim.name, "idle");
    EXPECT_FLOAT_EQ(u.get_anim_remaining(&body), 2001) << "ceil(3000 - 1000 + 0.5)";
    at(1500);
    u.set_animation(0, 1500, 0, &body);
    EXPECT_EQ(body.anim_start, 1000u) << "time left: not restarted";
    EXPECT_FLOAT_EQ(u.get_anim_remaining(&body), 1501);
    at(3500);
    EXPECT_FLOAT_EQ(u.get_anim_remaining(&body), 0);
    u.set_animation(0, 3500, 0, &body);
    EXPECT_EQ(body.anim_start, 3500u) << "run out: started again";

    // A different action replaces the running one at once, even though "idle" was started at this
    // very moment.
    u.set_animation(11, 3500, 1, &body);
    EXPECT_STREQ(body.anim.name, "walk1");
    EXPECT_EQ(u.prev_anim_action, 0);
    EXPECT_EQ(u.anim_action, 11);
    at(5600);
    // From 3500 to 5600 is 2100 ms; 2100 % 1001 = 98, which leaves 903.
    EXPECT_FLOAT_EQ(u.get_anim_remaining(&body), 1001 - 2100 % 1001) << "a loop wraps";

    // A custom animation starts again when its item changes, even with time left.
    u.cani_item = 1;
    u.set_animation(502, 5600, 0, &body);
    // Both items use action 502, so the variant, here the item's number, is what tells the two
    // apart.
    EXPECT_EQ(u.anim_action_variant, 1);
    at(5700);
    u.set_animation(502, 5700, 0, &body);
    EXPECT_EQ(body.anim_start, 5600u);
    u.cani_item = 2;
    u.set_animation(502, 5700, 0, &body);
    EXPECT_EQ(body.anim_start, 5700u);
    EXPECT_EQ(u.anim_action_variant, 2);
}

TEST_F(UnitActorAnim, TheActionsAnimationLengthAndEnd) {
    u.anim_set = person;
    int16_t subset = 0;
    // find_animation returns the index and writes the subset through its last argument. The unit
    // needs both to find the animation's length.
    u.anim_frame = int16_t(person->find_animation("idle", WORLD_TYPE_UNIT_BODY, nullptr, subset));
    u.anim_flag = uint8_t(subset);
    sys.game_speed = 1;
    // This length is the plain 3000 - 1000, without the rounding that makes the remaining time
    // 2001.
    EXPECT_FLOAT_EQ(u.get_anim_length(), 2000);
    u.action_start_time = 1000;
    // One millisecond short: 2999 - 1000 = 1999 of 2000. At 3000 the full length counts as done.
    at(2999);
    EXPECT_FALSE(u.is_action_anim_done());
    at(3000);
    EXPECT_TRUE(u.is_action_anim_done());
    u.anim_set = nullptr;
    EXPECT_FLOAT_EQ(u.get_anim_length(), 0);
    sys.game_speed = 0;
}

TEST(UnitAttach, PointsResolveByBoneNameWithTheTuningDefaults) {
    ActorArray actors;
    base_view_actors = &actors;
    UnitServer u;
    u.actor_recno = actors.add(nullptr);
    Actor* body = actors.get_actor(u.actor_recno);
    ASSERT_NE(body, nullptr);
    // A skeleton of three bones: the root (id 4), the right hand (id 3) and the head (id 1);
    // no left hand, so point 2 takes the "CULHB" bone.
    BoneTree tree;
    tree.create(3);
    tree.nodes[0].name_id = 4, tree.nodes[1].name_id = 3, tree.nodes[2].name_id = 1;
    AnimDef skeleton;
    skeleton.bone_tree = &tree;
    TransformNode bones[3];
    body->from_parts = 1, body->bone_count = 3, body->bones = bones, body->anim_set = &skeleton;
    // 7 and 8 lie outside this skeleton of three bones, so points 1 and 3 must be found by bone
    // name instead.
    unit_constants.head_bone = 7, unit_constants.left_hand_bone = 1, unit_constants.right_hand_bone = 8;

    // The result is the index in the tree, not the name id: the head has id 1 but sits at index 2.
    EXPECT_EQ(u.get_attach_bone(1), 2);
    EXPECT_EQ(u.get_attach_bone(2), 1) << "CULHB";
    EXPECT_EQ(u.get_attach_bone(3), 1);
    EXPECT_EQ(u.get_attach_bone(4), 0) << "the root bone";
    EXPECT_EQ(u.get_attach_bone(5), 0);
    EXPECT_EQ(u.attach_points_built, 1);

    // A held item hangs on the right hand at its offset, turned by its angles.
    const int32_t cup_slot = actors.add(nullptr);
    Actor* cup = actors.get_actor(cup_slot);
    const float offset[3] = {1, 2, 3}, angles[3] = {0, 0, 0};
    // With zero angles the rotation is the identity, so _11 is 1 and the offset shows unchanged in
    // the matrix's fourth row.
    u.attach_actor(cup, 3, offset, angles);
    EXPECT_EQ(cup->root->parent, &bones[1]);
    EXPECT_FLOAT_EQ(cup->root->local._41, 1);
    EXPECT_FLOAT_EQ(cup->root->local._43, 3);
    EXPECT_FLOAT_EQ(cup->root->local._11, 1);
    u.attach_actor(cup, 0, nullptr, nullptr);
    EXPECT_EQ(cup->root->parent, body->root) << "point 0: the body itself";

    // The bones, the tree and the skeleton are locals. The pointers to them are cleared before the
    // actors and the skeleton are destroyed, so that no cleanup reaches memory it does not own.
    cup->root->detach();
    body->from_parts = 0, body->bone_count = 0, body->bones = nullptr, body->anim_set = nullptr;
    skeleton.bone_tree = nullptr;
    actors.clear();
    base_view_actors = nullptr;
    unit_constants.head_bone = unit_constants.left_hand_bone = unit_constants.right_hand_bone = 0;
}

TEST_F(UnitActorAnim, ADiningChairSlidesOutHalfwayThroughPullingIt) {
    ItemDiningChair chair;
    chair.recno = 1, chair.type = 1, chair.direction = 0, chair.x1 = 2, chair.y1 = 3;
    item_array.items = {&chair};
    Actor seat;
    seat.owner = &chair;
    seat.owner_recno = 1;
    u.anim_set = person;
    int16_t subset = 0;
    u.anim_frame = int16_t(person->find_animation("idle", WORLD_TYPE_UNIT_BODY, nullptr, subset));
    u.anim_flag = uint8_t(subset);
    sys.game_speed = 1;
    u.anim_id = 24;
    u.action_start_time = 1000;
    u.add_item_anim(1, 0);
    at(2000); // halfway through the 2000 ms of the action's animation
    u.sync_item_actor(&seat);
    // The chair's centre (cell x 16, facing 0: 8 back), then half the pull.
    const D3DVECTOR p = seat.get_position();
    // Progress is (2000 - 1000) / 2000 = 0.5, which puts x at about 28.38 and y at 45.89.
    EXPECT_NEAR(p.x, 32 + 0.5f * -7.243f, 1e-3);
    EXPECT_NEAR(p.y, 48 - 8 + 0.5f * 11.78f, 1e-3);
    // Without its entry among the unit's item animations the chair stays.
    u.clear_item_anims();
    // Progress would now be 0.75, so a chair that still followed the unit would have moved.
    at(2500);
    u.sync_item_actor(&seat);
    EXPECT_NEAR(seat.get_position().x, p.x, 1e-6);
    item_array.items.clear();
    sys.game_speed = 0;
}
