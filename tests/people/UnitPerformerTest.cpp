// A performer of a hired group: to its spot on the stage, facing the way its member record
// says, then its member's custom animation again and again; by the stairs first when the
// stage stands on another storey.
#include "RestaurantStage.h"

#include "item/ItemStage.h"
#include "item/PerfGRes.h"
#include "item/PerformGroup.h"
#include "item/PerformGroupArray.h"
#include "people/UnitPerformer.h"
#include "tables/CustAnimRes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using namespace restaurant_stage;

namespace {
constexpr int32_t REC_STAGE = 11;

// Fills the tables by hand with one group of one member, then drives a performer without the real
// movement or animation: hire() sets up the stage and group, performer() makes the unit for that
// group, so it comes second, and frame() steps its task and ends its orders at once.
class Performer : public RestaurantStage {
protected:
    ItemStage* stage = nullptr;
    PerformGroup* group = nullptr;

    void SetUp() override {
        RestaurantStage::SetUp();
        record("STAGE01", 16, 118, 6, 4);
        const std::string tuning = "{PERFGP}\r\n[PSTART]0\r\n[PDURAT]24\r\n~\r\n";
        game_play_res.read_member(reinterpret_cast<const uint8_t*>(tuning.data()), int32_t(tuning.size()));
        const char canim[] = "Group Juggle { Sequence { Throw1 } Stop { Bow } }.";
        // The length leaves out the string's closing zero. Parsing comes before the member record,
        // which looks the Juggle group up by name.
        cust_anim_res.parse_member(canim, int32_t(sizeof canim - 1));
        PerformGroupType& solo = perform_group_res.types.emplace_back();
        solo.recno = 1;
        std::strcpy(solo.code, "SOLO");
        solo.stage_item_type = 118;
        PerformGroupUnit& member = perform_group_res.units.emplace_back();
        // The member names its group by the same code as the type above; link_lists() runs once
        // both records are in.
        std::strcpy(member.type_code, "SOLO");
        member.recno = 1;
        member.x = 0, member.direction = 4;
        member.anim_group = int16_t(cust_anim_res.find_group("Juggle"));
        perform_group_res.link_lists();
    }
    void TearDown() override {
        perform_group_array.clear();
        perform_group_res.deinit();
        cust_anim_res.deinit();
        RestaurantStage::TearDown();
    }
    void hire(int32_t storey) {
        stage = put(storey, REC_STAGE, 0, 20, 20)->as_stage();
        ASSERT_NE(stage, nullptr);
        group = perform_group_array.get(bistro().hire_perform_group(1));
        ASSERT_NE(group, nullptr);
        stage->set_perform_group(group->recno);
        // Four empty places, so that the performer can take one and the tests can look for its
        // recno there.
        stage->user_slots.assign(4, 0);
        ASSERT_EQ(group->get_stage(), stage);
    }
    UnitPerformer& performer(int32_t storey) {
        UnitPerformer& p = add_unit<UnitPerformer>(storey, 2, 2, UnitPerformer::UNIT_TYPE);
        // Set beforehand so that a test can see init_role() clear it.
        p.flags |= Unit::FLAG_SHADOW;
        p.init_role(0, group->recno, 1);
        return p;
    }
    // One frame of its task level: a running order ends well (a stair order arrives upstairs),
    // else its task runs; the orders given on the way.
    void frame(UnitPerformer& p, std::vector<int32_t>* orders = nullptr) {
        if (p.order.is_real()) {
            if (orders) orders->push_back(p.order.order_id);
            // Nothing walks here, so the climb is replaced by setting the unit down on the second
            // storey, which add_storey() must have made.
            if (p.order.order_id == UnitOrder::USE_STAIR_UP) p.set_location(storeys[1]->recno, 2, 28);
            p.action = UnitAction();
            p.pending_order = p.rest_order();
            // The task moves on from inside this call: after the walk to the spot, it alone brings
            // the task to STEP_PERFORM.
            p.end_order(1);
            return;
        }
        if (!p.task.task_id) p.ensure_default_task();
        p.task_process();
    }
};
} // namespace

TEST_F(Performer, WalksToItsSpotFacingItsWayThenPlaysItsGroupAgainAndAgain) {
    hire(1);
    UnitPerformer& p = performer(1);
    EXPECT_FALSE(p.flags & Unit::FLAG_SHADOW);
    frame(p);
    EXPECT_EQ(p.task.task_id, UnitPerformer::TASK_PERFORM);
    EXPECT_EQ(p.task.task_step, UnitPerformer::STEP_GO_STAGE);
    frame(p);
    int32_t x = 0, y = 0, z = 0, dir8 = 0;
    stage->get_member_place(*perform_group_res.get_unit(1), x, y, z, dir8);
    ASSERT_EQ(p.order.order_id, UnitOrder::MOVE);
    EXPECT_EQ(p.order.x, x);
    EXPECT_EQ(p.order.y, y);
    // Eight directions of 32 steps make a full turn of 256, so direction 2 is a facing of 64.
    EXPECT_EQ(p.order_facing.get(), dir8 * 32);
    EXPECT_EQ(p.use_item_3, stage->recno);
    EXPECT_GE(stage->find_user_slot(p.recno), 0) << "holds a place on the stage";
    frame(p); // arrived
    EXPECT_EQ(p.task.task_step, UnitPerformer::STEP_PERFORM);
    // Each round takes two frames: the first gives the custom order, the second ends it and leaves
    // the step as it was.
    for (int round = 0; round < 3; ++round) {
        frame(p);
        ASSERT_EQ(p.order.order_id, UnitOrder::CUSTOM) << round;
        EXPECT_EQ(p.cani_group, cust_anim_res.find_group("Juggle"));
        EXPECT_EQ(p.action.action_id, 502);
        frame(p);
        EXPECT_EQ(p.task.task_step, UnitPerformer::STEP_PERFORM) << "played again";
    }
    p.end_task();
    EXPECT_EQ(p.use_item_3, 0);
    EXPECT_LT(stage->find_user_slot(p.recno), 0) << "the stage let go";
}

TEST_F(Performer, AGroupThatCannotPlayIsTriedAgainAndTheSpotNeverLeft) {
    hire(1);
    // Only one animation group was parsed, so 999 names none.
    perform_group_res.units[0].anim_group = 999;
    UnitPerformer& p = performer(1);
    std::vector<int32_t> orders;
    // The first three frames start the task, give the walk and end it. The other 27 have room for
    // 13 orders of two frames each, so asking for five allows for idle frames between tries.
    for (int i = 0; i < 30; ++i)
        frame(p, &orders);
    EXPECT_EQ(p.task.task_step, UnitPerformer::STEP_PERFORM);
    EXPECT_EQ(std::count(orders.begin(), orders.end(), UnitOrder::MOVE), 1) << "no stroll";
    EXPECT_GE(std::count(orders.begin(), orders.end(), UnitOrder::CUSTOM), 5) << "tried again";
}

TEST_F(Performer, AStageUpstairsIsReachedByTheStairsAndTheWalkPlannedAgain) {
    add_storey();
    hire(2);
    UnitPerformer& p = performer(1);
    std::vector<int32_t> orders;
    // Stops on reaching the perform step, before a custom order can join the list, so the last
    // order is still the walk. The limit of 12 keeps a stuck performer from looping for ever.
    for (int i = 0; i < 12 && p.task.task_step != UnitPerformer::STEP_PERFORM; ++i)
        frame(p, &orders);
    EXPECT_EQ(p.get_floor()->storey, 2);
    ASSERT_FALSE(orders.empty());
    EXPECT_EQ(orders.front(), UnitOrder::USE_STAIR_UP);
    EXPECT_EQ(orders.back(), UnitOrder::MOVE) << "then the walk to the spot";
    EXPECT_EQ(p.task.task_step, UnitPerformer::STEP_PERFORM);
}

TEST_F(Performer, WithoutAStageItStrollsAndLetsGo) {
    hire(1);
    UnitPerformer& p = performer(1);
    group->clear_stage();
    // The loop below runs only while there is a task, so the first one has to be given here.
    p.ensure_default_task();
    std::vector<int32_t> orders;
    for (int i = 0; i < 10 && p.task.task_id; ++i)
        frame(p, &orders);
    // The loop ends with the task, before frame() could hand out a new default one, so exactly one
    // finished order is expected.
    EXPECT_EQ(orders, (std::vector<int32_t>{UnitOrder::MOVE})) << "a stroll";
    EXPECT_EQ(p.task.task_id, 0) << "then the task is over";
    EXPECT_EQ(p.use_item_3, 0);
}
