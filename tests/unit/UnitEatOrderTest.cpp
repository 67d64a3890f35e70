// Eating, drinking and table talk at a dining chair: the pose sequences by the guest's
// reaction, the fork's and the soup's draws, the spoon of story character 4, the tableware
// taken from the place setting into the hands and laid again, the drinks by kind with the
// glass lifted and set down, the toast played once, a drink with nothing to drink, and the
// talk poses by where the partner sits.
#include "core/Misc.h"
#include "unit/OrderStage.h"

#include <gtest/gtest.h>

using namespace order_stage;

namespace {
using Seq = std::vector<int32_t>;
// Every pose sequence expected here ends in this pose, so a list without it would mean an order
// that never let the guest go back to sitting.
constexpr int32_t SEATED = UnitAction::SEATED;

// One guest sits at one laid chair, and each test gives that guest orders and follows the poses.
// Chair and guest live for the whole test, so in the looped tests every round starts from the
// table and the hands that the round before left behind.
class EatOrders : public ::testing::Test {
protected:
    Stage stage;
    ItemDiningChair* chair = nullptr;
    UnitCustomer* guest = nullptr;
    void SetUp() override {
        stage.set_up();
        chair = seat(10, 10, 0);
        guest = seated_guest(chair);
    }
    void TearDown() override { stage.tear_down(); }
    // Lays the cutlery only. There is no water and no drink on a new place, so the drinking tests
    // must lay their own.
    ItemDiningChair* seat(int32_t x, int32_t y, int32_t dir) {
        ItemDiningChair* c = stage.place(1, stage.chair_rec, dir, x, y)->as_dining_chair();
        c->create_tableware(SET_FORK, 0, 0);
        c->create_tableware(SET_KNIFE, 0, 0);
        c->create_tableware(SET_SPOON, 0, 0);
        return c;
    }
    // Writes the seated state directly, without an order that walks the guest there. The link has
    // to go both ways: the unit holds the chair's record number and the chair holds the unit's.
    UnitCustomer* seated_guest(ItemDiningChair* c) {
        UnitCustomer* u = stage.add_unit<UnitCustomer>(1, 2, 2);
        u->use_item = c->recno;
        c->seated_unit() = int16_t(u->recno);
        u->flags |= Unit::FLAG_SEATED;
        u->action = UnitAction(SEATED, 0, 0, 0);
        return u;
    }
    // Packs the reaction above bit 12 and the minutes below it, then plays the order to its end.
    // Reaction 3 with 10 minutes gives 0x3000 + 10 = 12298.
    Seq eat(int32_t order_id, int32_t mood, int32_t minutes = 10) {
        Stage::give(*guest, order_id, nullptr, (mood << 12) | minutes);
        return Stage::play(*guest);
    }
    // Gives the letter of the hand that holds the type, or 0 when neither list has it, so one
    // comparison checks both the holding and the side.
    int32_t held(int32_t type) {
        int32_t n = 0;
        char hand = 0;
        return guest->find_held_item(type, n, hand) ? hand : 0;
    }
};
} // namespace

TEST_F(EatOrders, KnifeAndForkPosesFollowTheReaction) {
    const struct {
        int32_t mood;
        Seq poses;
    } cases[] = {
        {0, {72, 73, 74, SEATED}},
        {3, {72, 357, 358, 359, 74, SEATED}},
        {1, {72, 73, 351, SEATED}},
        {2, {72, 73, 356, SEATED}},
        {4, {72, 73, 360, SEATED}},
        {9, {72, 73, 74, SEATED}}, // never given by the meal: ends as with no reaction
        {15, {72, 73, 74, SEATED}},
    };
    // Reaction 3 replaces the middle pose 73 by three others, while 1, 2 and 4 replace only the
    // closing pose 74.
    for (const auto& c : cases)
        EXPECT_EQ(eat(UnitOrder::SIT_EAT_KNIFEFORK, c.mood), c.poses) << c.mood;
    // The last row gave 0xF00A, and after the meal only the low part, 10, is left in the
    // parameter.
    EXPECT_EQ(guest->order.param, 10) << "the minutes stay, the reaction went to the poses";
}

TEST_F(EatOrders, TheCutleryGoesIntoTheHandsAndBackOntoTheTable) {
    Stage::give(*guest, UnitOrder::SIT_EAT_KNIFEFORK, nullptr, 10);
    // The clock is moved after the order is given and before the first pose ends, so a timer of
    // 615 can only have been set on the way into pose 73.
    game_time.minutes = 615;
    Stage::finish(*guest);
    EXPECT_EQ(guest->action.action_id, 73);
    EXPECT_EQ(guest->order_timer, 615) << "the meal is timed from here";
    EXPECT_EQ(held(HAND_KNIFE), 'r');
    EXPECT_EQ(held(HAND_FORK), 'l');
    EXPECT_EQ(chair->get_tableware(SET_KNIFE), nullptr);
    EXPECT_EQ(chair->get_tableware(SET_FORK), nullptr);
    EXPECT_NE(chair->get_tableware(SET_SPOON), nullptr) << "the spoon stays";
    // With no reaction the pose after 73 is 74, and the cutlery must be laid again by the time it
    // starts, not only when the guest is back in the seated pose.
    Stage::finish(*guest);
    EXPECT_EQ(held(HAND_KNIFE), 0);
    EXPECT_EQ(held(HAND_FORK), 0);
    EXPECT_NE(chair->get_tableware(SET_KNIFE), nullptr);
    EXPECT_NE(chair->get_tableware(SET_FORK), nullptr);

    guest->character_id = 4; // the story character who eats with a spoon
    // The parameter is the one that gives 72, 357, 358, 359, 74 to an ordinary guest. Here the
    // spoon's poses 268 to 270 come instead, with no pose for the reaction.
    Stage::give(*guest, UnitOrder::SIT_EAT_KNIFEFORK, nullptr, 0x3000 | 10);
    EXPECT_EQ(guest->action.action_id, 268);
    Stage::finish(*guest);
    EXPECT_EQ(held(HAND_SPOON), 'r');
    EXPECT_EQ(chair->get_tableware(SET_SPOON), nullptr);
    EXPECT_NE(chair->get_tableware(SET_KNIFE), nullptr);
    // The played sequence begins with the pose the guest is already in, which is why 269 is the
    // first entry and 268 is missing.
    EXPECT_EQ(Stage::play(*guest), (Seq{269, 270, SEATED}));
    EXPECT_NE(chair->get_tableware(SET_SPOON), nullptr);
}

TEST_F(EatOrders, TheForkLiftsOneTimeInFive) {
    int lifts = 0;
    for (int32_t seed = 1; seed <= 200; ++seed) {
        misc.random_seed = seed;
        const Seq poses = eat(UnitOrder::SIT_EAT_FORK, 3);
        // Setting the seed again lets the test repeat the draw the order made. This holds only
        // while the lift is the first number the order draws after the seed is set, and is drawn
        // from a range of 5.
        misc.random_seed = seed;
        const bool lift = misc.random(5) == 0;
        lifts += lift;
        EXPECT_EQ(poses, lift ? Seq({72, 75, 77, 76, 78, 74, SEATED}) : Seq({72, 75, 76, 78, 74, SEATED})) << seed;
    }
    // One in five of 200 seeds is about 40 lifts, and the bounds leave 20 on either side. They
    // catch a draw that nearly always or nearly never lifts.
    EXPECT_GT(lifts, 20);
    EXPECT_LT(lifts, 60);
    EXPECT_NE(chair->get_tableware(SET_FORK), nullptr);
    EXPECT_EQ(guest->count_left_hand_items(), 0);
}

TEST_F(EatOrders, SoupMayBlowAgainBeforeTheTimedSpooning) {
    bool repeated = false;
    for (int32_t seed = 1; seed <= 3000; ++seed) {
        misc.random_seed = seed;
        // 0x2000 is reaction 2, which closes the meal with 356 just as it does with knife and
        // fork.
        Stage::give(*guest, UnitOrder::SIT_EAT_SOUP, nullptr, 0x2000 | 10);
        Seq poses{guest->action.action_id};
        float stamped = -1;
        // Each finished pose moves the clock on by one minute, so the timed part of the order can
        // run out. The limit of 60 ends the loop even if the order never reports its end with 1.
        for (int i = 0; i < 60; ++i) {
            game_time.minutes = float(600 + i);
            const int32_t r = Stage::finish(*guest);
            poses.push_back(guest->action.action_id);
            // Keeps the minute at which pose 80 was entered, to be compared with the order's own
            // timer below.
            if (guest->action.action_id == 80) stamped = game_time.minutes;
            if (r == 1) break;
        }
        // The shortest meal has six entries: the opening pose, 79, 80, 83, 356 and the seated
        // pose. This must be an ASSERT, because the indexes counted from the end would otherwise
        // run off a shorter list.
        ASSERT_GE(poses.size(), 6u);
        EXPECT_EQ(poses[1], 79);
        EXPECT_EQ(poses[poses.size() - 2], 356) << "likes the food";
        EXPECT_EQ(poses[poses.size() - 3], 83);
        EXPECT_EQ(poses[poses.size() - 4], 80);
        EXPECT_EQ(guest->order_timer, stamped) << "the loop is timed from its own start";
        // Covers what lies between 79 and 80. With eight entries that is k = 2 and 3, since entry
        // 4 is the 80.
        for (size_t k = 2; k + 4 < poses.size(); ++k)
            EXPECT_TRUE(poses[k] == 81 || poses[k] == 82) << seed;
        // Stops one entry sooner than the loop above, so that k + 1 is still a pose before the 80.
        for (size_t k = 2; k + 5 < poses.size(); ++k)
            repeated |= poses[k] == 81 && poses[k + 1] == 81;
    }
    // At one in thirty, 3000 seeds give about 100 repeats, so a single one is a modest demand.
    EXPECT_TRUE(repeated) << "81 comes again one time in thirty";
}

TEST_F(EatOrders, DrinksByKindWithTheGlassLiftedAndSetDown) {
    const struct {
        const char* what;
        int16_t beverage; // 0: a glass of water
        int32_t mood;
        int32_t kind;
        Seq poses;
    } cases[] = {
        {"water", 0, 0, 1, {84, 85, 86, 88, 89, SEATED}},
        {"beer", 1, 0, 2, {84, 85, 87, 88, 89, SEATED}},
        {"tea", 2, 0, 3, {90, 91, 92, 93, 94, SEATED}},
        {"cola", 3, 0, 1, {84, 85, 86, 88, 89, SEATED}},
        {"a toast", 3, 5, 1, {84, 85, 361, 86, 88, 89, SEATED}},
        {"a toast with tea", 2, 5, 3, {90, 91, 361, 92, 93, 94, SEATED}},
    };
    for (const auto& c : cases) {
        // Both kinds of drink are cleared first. Otherwise the glass of the row before would still
        // stand there and could satisfy the last check of this row.
        chair->remove_tableware(SET_WATER, 0);
        chair->remove_tableware(SET_DRINK, 0);
        // The row's 0 becomes -1 on the chair, which stands for water. A 0 on the chair itself
        // means that there is nothing to drink, and the order fails.
        chair->beverage = c.beverage ? c.beverage : -1;
        // Beverages are numbered from 1, so number 3 is entry 2 of the list.
        if (c.beverage)
            chair->put_tableware(stage.beverages[c.beverage - 1].get_item(0), 0, 0);
        else
            chair->create_tableware(SET_WATER, 0, 0);
        // Any number other than 0 will do. It is there to show that the drink clears the partner
        // when it ends, toast or not.
        guest->partner_recno = 7;
        Stage::give(*guest, UnitOrder::SIT_DRINK, nullptr, (c.mood << 12) | 5);
        // Beginning the order overwrites the packed parameter with the kind of drink: a toast with
        // tea goes in as 0x5005 and reads 3 afterwards.
        EXPECT_EQ(guest->order.param, c.kind) << c.what;
        EXPECT_EQ(Stage::play(*guest), c.poses) << c.what;
        EXPECT_EQ(guest->partner_recno, 0) << c.what;
        EXPECT_EQ(guest->count_right_hand_items(), 0) << c.what;
        // A fresh drink stands on the table again.
        EXPECT_NE(chair->get_tableware(c.beverage ? SET_DRINK : SET_WATER), nullptr) << c.what;
    }
}

TEST_F(EatOrders, TheGlassIsInTheHandWhileTheGuestDrinks) {
    chair->beverage = 2; // tea, in a cup
    chair->put_tableware(stage.beverages[1].get_item(0), 0, 0);
    // The count starts at 0 and must be 1 at the end of the test, so the tea that is drunk and set
    // down again in between may not add a dirty dish.
    stage.firm.tableware_count = 0;
    Stage::give(*guest, UnitOrder::SIT_DRINK, nullptr, 5);
    Stage::finish(*guest);
    int32_t n = 0;
    char hand = 0;
    EXPECT_TRUE(guest->find_held_item(141 + 1, n, hand)) << "TEA_HA in the hand";
    EXPECT_EQ(hand, 'r');
    EXPECT_EQ(chair->get_tableware(SET_DRINK), nullptr);
    EXPECT_NE(chair->get_tableware(2), nullptr) << "the saucer stays";
    Stage::play(*guest);
    EXPECT_EQ(chair->get_tableware(SET_DRINK)->item_id, stage.beverages[1].get_item(0));

    // Water: the restaurant's glass in the hand.
    chair->beverage = -1;
    chair->remove_tableware(SET_DRINK, 0);
    chair->create_tableware(SET_WATER, 0, 0);
    Stage::give(*guest, UnitOrder::SIT_DRINK, nullptr, 5);
    Stage::finish(*guest);
    EXPECT_TRUE(guest->find_held_item(HAND_GLASS, n, hand));
    EXPECT_EQ(chair->get_tableware(SET_WATER), nullptr);
    // The glass left on the table when it is put down counts as a dirty dish.
    chair->create_tableware(SET_WATER, 0, 0);
    // The guest still has a glass in the hand while another stands in its place on the table. The
    // place must hold one glass afterwards.
    guest->put_down_drink();
    EXPECT_EQ(stage.firm.tableware_count, 1);
    EXPECT_NE(chair->get_tableware(SET_WATER), nullptr);
}

TEST_F(EatOrders, NothingToDrinkFailsAtOnce) {
    chair->beverage = 0;
    guest->order = UnitOrder(UnitOrder::SIT_DRINK, 0, 0, 0, 5);
    // A talk is queued behind the drink to show that the failure reaches it too: it is replaced by
    // the plain seated order and does not start.
    guest->pending_order = UnitOrder(UnitOrder::SIT_TALK1, 0, 0, 0, 5);
    ItemRef none;
    guest->call_order_begin(UnitOrder::SIT_DRINK, none);
    EXPECT_EQ(int(guest->order.order_id), UnitOrder::SEATED);
    EXPECT_EQ(int(guest->pending_order.order_id), UnitOrder::SEATED) << "failed";
    EXPECT_EQ(guest->action.action_id, SEATED);
    EXPECT_EQ(guest->count_right_hand_items(), 0);
}

TEST_F(EatOrders, TalkPosesFollowWhereThePartnerSits) {
    // The guest's chair faces 0 at (10, 10).
    const struct {
        const char* where;
        int32_t x, y, dir;
        int32_t first;
    } cases[] = {
        {"across", 10, 8, 4, 95},
        {"corner back", 11, 9, 6, 101},
        {"corner on", 9, 9, 2, 107},
        {"beside, no corner", 12, 10, 0, 95},
    };
    // The rows at (11, 9) and (9, 9) mirror each other about the guest's column but use different
    // poses, while a partner beside the guest shares the poses of one across.
    for (const auto& c : cases) {
        ItemDiningChair* other = seat(c.x, c.y, c.dir);
        UnitCustomer* partner = seated_guest(other);
        guest->partner_recno = int16_t(partner->recno);
        for (int32_t order_id : {UnitOrder::SIT_TALK1, UnitOrder::SIT_TALK2}) {
            // The second talk order uses the three poses that follow those of the first: 95 to 97
            // become 98 to 100.
            const int32_t first = c.first + (order_id == UnitOrder::SIT_TALK2 ? 3 : 0);
            Stage::give(*guest, order_id, nullptr, 4);
            game_time.minutes = 620;
            EXPECT_EQ(Stage::play(*guest), (Seq{first, first + 1, first + 2, SEATED})) << c.where;
            EXPECT_EQ(guest->order_timer, 620) << c.where;
        }
        // The chair goes before the next row, so only one partner's chair at a time stands near
        // the guest.
        stage.storeys[0]->remove_item_by_id(other->recno, false, false);
    }
}
