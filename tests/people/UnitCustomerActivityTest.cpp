// What seated guests do while they wait: the weighted choice of an activity, each activity's
// start, the partner rules for talks and toasts, and the table-talk task.
#include "TableLifeStage.h"

#include "game/GameTime.h"
#include "unit/UnitOrder.h"

#include <gtest/gtest.h>

using namespace table_life;

namespace {
class TableActivity : public TableLifeStage {};
} // namespace

// The remainder of 10000 goes down by each weight from the last candidate; the first that
// falls below the draw is chosen, and weights short of 10000 leave the rest to nothing.
TEST_F(TableActivity, TheWeightedChoiceTakesTheCandidateWhoseShareHoldsTheDraw) {
    const int32_t five[5] = {1000, 2000, 3000, 0, 0}; // toast, drink, talk, organiser, phone
    const int32_t nine_thousand[5] = {0, 0, 0, 0, 9000};
    const int32_t full_last[7] = {0, 0, 0, 0, 0, 0, 10000};
    struct Case {
        const int32_t* weights;
        int32_t count, r, chosen;
    } cases[] = {
        {five, 5, 10000, 3}, {five, 5, 7001, 3},        {five, 5, 7000, 2},          {five, 5, 5001, 2},
        {five, 5, 5000, 1},  {five, 5, 4001, 1},        {five, 5, 4000, 0},          {five, 5, 1, 0},
        {nine_thousand, 5, 1001, 5}, {nine_thousand, 5, 1000, 0}, {nine_thousand, 5, 1, 0},
        {full_last, 7, 1, 7}, {full_last, 6, 10000, 0}, // the celebration is not in a list of six
    };
    for (const Case& c : cases)
        EXPECT_EQ(UnitCustomer::pick_weighted(c.weights, c.count, c.r), c.chosen) << c.count << " r=" << c.r;
}

// Each activity at full weight, offered by a list long enough to hold it (or not): the order
// or sub-task it starts and the meal param it leaves.
TEST_F(TableActivity, EachActivityStartsItsOrderOrTaskWithItsMealParam) {
    UnitCustomer& b = add_customer(2);
    struct Case {
        int32_t value, candidates; // the row value at 10000, the list's length
        int32_t order_id, task_id; // of the guest after the choice
        int16_t param;             // the meal task's
        bool partner_too;          // the partner does the same
    } cases[] = {
        {3, 5, UnitOrder::SIT_DRINK, 1, 7, true},   // toast
        {2, 5, UnitOrder::SIT_DRINK, 1, 3, false},  // drink
        {1, 5, UnitOrder::SEATED, 5, 1, true},      // table talk: task 5 for both
        {8, 5, UnitOrder::ORGANISER, 1, 9, false},  // organiser
        {11, 5, UnitOrder::PHONE, 1, 10, false},    // telephone
        {5, 6, UnitOrder::NOTEBOOK, 1, 8, false},   // notebook: waiting for the dish or the bill
        {5, 5, UnitOrder::SEATED, 1, 0, false},     // not offered while waiting for the captain
        {14, 7, UnitOrder::SEATED, 7, 20, true},    // celebration: waiting for the bill only
        {14, 6, UnitOrder::SEATED, 1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value * 100 + c.candidates);
        row = FirmAction{};
        set_value(c.value, 10000);
        set_value(9, 4), set_value(10, 4), set_value(12, 2), set_value(13, 2), set_value(6, 3), set_value(7, 3);
        for (UnitCustomer* u : {&guest, &b}) {
            seat(*u, u == &guest ? 1 : 2, UnitCustomer::STEP_WAIT_BILL);
            u->partner_recno = 0;
            pour(*u);
        }
        guest.choose_table_activity(c.candidates);
        EXPECT_EQ(guest.order.order_id, c.order_id);
        EXPECT_EQ(guest.task.task_id, c.task_id);
        EXPECT_EQ(meal_param(guest), c.param);
        EXPECT_EQ(b.task.task_id, c.partner_too ? c.task_id : 1);
        EXPECT_EQ(b.order.order_id, c.partner_too ? c.order_id : UnitOrder::SEATED);
        if (c.partner_too) EXPECT_EQ(meal_param(b), c.param);
        switch (c.value) {
        case 3:
            EXPECT_EQ(uint16_t(guest.action.param), 0x5000) << "the toast's pose";
            break;
        case 1:
            EXPECT_EQ(guest.task.task_state + b.task.task_state, 1) << "one talks, the other answers";
            break;
        case 8:
        case 11:
        case 5:
            if (c.candidates == 6) EXPECT_EQ(guest.order.param, 3);
            if (c.value == 8) EXPECT_EQ(guest.order.param, 4);
            if (c.value == 11) EXPECT_EQ(guest.order.param, 2);
            break;
        case 14:
            if (c.candidates == 7) {
                EXPECT_EQ(guest.partner_recno, guest.recno) << "the starter hosts";
                EXPECT_EQ(b.partner_recno, 0);
            }
            break;
        }
    }
}

// The talk partner is the first neighbour (from the set's last chair) that rests seated at a
// waiting step: a stranger ends the search when only the party may talk, and a neighbour who
// has just been served is passed over.
TEST_F(TableActivity, TheTalkPartnerRulesFollowTheFlagAndSkipAGuestWhoEats) {
    UnitCustomer& stranger = add_customer(2);
    UnitCustomer& friend_ = add_customer(3);
    make_party({1, 3});
    seat(guest, 1, UnitCustomer::STEP_WAIT_ORDER);
    seat(stranger, 4, UnitCustomer::STEP_WAIT_DISH); // the east corner, met first
    seat(friend_, 2, UnitCustomer::STEP_WAIT_BILL);  // across
    EXPECT_FALSE(guest.find_talk_partner(true)) << "own party only: the stranger ends the search";
    EXPECT_EQ(guest.partner_recno, 0);
    ASSERT_TRUE(guest.find_talk_partner(false));
    EXPECT_EQ(guest.partner_recno, stranger.recno);
    EXPECT_EQ(stranger.partner_recno, guest.recno);
    EXPECT_FALSE(guest.find_talk_partner(false)) << "already paired";
    guest.partner_recno = stranger.partner_recno = 0;
    serve(stranger);
    ASSERT_TRUE(guest.find_talk_partner(true)) << "the eating stranger is passed over";
    EXPECT_EQ(guest.partner_recno, friend_.recno);
    guest.partner_recno = friend_.partner_recno = 0;
    friend_.order = UnitOrder(UnitOrder::SIT_DRINK, 0, 0, 0, 0);
    EXPECT_FALSE(guest.find_talk_partner(false)) << "a friend busy drinking is no partner";
}

// A toast needs a drink at both places; a partner without one unpairs both.
TEST_F(TableActivity, AToastWithoutThePartnersDrinkUnpairsBoth) {
    UnitCustomer& b = add_customer(2);
    seat(guest, 1, UnitCustomer::STEP_WAIT_ORDER);
    seat(b, 2, UnitCustomer::STEP_WAIT_ORDER);
    EXPECT_FALSE(guest.find_toast_partner(false)) << "no drink of its own";
    pour(guest);
    EXPECT_FALSE(guest.find_toast_partner(false));
    EXPECT_EQ(guest.partner_recno, 0);
    EXPECT_EQ(b.partner_recno, 0) << "free to look again";
    pour(b);
    EXPECT_TRUE(guest.find_toast_partner(false));
    EXPECT_EQ(b.partner_recno, guest.recno);
    guest.partner_recno = b.partner_recno = 0;
    b.appearance.model_class = 1;
    EXPECT_FALSE(guest.find_toast_partner(false)) << "a partner of a base model class does not toast";
}

// The food-wait complaint comes once, after the tuned minutes since the order was taken.
TEST_F(TableActivity, TheFoodWaitComplaintComesOnceAfterItsMinutes) {
    seat(guest, 1, UnitCustomer::STEP_WAIT_DISH);
    guest.phase3_start = game_time.minutes - 9;
    EXPECT_FALSE(guest.start_food_wait_complaint());
    guest.phase3_start = game_time.minutes - 10;
    ASSERT_TRUE(guest.start_food_wait_complaint());
    EXPECT_EQ(guest.order.order_id, UnitOrder::WAIT_ORDER_TOO_LONG);
    EXPECT_EQ(guest.task.task_state, UnitCustomer::PARAM_FOOD_COMPLAINT);
    seat(guest, 1, UnitCustomer::STEP_WAIT_DISH);
    guest.meal_flags |= UnitCustomer::MEAL_FOOD_COMPLAINT;
    EXPECT_FALSE(guest.start_food_wait_complaint()) << "made already";
}

// Task 5 gives the listening half or the talking half by its param; the end of the talk
// unpairs the guest and hands the meal back its turn.
TEST_F(TableActivity, TheTableTalkTaskGivesItsHalfAndEndsWithTheOrder) {
    for (int16_t half : {int16_t(0), int16_t(1)}) {
        SCOPED_TRACE(half);
        seat(guest, 1, UnitCustomer::STEP_WAIT_ORDER);
        guest.partner_recno = 9;
        guest.start_sub_task(UnitCustomer::TASK_SIT_TALK, half);
        EXPECT_EQ(guest.task.task_step, UnitCustomer::STEP_SIT_TALK);
        guest.task_process();
        EXPECT_EQ(guest.order.order_id, half ? UnitOrder::SIT_TALK2 : UnitOrder::SIT_TALK1);
        end_order(guest, true);
        EXPECT_EQ(guest.partner_recno, 0);
        EXPECT_EQ(guest.task.task_id, UnitCustomer::TASK_HAVE_MEAL);
        EXPECT_EQ(guest.task.task_step, UnitCustomer::STEP_WAIT_ORDER);
    }
}
