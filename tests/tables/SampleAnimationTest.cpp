// The sample game's animation sets and custom animation scripts: the person's set with its
// walk, the door, the row kept for the player's own heads, and groups of every command kind.
#include "../game/SampleSetTest.h"
#include "core/GameSet.h"
#include "core/ResLx.h"
#include "mesh/AnimDef.h"
#include "mesh/BoneNameRes.h"
#include "mesh/ModelDir.h"
#include "platform/PathResolve.h"
#include "tables/AnimationRes.h"
#include "tables/CustAnimRes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <vector>

namespace {
class SampleAnimation : public SampleSetTest {
protected:
    void SetUp() override {
        SampleSetTest::SetUp();
        bone_name_res.init(bone_name_builtin, BONE_NAME_BUILTIN_COUNT);
        resolve_game_path_flush();
        model_dir.init();
        model_dir.add_folder("ANIM", 1, nullptr);
        model_dir.rescan(1);
    }
    void TearDown() override {
        animation_res.deinit();
        cust_anim_res.deinit();
        model_dir.deinit();
        SampleSetTest::TearDown();
    }
};
} // namespace

TEST_F(SampleAnimation, ThePersonWalksAndTheDoorOpens) {
    animation_res.init();
    // PERSON, DOOR, arrow2, the five story animations, the ten kitchen items' own sets,
    // TOILET and the food-menu book's two pages: the player's own heads are not there.
    ASSERT_EQ(animation_res.set_count, 21);
    int32_t set = 0, index = 0;
    AnimDef* person = animation_res.find_anim("WALK1", &set, &index, true);
    ASSERT_NE(person, nullptr);
    EXPECT_EQ(animation_res.get_set(set)->kind, AnimationSet::UNIT);
    EXPECT_NE(person->find_by_name("idle"), 0);
    ASSERT_NE(person->get_subset(index), nullptr);
    EXPECT_NE(person->get_subset(index)->find_by_name(get_action_anim_name(11, 10, nullptr)), 0);
    AnimDef* door = animation_res.find_anim("DOOR", &set, &index, true);
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(animation_res.get_set(set)->kind, AnimationSet::ITEM);
    for (int32_t action : {0, 2, 3, 4})
        EXPECT_NE(door->find_by_name(get_action_anim_name(action, 1, nullptr)), 0) << action;
}

// Every step of the restaurant's people's moves plays a clip of its own from the person's set
// (its walk among the members): a step without one would play the idle and last as long as
// it, so that a guest's order of five steps took ten game minutes instead of two and a half.
TEST_F(SampleAnimation, EveryMoveOfThePeoplePlaysItsOwnClip) {
    animation_res.init();
    int32_t set = 0, index = 0;
    AnimDef* person = animation_res.find_anim("PERSON", &set, &index, true);
    ASSERT_NE(person, nullptr);
    animation_res.find_anim("WALK1", &set, &index, true);
    const auto length = [&](int32_t action) {
        int16_t subset = 0;
        const int32_t n = person->find_animation(get_action_anim_name(action, 10, nullptr), 10, nullptr, subset);
        return n ? person->get_animation(n, subset).length() : -1.0f;
    };
    std::vector<int32_t> actions;
    for (int32_t a = 0; a <= 248; ++a)
        actions.push_back(a);
    for (int32_t a = 351; a <= 361; ++a)
        actions.push_back(a);
    for (int32_t a = 466; a <= 501; ++a)
        actions.push_back(a);
    for (int32_t a : actions)
        EXPECT_GE(length(a), 0) << "action " << a << " plays " << get_action_anim_name(a, 10, nullptr);
    const float idle = length(0);
    // The order, the bill, the greeting, the serving and the door: shorter than the idle.
    for (int32_t a : {181, 183, 185, 187, 209, 210, 211, 212, 213, 216, 219, 222, 223})
        EXPECT_LT(length(a), idle) << "action " << a << " plays " << get_action_anim_name(a, 10, nullptr);
}

TEST_F(SampleAnimation, TheScriptsUseEveryCommandKind) {
    ResLx pack;
    pack.init("RESOURCE\\CANIM.RES", false, false);
    ASSERT_GE(pack.count, 2);
    for (int32_t i = pack.count; i >= 1; --i) {
        const int32_t size = pack.get_data_size(i);
        cust_anim_res.parse_member(reinterpret_cast<const char*>(pack.read(i)), size);
    }
    std::set<int32_t> kinds;
    for (const CustAnimCommand* c : cust_anim_res.commands)
        kinds.insert(c->kind);
    EXPECT_EQ(kinds.size(), 8u);
    EXPECT_NE(cust_anim_res.find_group("Wave"), 0);
    EXPECT_NE(cust_anim_res.find_group("ServeTray"), 0);
    const int32_t juggle = cust_anim_res.find_group("Juggle");
    ASSERT_NE(juggle, 0);
    EXPECT_EQ(cust_anim_res.get_group(juggle)->command_count(), 7);
}

TEST_F(SampleAnimation, TheToiletPlaysTheRestroomClips) {
    animation_res.init();
    int32_t set = 0, index = 0;
    AnimDef* toilet = animation_res.find_anim("TOILET", &set, &index, true);
    ASSERT_NE(toilet, nullptr);
    EXPECT_EQ(animation_res.get_set(set)->kind, AnimationSet::ITEM);
    // Sitting down, getting up, standing at it and leaving it.
    for (int32_t action : {0, 9, 10, 11, 12})
        EXPECT_NE(toilet->find_by_name(get_action_anim_name(action, 1, nullptr)), 0) << action;
}
