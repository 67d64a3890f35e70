// Greeting, ordering and bill orders between a staff member and a guest: the captain's draw
// between its two order-taking poses, the props held and put down, the head turns through the
// chair's attending captain, the greeted guest standing still for the greeting's length, and
// the poses each side ends in.
#include "core/Misc.h"
#include "unit/OrderStage.h"

#include <gtest/gtest.h>

using namespace order_stage;

namespace {
using Seq = std::vector<int32_t>;
constexpr int32_t PAD = 95, PEN = 100, MENU = 92, FOLDER = 113, BILL = 81;

// Seats a guest at a chair with a captain attending and links them both ways: the chair holds the
// units' recnos, the units hold the chair's in use_item_3. The tests start an order with
// Stage::give and end its current action with Stage::finish, which gives 0 while the order goes on
// and 1 once it is over.
class ServiceOrders : public ::testing::Test {
protected:
    Stage stage;
    ItemDiningChair* chair = nullptr;
    Unit* guest = nullptr;
    Unit* captain = nullptr;
    void SetUp() override {
        stage.set_up();
        chair = stage.place(1, stage.chair_rec, 0, 10, 10)->as_dining_chair();
        guest = stage.add_unit<UnitCustomer>(1, 10, 10);
        guest->action = UnitAction(UnitAction::SEATED, 0, 0, 0);
        captain = stage.add_unit(1, 14, 12, 5);
        chair->seated_unit() = int16_t(guest->recno);
        chair->attending_captain() = int16_t(captain->recno);
        guest->use_item_3 = captain->use_item_3 = chair->recno;
    }
    void TearDown() override { stage.tear_down(); }
    // Whether every item the unit still holds is on its way down (a restaurant stepping every
    // unit each tick fades them out).
    static bool all_going(Unit& u) {
        // An empty slot is skipped, so a unit holding nothing passes too; the tests check what is
        // in hand beforehand.
        for (int32_t i = 0; i < Unit::HAND_SLOTS; ++i)
            if (u.hand_items[i] && u.hand_attach[i].fade >= 0) return false;
        return true;
    }
    // Gives 'l' or 'r' for the hand holding the item type, 0 when it is not held.
    static char hand_of(Unit& u, int32_t type) {
        int32_t n = 0;
        char hand = 0;
        return u.find_held_item(type, n, hand) ? hand : 0;
    }
};
} // namespace

TEST_F(ServiceOrders, TakingTheOrderDrawsItsPoseAndLooksAtTheGuest) {
    int rare = 0;
    for (int32_t seed = 1; seed <= 100; ++seed) {
        Stage::give(*captain, UnitOrder::TAKE_ORDER, nullptr, 192);
        EXPECT_EQ(captain->action.action_id, UnitAction::TURN);
        EXPECT_EQ(captain->action.param, 192) << "to the angle given";
        // Sets the asked angle by hand, so the turn is complete before finish moves on to the
        // pose.
        captain->dir = ByteAngle(192);
        misc.random_seed = seed;
        EXPECT_EQ(Stage::finish(*captain), 0);
        // The same draws again: the pad's and the pen's item, then the pose.
        misc.random_seed = seed;
        // The picks are made just for the random numbers they use up. They must come in the
        // order's own sequence: one draw more or less before random(5) would shift its value and
        // the expected pose with it.
        item_res.pick_random_item(PAD, nullptr, nullptr);
        item_res.pick_random_item(PEN, nullptr, nullptr);
        const bool one_in_five = misc.random(5) == 0;
        rare += one_in_five;
        EXPECT_EQ(captain->action.action_id, one_in_five ? 214 : 215);
        EXPECT_EQ(hand_of(*captain, PAD), 'l');
        EXPECT_EQ(hand_of(*captain, PEN), 'r');
        EXPECT_NE(captain->head_target[0], 0) << "looks at the guest";
        EXPECT_EQ(Stage::finish(*captain), 1);
        EXPECT_EQ(captain->action.action_id, UnitAction::IDLE) << "the captain ends standing";
        EXPECT_EQ(captain->head_target[0], 0);
        EXPECT_TRUE(all_going(*captain)) << "pad and pen put down";
        // Empties the hands at once, so hand_of in the next round can't find this round's pad or
        // pen.
        captain->release_all_held_items(-10, true);
    }
    // A one-in-five chance over 100 seeds makes about 20; 9 to 34 pass. The seeds are fixed, so
    // the count does not vary between runs.
    EXPECT_GT(rare, 8);
    EXPECT_LT(rare, 35);
    // Another captain's chair: no look, the rest as usual.
    chair->attending_captain() = int16_t(guest->recno);
    Stage::give(*captain, UnitOrder::TAKE_ORDER, nullptr, 192);
    Stage::finish(*captain);
    EXPECT_EQ(captain->head_target[0], 0);
    EXPECT_EQ(hand_of(*captain, PAD), 'l');
}

TEST_F(ServiceOrders, TheGuestOrdersWithTheMenuInHand) {
    // Direction 0 is the one the chair was placed with; the order then opens with 209 and no turn.
    guest->dir.set_dir8(0);
    Stage::give(*guest, UnitOrder::PLACE_ORDER, nullptr);
    EXPECT_EQ(guest->action.action_id, 209);
    Stage::finish(*guest);
    EXPECT_EQ(hand_of(*guest, MENU), 'l');
    ASSERT_EQ(guest->item_anim_count, 1);
    EXPECT_EQ(guest->item_anims[0].anim_id, 1) << "the menu opens";
    Stage::finish(*guest);
    Stage::finish(*guest);
    EXPECT_EQ(guest->action.action_id, 212);
    EXPECT_TRUE(all_going(*guest)) << "the menu put down";
    EXPECT_EQ(guest->item_anim_count, 0);
    EXPECT_NE(guest->head_target[0], 0) << "looks at the captain";
    Stage::finish(*guest);
    EXPECT_EQ(guest->head_target[0], 0);
    // play lists the current action first, then those that follow until the order ends.
    EXPECT_EQ(Stage::play(*guest), (Seq{213, UnitAction::SEATED}));
}

TEST_F(ServiceOrders, TheBillGoesFromTheCaptainToTheGuest) {
    Stage::give(*captain, UnitOrder::TAKE_BILL, nullptr, 64);
    EXPECT_EQ(captain->action.param, 64);
    Stage::finish(*captain);
    EXPECT_EQ(captain->action.action_id, 219);
    EXPECT_NE(captain->head_target[0], 0);
    Stage::finish(*captain);
    EXPECT_EQ(hand_of(*captain, FOLDER), 'r');
    Stage::finish(*captain);
    Stage::finish(*captain);
    EXPECT_EQ(captain->action.action_id, 222);
    EXPECT_EQ(hand_of(*captain, BILL), 'r');
    EXPECT_EQ(Stage::finish(*captain), 1);
    EXPECT_EQ(captain->count_right_hand_items(), 0);
    EXPECT_EQ(captain->action.action_id, UnitAction::IDLE);

    guest->dir.set_dir8(0);
    Stage::give(*guest, UnitOrder::PAY_BILL, nullptr);
    EXPECT_EQ(guest->action.action_id, 216);
    EXPECT_NE(guest->head_target[0], 0) << "looks at the captain from the start";
    Stage::finish(*guest);
    EXPECT_EQ(hand_of(*guest, BILL), 'r');
    Stage::finish(*guest);
    EXPECT_EQ(guest->count_right_hand_items(), 0);
    EXPECT_EQ(Stage::play(*guest), (Seq{218, UnitAction::SEATED}));
    EXPECT_EQ(guest->head_target[0], 0);
}

TEST_F(ServiceOrders, TheGreetedGuestStandsStillForTheGreeting) {
    Unit* host = stage.add_unit(1, 20, 20, 11);
    // No angle is passed to give here, so the turn takes its angle from order_facing.
    host->order_facing = ByteAngle(96);
    Stage::give(*host, UnitOrder::GREETING, nullptr);
    EXPECT_EQ(host->action.param, 96);
    EXPECT_EQ(Stage::play(*host), (Seq{UnitAction::TURN, 223, UnitAction::IDLE}));

    Unit* arrival = stage.add_unit<UnitCustomer>(1, 24, 20);
    arrival->order_facing = ByteAngle(224);
    sys.game_time_ms = 5000;
    // The number that is an angle for TAKE_ORDER is a length of time here: 1500 ms from the start
    // kept in order_timer. So 5000 + 1500 = 6500 ends the stand, while at 6499 only 1499 have
    // passed.
    Stage::give(*arrival, UnitOrder::GREETED, nullptr, 1500);
    EXPECT_EQ(arrival->order_timer, 5000);
    EXPECT_EQ(Stage::finish(*arrival), 0);
    EXPECT_EQ(arrival->action.action_id, 224);
    sys.game_time_ms = 6499;
    EXPECT_EQ(arrival->process_action(), 0);
    sys.game_time_ms = 6500;
    EXPECT_EQ(arrival->process_action(), 1);
    EXPECT_EQ(Stage::finish(*arrival), 1);
    EXPECT_EQ(arrival->action.action_id, UnitAction::IDLE);
}

TEST_F(ServiceOrders, AnUnlistedFinishedActionEndsAnyOfThem) {
    for (int32_t id : {UnitOrder::TAKE_ORDER, UnitOrder::PLACE_ORDER, UnitOrder::TAKE_BILL, UnitOrder::PAY_BILL,
                       UnitOrder::GREETING, UnitOrder::GREETED}) {
        Stage::give(*captain, id, nullptr);
        // Puts in an action that none of these orders lists. Finishing it must end the order, or
        // the unit would be stuck in it.
        captain->action = UnitAction(UnitAction::WALK, 0, 0, 0);
        EXPECT_EQ(Stage::finish(*captain), 1) << id;
        captain->release_all_held_items(-10, true);
    }
}
