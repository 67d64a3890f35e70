// The story characters' cut-scene orders: a pose and then a held pose that lasts until the
// script moves the unit, the timed rests, the ending's props, the turn before putting the duck
// down, and the second speaker's walk that never completes.
#include "unit/OrderStage.h"

#include <gtest/gtest.h>

#include <string>

using namespace order_stage;

namespace {
using Seq = std::vector<int32_t>;

class StoryOrders : public ::testing::Test {
protected:
    Stage stage;
    Unit* norah = nullptr;
    int32_t duck_rec = 0, wine_rec = 0, tray_rec = 0;
    void SetUp() override {
        stage.set_up();
        for (int16_t type : {int16_t(85), int16_t(86), int16_t(96), int16_t(97)})
            stage.holdable(type);
        stage.record("PLATE", 14, 85);
        tray_rec = stage.record("TRAY", 14, 86);
        duck_rec = stage.record("End_duck", 14, 96);
        wine_rec = stage.record("End_wine", 14, 97);
        norah = stage.add_unit(1, 10, 10, Unit::TYPE_STORY);
    }
    void TearDown() override { stage.tear_down(); }
    // The poses as each finishes at once, and the order's last answer.
    Seq play(int32_t order_id, int32_t param, int32_t& result) {
        Stage::give(*norah, order_id, nullptr, param);
        Seq seen{norah->action.action_id};
        result = 0;
        for (int i = 0; i < 8 && result != 1; ++i) {
            result = Stage::finish(*norah);
            seen.push_back(norah->action.action_id);
        }
        return seen;
    }
    // Whether the hand holds an item of that record.
    bool holds(char hand, int32_t rec) {
        for (int32_t slot = hand == 'r' ? 4 : 0, end = slot + 4; slot < end; ++slot)
            if (const Item* it = item_array.get(norah->hand_items[slot]); it && it->item_id == rec) return true;
        return false;
    }
};
} // namespace

TEST_F(StoryOrders, EachOrderPlaysItsPoseThenHoldsTheNext) {
    struct Case {
        int32_t order_id, param;
        Seq poses;
        int32_t result; // of the last step
    } cases[] = {
        {63, 0, {335, 336}, 1}, {68, 0, {345, 346}, 1}, {74, 0, {366, 367}, 1},     {83, 0, {386, 387}, 1},
        {90, 0, {401, 402}, 1}, {93, 0, {409, 32}, 1},  {97, 0, {413, 0}, 1},       {98, 0, {414, 0}, 1},
        {69, 0, {0, 348}, 1},   {77, 0, {372, 373, 374}, 1}, {78, 0, {375, 376, 377}, 1},
        {85, 0, {390, 391, 392}, 1}, {89, 0, {399, 400}, 1},
        // Already facing north (0): the turn of no length, then the duck put down.
        {91, 0, {20, 404, 405, 406}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.order_id) + " " + std::to_string(c.param));
        norah->dir = ByteAngle(0);
        norah->action = UnitAction();
        int32_t result = 0;
        Seq seen = play(c.order_id, c.param, result);
        EXPECT_EQ(seen, c.poses);
        EXPECT_EQ(result, c.result);
    }
    // Facing north, told to face east (2): a turn to east first.
    norah->dir = ByteAngle(0);
    Stage::give(*norah, 91, nullptr, 2);
    Stage::finish(*norah);
    EXPECT_EQ(norah->action.action_id, UnitAction::TURN);
    EXPECT_EQ(norah->action.param, 64);
    norah->dir = ByteAngle(64); // turned
    Stage::finish(*norah);
    EXPECT_EQ(norah->action.action_id, 404);
    // The ending's second speaker walks and holds 408: the order never completes.
    Stage::give(*norah, 92, nullptr, 0);
    EXPECT_EQ(norah->action.action_id, 408);
    norah->action = UnitAction(UnitAction::WALK, 0, 0, 0);
    EXPECT_EQ(Stage::finish(*norah), 0);
    EXPECT_EQ(norah->action.action_id, 408);
    EXPECT_EQ(Stage::finish(*norah), 0) << "still running";
}

TEST_F(StoryOrders, AHeldPoseLastsUntilTheScriptMovesTheUnit) {
    int32_t result = 0;
    play(63, 0, result);
    ASSERT_EQ(norah->action.action_id, 336);
    norah->end_order(1);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(norah->process_action(), 0) << "held however long the script waits";
    norah->order = UnitOrder(UnitOrder::MOVE, 0, 12, 12, 0);
    EXPECT_EQ(norah->process_action(), 1) << "a move lets the pose finish";
}

TEST_F(StoryOrders, TheTimedRestLoopsItsMinutesAndTheEndingHoldsItsProps) {
    game_time.minutes = 600;
    Stage::give(*norah, 77, nullptr, 2);
    EXPECT_EQ(norah->order_timer, 600);
    EXPECT_EQ(norah->action.action_id, 372);
    game_time.minutes = 602;
    EXPECT_EQ(norah->process_action(), 0) << "two minutes are not more than two";
    int32_t result = 0;
    play(85, 0, result);
    EXPECT_TRUE(holds('l', duck_rec)) << "the duck in the left hand";
    EXPECT_TRUE(holds('r', tray_rec)) << "the dish of type 86 in the right";
    norah->release_all_held_items(-10, true);
    play(89, 0, result);
    EXPECT_TRUE(holds('r', wine_rec));
}
