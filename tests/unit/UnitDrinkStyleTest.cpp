// The six drinking styles of a served drink: the glass held each style's way, the drink set
// back a stage emptier at 45 and 95 per cent of the time, the pause between sips, the two hot
// orders alike, and a sip with nothing on the table.
#include "core/Misc.h"
#include "unit/OrderStage.h"

#include <gtest/gtest.h>

using namespace order_stage;

namespace {
// The full, half and nearly empty drinks share one type and differ only by record, so the tests
// tell the stage by item_id. Time is driven by hand: an order given at minute 600 with parameter
// 10 lasts until 610, and the share of that time gone by decides which stage is set back on the
// table.
class DrinkStyles : public ::testing::Test {
protected:
    Stage stage;
    ItemDiningChair* chair = nullptr;
    UnitCustomer* guest = nullptr;
    int32_t drink = 0, stages[3] = {};
    void SetUp() override {
        stage.set_up();
        drink = stage.record("LATTE", 8, SERVED_DRINK);
        for (int i = 0; i < 3; ++i)
            stages[i] = stage.record("LATTE-S", 8, SERVED_DRINK);
        stage.holdable(SERVED_DRINK);
        // The drink's row: full, half and nearly empty.
        item_res.layout_values = {drink, stages[1], stages[2]};
        chair = stage.place(1, stage.chair_rec, 0, 10, 10)->as_dining_chair();
        guest = stage.add_unit<UnitCustomer>(1, 2, 2);
        // The guest reaches the table through the chair, so the link has to be there before a
        // drinking order is given.
        guest->use_item = chair->recno;
        guest->action = UnitAction(UnitAction::SEATED, 0, 0, 0);
    }
    void TearDown() override { stage.tear_down(); }
    void serve(int32_t record) { ASSERT_NE(chair->put_tableware(record, 0, 0), 0); }
    // Gives the record of the drink on the table, or 0 when there is none, as while the glass is
    // in the hand.
    int32_t on_table() const {
        const Item* it = chair->get_tableware(SERVED_DRINK);
        return it ? it->item_id : 0;
    }
    // One sip from its first pose to the pause after it, ending at `minute` of the drink.
    int32_t sip(float minute) {
        // The first pose is noted before anything moves, as each finish changes the action. The
        // poses are numbered in a row: for order 118 they run from 478 to 482, with the pause at
        // 483.
        const int32_t b = guest->action.action_id;
        Stage::finish(*guest); // b: lifted
        Stage::finish(*guest); // b + 1
        Stage::finish(*guest); // b + 2
        // The clock is set just before the glass goes down, because that step picks the stage:
        // minute 9 of 10 is 90 per cent, which gives the half-full drink.
        game_time.minutes = 600 + minute;
        Stage::finish(*guest); // b + 3: set down
        EXPECT_EQ(guest->action.action_id, b + 4);
        return Stage::finish(*guest);
    }
};
} // namespace

TEST_F(DrinkStyles, EachStyleHoldsTheGlassItsOwnWay) {
    const struct {
        int32_t order_id, first;
        float offset[3], angle_z, angle_y;
    } cases[] = {
        {115, 466, {6.854f, 3.389f, 0}, 1.11825f, -0.3082426f},
        {116, 466, {6.854f, 3.389f, 0}, 1.11825f, -0.3082426f},
        {117, 472, {4.05f, 2.1f, -3.19f}, 1.18089f, -0.04642576f},
        {118, 478, {7.68f, 2.8f, -2.92f}, 1.162564f, -0.1363102f},
        {119, 484, {6.4f, 4.0f, -1.53f}, 1.126086f, -0.1727876f},
        {120, 490, {4.83f, 2.19f, -2.37f}, 1.170592f, -0.04450589f},
        {121, 496, {4.59f, 2.23f, -2.92f}, 1.256986f, 0.1787217f},
    };
    // The first poses lie six apart, five poses and a pause for each style. Orders 115 and 116
    // share one row of numbers.
    for (const auto& c : cases) {
        serve(drink);
        game_time.minutes = 600;
        // The parameter carries two things: the low part, 10, stays with the order as its length
        // in minutes, and 0x2000 is passed on to the first action.
        Stage::give(*guest, c.order_id, nullptr, 0x2000 | 10);
        EXPECT_EQ(guest->action.action_id, c.first) << c.order_id;
        EXPECT_EQ(guest->action.param, 0x2000) << "the reaction goes to the first pose";
        EXPECT_EQ(guest->order.param, 10);
        EXPECT_EQ(guest->order_timer, 600);
        Stage::finish(*guest);
        EXPECT_EQ(guest->action.action_id, c.first + 1);
        EXPECT_EQ(on_table(), 0) << "lifted";
        // While the glass is lifted the chair remembers its record, which is how it can be set
        // back later.
        EXPECT_EQ(chair->held_drink, drink);
        ASSERT_EQ(guest->count_right_hand_items(), 1);
        const Unit::HandAttach& a = guest->hand_attach[4];
        for (int k = 0; k < 3; ++k)
            EXPECT_FLOAT_EQ(a.offset[k], c.offset[k]) << c.order_id;
        EXPECT_FLOAT_EQ(a.values[0], c.angle_z) << c.order_id;
        EXPECT_FLOAT_EQ(a.values[1], c.angle_y) << c.order_id;
        EXPECT_EQ(a.values[2], 0);
        // The sip is broken off with the glass in the hand. Without this clean-up the next style
        // would find two items in the right hand where one is expected.
        guest->release_all_held_items(-10, true);
        chair->held_drink = 0;
    }
}

TEST_F(DrinkStyles, TheDrinkEmptiesInStagesAndTheLastSipEndsTheOrder) {
    serve(drink);
    game_time.minutes = 600;
    Stage::give(*guest, 118, nullptr, 10);
    // Minute 4 of 10 is 40 per cent, still below the first limit of 45.
    EXPECT_EQ(sip(4), 0);
    EXPECT_EQ(on_table(), drink) << "column 1 until 45 per cent";
    EXPECT_EQ(guest->action.action_id, 483) << "a pause";
    EXPECT_EQ(guest->count_right_hand_items(), 0);
    // From the pause back to the next sip (the pause's own draw aside).
    guest->action = UnitAction(478, 0, 0, 0);
    chair->remove_tableware(SERVED_DRINK, 0);
    serve(drink);
    EXPECT_EQ(sip(9), 0);
    EXPECT_EQ(on_table(), stages[1]) << "column 2 until 95 per cent";
    EXPECT_EQ(guest->order.param, 10);
    guest->action = UnitAction(478, 0, 0, 0);
    // A full drink is served again before each sip, so the stage found afterwards comes from the
    // time and not from what stood there before.
    chair->remove_tableware(SERVED_DRINK, 0);
    serve(drink);
    // 9.6 of 10 minutes is 96 per cent, past the limit of 95, so this sip is the last one.
    EXPECT_EQ(sip(9.6f), 1) << "the last stage ends the drinking";
    EXPECT_EQ(on_table(), stages[2]);
    EXPECT_EQ(guest->order.param, 0);
    EXPECT_EQ(guest->action.action_id, UnitAction::SEATED);
    EXPECT_EQ(chair->held_drink, 0);
}

TEST_F(DrinkStyles, ThePauseRepeatsOneTimeInThreeWhileTimeRemains) {
    int repeats = 0;
    for (int32_t seed = 1; seed <= 300; ++seed) {
        misc.random_seed = seed;
        guest->order = UnitOrder(119, 0, 0, 0, 10);
        guest->order_timer = 600;
        game_time.minutes = 605;
        guest->action = UnitAction(489, 0, 0, 0);
        Stage::finish(*guest);
        // The same seed is set again so that this draw repeats the one made in the pause. It works
        // only while the pause's draw is the first after the seed is set.
        misc.random_seed = seed;
        const bool again = misc.random(3) == 0;
        repeats += again;
        EXPECT_EQ(guest->action.action_id, again ? 489 : 484) << seed;
    }
    // One in three of 300 seeds is about 100, and the limits leave 30 on either side.
    EXPECT_GT(repeats, 70);
    EXPECT_LT(repeats, 130);
    // Time over: always one more sip, which then ends the order.
    for (int32_t seed = 1; seed <= 20; ++seed) {
        misc.random_seed = seed;
        // Eleven minutes after the start the ten are used up, so the pause may not repeat. With
        // the one-in-three draw still in force, 20 seeds in a row without a repeat would be very
        // unlikely, about 0.0003.
        game_time.minutes = 611;
        guest->action = UnitAction(489, 0, 0, 0);
        Stage::finish(*guest);
        EXPECT_EQ(guest->action.action_id, 484);
    }
}

TEST_F(DrinkStyles, TheTwoHotOrdersBehaveAlike) {
    std::vector<int32_t> seen[2];
    for (int k = 0; k < 2; ++k) {
        // Both rounds start from the same seed, so their pauses draw alike and a difference could
        // come only from the order.
        misc.random_seed = 77;
        serve(drink);
        game_time.minutes = 600;
        Stage::give(*guest, 115 + k, nullptr, 3);
        seen[k].push_back(guest->action.action_id);
        for (int i = 0; i < 40; ++i) {
            // Half a minute passes at each step. The first glass goes down at the fourth, 2 of 3
            // minutes or 67 per cent, so at least one more sip follows; 40 steps leave ample room
            // for repeated pauses.
            game_time.minutes += 0.5f;
            const int32_t r = Stage::finish(*guest);
            seen[k].push_back(guest->action.action_id);
            if (r == 1) break;
        }
        // The first round leaves its last stage on the table, and the second has to start with the
        // full drink alone.
        chair->remove_tableware(SERVED_DRINK, 0);
    }
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_EQ(seen[0].back(), UnitAction::SEATED);
}

TEST_F(DrinkStyles, ASipWithNoDrinkOnTheTableEndsTheDrinking) {
    // Nothing has been served, so the first pose finds no glass to lift. The result must be 1 and
    // not 2, the value for a failed order.
    Stage::give(*guest, 120, nullptr, 10);
    EXPECT_EQ(guest->action.action_id, 490);
    EXPECT_EQ(Stage::finish(*guest), 1) << "done, not failed: the meal goes on";
    EXPECT_EQ(guest->action.action_id, UnitAction::SEATED);
    EXPECT_EQ(guest->count_right_hand_items(), 0);
}
