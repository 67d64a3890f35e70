// The action table's names and the story characters' models looked up by name, and the idle
// break of the sample chef's unique model found through them.
#include "../game/SampleSetTest.h"
#include "../item/SampleItemSet.h"
#include "item/ModelRes.h"
#include "mesh/AnimDef.h"
#include "people/UnitChef.h"
#include "shell/Sys.h"
#include "tables/AnimationRes.h"
#include "unit/Unit.h"
#include "unit/UnitAction.h"
#include "unit/UnitOrder.h"

#include <gtest/gtest.h>

TEST(UnitActionNames, TheFirstActionOfANameInAnyCase) {
    struct Case {
        const char* name;
        int32_t action;
    };
    const Case cases[] = {
        {"idle", 0},
        {"IDLE", 0},
        {"walk1", 11},
        {"sit1", 22},
        {"SitIdle", 30},
        {"sitidle", 30},
        {"leave5", 39},
        {"ChopFood2", 128},
        {"SuperHeat", 177},
        {"chef_003_Idle", 315},
        {"Chef_Idle_N_A", 324},
        {"Drink_str01", 496},
        {"Win_F1", 504},
        {"no such pose", -1},
        {"", -1},
        {nullptr, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(unit_action_index_by_name(c.name), c.action) << (c.name ? c.name : "(null)");
}

TEST(UnitActionNames, TheStoryCharacterOfAModelName) {
    struct Case {
        const char* model;
        int32_t story;
    };
    const Case cases[] = {
        {"HELPER", 1},  {"uncle", 2},     {"STRANGER", 13}, {"NORAH", 9}, {"norah_ending", 9},
        {"CORVIN", 10}, {"OLD-NORAH", 0}, {"CHEF-003", 0},  {"", 0},      {nullptr, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(get_story_model_number(c.model), c.story) << (c.model ? c.model : "(null)");
}

namespace {
class SampleBreak : public SampleSetTest {
protected:
    void SetUp() override {
        SampleSetTest::SetUp();
        open_item_model_dir();
        animation_res.init();
        model_res.init();
    }
    void TearDown() override {
        model_res.deinit();
        animation_res.deinit();
        model_dir.deinit();
        sys.game_time_ms = 0, sys.game_speed = 0;
        SampleSetTest::TearDown();
    }
};
} // namespace

// The sample's story chef standing idle takes its break after the interval its row gives; the
// break's clip is in the figures' animation set.
TEST_F(SampleBreak, TheStoryChefTakesItsBreakAfterStandingIdle) {
    const int32_t id = model_res.find("CHEF-003", 0);
    ASSERT_NE(id, 0);
    const UniqueModel* m = model_res.get_unique(id);
    EXPECT_EQ(m->idle_action, 0) << "idle letter P of no story character";
    EXPECT_EQ(m->action_2, unit_action_index_by_name("Chef_Idle_N_A"));
    EXPECT_EQ(m->action_2, 324);
    EXPECT_EQ(m->action_2_time, 15000);
    EXPECT_EQ(model_res.get_unique(model_res.find("NORAH", 0))->idle_action, 288)
        << "the main story character's own rest pose";

    const ModelClass* c = model_res.get_class(m->model_class);
    ASSERT_NE(c, nullptr);
    AnimDef* set = animation_res(c->anim_set);
    ASSERT_NE(set, nullptr);
    EXPECT_GT(set->find_animation_index(get_action_anim_name(324, 10, nullptr), 10, nullptr), 0)
        << "the break has its clip";

    UnitChef chef;
    chef.unit_type = Unit::TYPE_CHEF;
    chef.appearance.unique_model = int16_t(id);
    sys.game_speed = 1;
    sys.game_time_ms = 100000;
    ASSERT_EQ(chef.set_order(UnitOrder(UnitOrder::STOP, 0, 0, 0, 0)), 2);
    const auto stand = [&](uint32_t ms) {
        sys.game_time_ms += ms;
        chef.action.action_id = UnitAction::IDLE;
        chef.call_order_process(UnitOrder::STOP);
    };
    stand(14000);
    EXPECT_EQ(chef.action.action_id, UnitAction::IDLE) << "14 s: still standing";
    stand(1000);
    EXPECT_EQ(chef.action.action_id, 324) << "15 s: the break";
}

// The story figure Norah's cut-scene poses (both actions of her orders) have names of their own,
// and each is a clip of her figure's animation set, so her scenes play more than the idle.
TEST_F(SampleBreak, NorahsCutScenePosesAreClipsOfHerFigure) {
    const UniqueModel* norah = model_res.get_unique(model_res.find("NORAH", 0));
    ASSERT_NE(norah, nullptr);
    const ModelClass* c = model_res.get_class(norah->model_class);
    ASSERT_NE(c, nullptr);
    AnimDef* set = animation_res(c->anim_set);
    ASSERT_NE(set, nullptr);
    // Orders 74, 76, 78 (three steps), 80 and 93.
    for (int32_t action : {366, 367, 370, 371, 375, 376, 377, 380, 381, 409}) {
        SCOPED_TRACE(action);
        const char* name = get_action_anim_name(action, 10, nullptr);
        EXPECT_STRNE(name, "idle");
        EXPECT_EQ(unit_action_index_by_name(name), action);
        EXPECT_GT(set->find_by_name(name), 0) << name;
    }
}
