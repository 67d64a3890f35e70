// Whole visits in the fixture restaurant: parties greeted, seated, served and leaving, the
// give-ups and complaints along the way, and the tasks that move customers in and out.
#include "RestaurantStage.h"

#include "core/CallLog.h"
#include "core/Misc.h"
#include "firm/FirmTuning.h"
#include "food/FoodOrder.h"
#include "people/UnitCustomer.h"
#include "tables/UnitConstants.h"

#include <gtest/gtest.h>

#include <set>

using namespace restaurant_stage;

namespace {
// Each test starts from the same fixture: a receptionist hired, fixed waiting limits and a fixed
// seed. Staff are not simulated; run and run_to let the test play them between the customers' own
// frames.
class Meal : public RestaurantStage {
protected:
    void SetUp() override {
        RestaurantStage::SetUp();
        // Random draws repeat from run to run. A test that needs different draws sets its own seed
        // afterwards.
        misc.random_seed = 7;
        hire_receptionist(); // without one, a customer alone may leave at the desk by chance
        // Minutes before the first and second complaint: index 0 is the earlier limit and index 1
        // the later one. The complaint tests choose their times around exactly these values.
        unit_constants.second_stage_wait_limit[0] = 10, unit_constants.second_stage_wait_limit[1] = 20;
        unit_constants.fourth_stage_wait_limit[0] = 10, unit_constants.fourth_stage_wait_limit[1] = 20;
        // With both chances at zero the after-meal reactions stay out of the ordinary visits. The
        // eating style test raises the first chance to 10000 to make its reaction certain.
        unit_constants.after_meal_second_chance = 0, unit_constants.after_meal_first_chance = 0;
        // Equal weights make food, service and environment count a third each, so an expected
        // score can be worked out by hand.
        firm_tuning.food_weight = firm_tuning.service_weight = firm_tuning.environment_weight = 1;
    }

    // Frames of the party with the staff played by the test, until every member is gone or
    // the frames run out.
    static void run(std::vector<UnitCustomer*> party, int frames = 400) {
        // Running out of frames is not reported, so a caller has to check FLAG_DELETE itself to
        // know that the visit really ended.
        for (int i = 0; i < frames; ++i) {
            bool all_gone = true;
            for (UnitCustomer* c : party) {
                if (c->flags & Unit::FLAG_DELETE) continue;
                all_gone = false;
                // The customer gets its own frame only when play_staff had nothing to do for it,
                // so one pass is either a staff action or a customer frame.
                if (!play_staff(*c)) frame(*c);
            }
            if (all_gone) return;
        }
    }
    // Frames of one customer until it reaches the step of its meal (or the frames run out).
    static bool run_to(UnitCustomer& c, int32_t step, int frames = 200) {
        for (int i = 0; i < frames; ++i) {
            // The step counts as reached only when no real order is still being carried out, so
            // the caller finds the customer idle there. The check comes before the frame: a
            // customer already at the step returns true without moving.
            if (c.task.task_id == UnitCustomer::TASK_HAVE_MEAL && c.task.task_step == step && !c.order.is_real())
                return true;
            if (!play_staff(c)) frame(c);
        }
        return false;
    }
};
} // namespace

TEST_F(Meal, APartyOfTwoIsGreetedSeatedTogetherServedPaysAndLeaves) {
    UnitCustomer& mate = add_customer(2);
    make_party({1, 2});
    bistro().environment_rating = 60; // a third of each score: 20 from the room
    run({&guest, &mate});
    for (UnitCustomer* c : {&guest, &mate}) {
        EXPECT_TRUE(c->flags & Unit::FLAG_DELETE) << "unit " << c->recno;
        EXPECT_GT(float(c->paid_amount), 0) << "unit " << c->recno;
        EXPECT_EQ(c->use_item, 0) << "the seat is given up";
        EXPECT_EQ(c->use_item_3, 0) << "the desk slot is given up";
    }
    EXPECT_GT(bistro().get_this_month_amount(0), 0) << "income booked";
    // Food and service add nothing here, so the whole score is 60 / 3 = 20. The average stays at
    // 20 because both members report the same value.
    EXPECT_NEAR(bistro().satisfaction, 20, 0.01) << "both visits reported";
    EXPECT_EQ(bistro().customer_count_history[Firm::THIS_MONTH], 2);
    EXPECT_TRUE(message_types().empty());
}

TEST_F(Meal, APartySitsAtOneTableAndTheDeskGoesToOneMember) {
    UnitCustomer& mate = add_customer(2);
    make_party({1, 2});
    guest.set_task(UnitCustomer::TASK_HAVE_MEAL, 0);
    mate.set_task(UnitCustomer::TASK_HAVE_MEAL, 0);
    // The second run_to is tried only if the first runs out of frames, and then carries on from
    // where the guest stopped. Either ending is accepted, because which member gets the desk is
    // not fixed here.
    ASSERT_TRUE(run_to(guest, UnitCustomer::STEP_GO_TO_DESK) || run_to(guest, UnitCustomer::STEP_GET_TABLE));
    // Only the mate moves now, while the guest stays at the step where it stopped. The chair in
    // the guest's use_item therefore needs no further frames of its own.
    ASSERT_TRUE(run_to(mate, UnitCustomer::STEP_SIT_DOWN));
    // The desk slot and the step must agree in both directions: the guest holds a slot exactly
    // when it is the one going to the desk.
    EXPECT_EQ(guest.use_item_3 != 0, guest.task.task_step == UnitCustomer::STEP_GO_TO_DESK);
    // The member that searched gave every member a chair at the same table.
    Item* a = item_array.get(guest.use_item);
    Item* b = item_array.get(mate.use_item);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->as_dining_chair()->get_table(), b->as_dining_chair()->get_table());
    EXPECT_EQ(a->as_dining_chair()->get_table()->count_chairs(), 2) << "the smallest table that fits";
    EXPECT_TRUE(guest.has_party_flag(UnitCustomer::PARTY_TABLE_FOUND));
}

TEST_F(Meal, ACustomerGivingUpOnItsFoodCancelsItAndTheRestaurantHearsOfIt) {
    guest.set_task(UnitCustomer::TASK_HAVE_MEAL, 0);
    ASSERT_TRUE(run_to(guest, UnitCustomer::STEP_WAIT_DISH));
    FoodOrder* o = guest.get_food_order();
    ASSERT_TRUE(o);
    // Giving up comes at twice the patience: 2 x 5 = 10 minutes, so the 11 minutes set below are
    // just beyond it.
    guest.patience[3] = 5;
    guest.phase3_start = game_time.minutes - 11; // past twice the limit
    // One frame cancels the dish, sets the flag and moves on to leaving the table. The message is
    // posted only in the next frame, so the two are checked separately.
    frame(guest);
    EXPECT_EQ(int(o->state), FoodOrder::STATE_CANCELLED);
    EXPECT_EQ(guest.task.task_step, UnitCustomer::STEP_LEAVE_TABLE);
    EXPECT_TRUE(guest.order_flags & UnitCustomer::ORDER_CANCELLED);
    frame(guest); // leaving the table posts the reason
    EXPECT_EQ(message_types(), std::vector<int32_t>{UnitCustomer::MESSAGE_LEFT_HUNGRY});
    run({&guest});
    EXPECT_TRUE(guest.flags & Unit::FLAG_DELETE);
    EXPECT_EQ(float(guest.paid_amount), 0) << "nothing served, nothing paid";
}

TEST_F(Meal, NothingOnTheMenuFailsEveryMemberAtTheDoorAndPostsTheReason) {
    // A restaurant without a menu has nothing for either member.
    UnitCustomer& mate = add_customer(2);
    make_party({1, 2});
    bistro().food_menu_recno = 0;
    guest.set_task(UnitCustomer::TASK_HAVE_MEAL, 0);
    mate.set_task(UnitCustomer::TASK_HAVE_MEAL, 0);
    // The order of these frames matters: the guest finds the menu empty and sets the party's flag,
    // and the mate then fails through that flag.
    frame(guest);
    EXPECT_TRUE(guest.has_party_flag(UnitCustomer::PARTY_NOTHING_ON_MENU));
    EXPECT_EQ(guest.task.task_step, UnitCustomer::STEP_LEAVE);
    frame(mate);
    EXPECT_EQ(mate.task.task_step, UnitCustomer::STEP_LEAVE) << "the party's flag fails the other member too";
    run({&guest, &mate});
    // Combining both members' flags leaves the bit set only if each of them has it, so one member
    // still in the restaurant fails the check.
    EXPECT_TRUE(guest.flags & mate.flags & Unit::FLAG_DELETE);
    EXPECT_EQ(message_types(), (std::vector<int32_t>{UnitCustomer::MESSAGE_MENU_NOTHING,
                                                     UnitCustomer::MESSAGE_MENU_NOTHING}))
        << "each member posts its own reason once";
}

TEST_F(Meal, NoTableForThePartyPostsMessage21AndTheyLeave) {
    UnitCustomer& mate = add_customer(2);
    make_party({1, 2});
    // Every chair gets an occupant who is not in the party, so no table has room. Places without a
    // chair return null and are skipped.
    for (ItemDiningTable* t : tables)
        for (int k = 1; k <= 4; ++k)
            if (ItemDiningChair* chair = t->get_chair(k)) chair->seated_unit() = 99;
    run({&guest, &mate});
    EXPECT_TRUE(guest.flags & mate.flags & Unit::FLAG_DELETE);
    // Unlike the empty menu, where each member posts its own message, a missing table gives one
    // message for the whole party.
    EXPECT_EQ(message_types(), std::vector<int32_t>{UnitCustomer::MESSAGE_NO_TABLE}) << "posted once";
    EXPECT_TRUE(guest.has_party_flag(UnitCustomer::PARTY_NO_TABLE));
}

TEST_F(Meal, ComplaintsAboutTheOrderComeAtTheirMinutes) {
    struct Case {
        float seated;      // minutes since sitting down
        bool made_first;   // the first complaint already made
        int16_t param;     // the param the step leaves, -1 none
        int16_t order_arg; // the complaint order's param
    } cases[] = {
        {9.9f, false, -1, 0}, {10, false, UnitCustomer::PARAM_COMPLAINT_1, 0}, {19.9f, true, -1, 0},
        {20, false, UnitCustomer::PARAM_COMPLAINT_2, 1}, // exactly the second limit: only the second
        {20, true, UnitCustomer::PARAM_COMPLAINT_2, 1},  {25, false, UnitCustomer::PARAM_COMPLAINT_2, 1},
    };
    // Each case rebuilds the flags, order, task and start time, so a complaint from the previous
    // case cannot affect the next. With limits of 10 and 20, 9.9 minutes gives nothing and 10
    // gives the first complaint, while 19.9 gives nothing more once the first is made.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seated);
        guest.meal_flags = c.made_first ? UnitCustomer::MEAL_ORDER_WAIT_1 : 0;
        guest.order = guest.rest_order();
        guest.task = UnitTaskRecord{UnitCustomer::TASK_HAVE_MEAL, -1, 0, UnitCustomer::STEP_WAIT_ORDER, 0, 0};
        guest.phase2_start = game_time.minutes - c.seated;
        guest.meal_process();
        if (c.param < 0) {
            EXPECT_NE(guest.order.order_id, UnitOrder::WAIT_ORDER_TOO_LONG);
            continue;
        }
        EXPECT_EQ(guest.task.task_state, c.param);
        EXPECT_EQ(guest.order.order_id, UnitOrder::WAIT_ORDER_TOO_LONG);
        EXPECT_EQ(guest.order.param, c.order_arg);
        // A second complaint made without the first leaves the first's flag clear: the skipped
        // complaint is not recorded as made.
        EXPECT_EQ((guest.meal_flags & UnitCustomer::MEAL_ORDER_WAIT_1) != 0, c.made_first || c.param == 16);
        EXPECT_TRUE(c.param != 17 || (guest.meal_flags & UnitCustomer::MEAL_ORDER_WAIT_2));
        end_order(guest, true);
        EXPECT_EQ(guest.task.task_step, UnitCustomer::STEP_WAIT_ORDER) << "a complaint stays at the step";
    }
}

TEST_F(Meal, AWaitAcrossMidnightIsMeasuredAcrossTheWrap) {
    guest.task = UnitTaskRecord{UnitCustomer::TASK_HAVE_MEAL, 0, 0, UnitCustomer::STEP_WAIT_ORDER, 0, 0};
    // 23:50 is minute 1430. At minute 5 the plain difference is -1425, and adding a day of 1440
    // gives 15, which lies between the limits of 10 and 20.
    guest.phase2_start = 23 * 60 + 50;
    game_time.minutes = 5; // 15 minutes later
    guest.meal_process();
    EXPECT_EQ(guest.task.task_state, UnitCustomer::PARAM_COMPLAINT_1);
    end_order(guest, true);
    game_time.minutes = 20; // 30 minutes: past the second limit, not yet the give-up (2 x 100)
    guest.meal_process();
    EXPECT_EQ(guest.task.task_state, UnitCustomer::PARAM_COMPLAINT_2);
    end_order(guest, true);
    // Both complaints are now made and 30 minutes is far below the give-up at 200, so this call
    // must leave the step alone.
    guest.meal_process();
    EXPECT_EQ(guest.task.task_step, UnitCustomer::STEP_WAIT_ORDER) << "still waiting: patience spans the wrap";
}

TEST_F(Meal, TheAfternoonRuleCancelsOnceTheWindowClosed) {
    // The afternoon window is 15:00 to 17:00 in the fixture.
    guest.set_task(UnitCustomer::TASK_HAVE_MEAL, 0);
    ASSERT_TRUE(run_to(guest, UnitCustomer::STEP_WAIT_DISH));
    FoodOrder* o = guest.get_food_order();
    ASSERT_TRUE(o);
    guest.arrival_time = 16 * 60 + 30;
    // Both checks below fall after 17:00, so only the time since ordering differs: from 16:40 it
    // is 25 minutes at 17:05 and 30 at 17:10. The closed window alone does not cancel the dish.
    guest.phase3_start = 16 * 60 + 40;
    game_time.minutes = 17 * 60 + 5; // window closed, 25 minutes since ordering
    frame(guest);
    EXPECT_EQ(guest.task.task_step, UnitCustomer::STEP_WAIT_DISH);
    game_time.minutes = 17 * 60 + 10; // 30 minutes
    frame(guest);
    EXPECT_EQ(int(o->state), FoodOrder::STATE_CANCELLED);
    EXPECT_EQ(guest.task.task_step, UnitCustomer::STEP_LEAVE_TABLE);
    EXPECT_FALSE(guest.order_flags & UnitCustomer::ORDER_CANCELLED) << "not the patience give-up";
}

TEST_F(Meal, TheEatingStyleShowsHowTheDishScored) {
    unit_constants.after_meal_first_chance = 10000; // always the food reaction
    guest.set_task(UnitCustomer::TASK_HAVE_MEAL, 0);
    ASSERT_TRUE(run_to(guest, UnitCustomer::STEP_WAIT_DISH));
    FoodOrder* o = guest.get_food_order();
    ASSERT_TRUE(o && !o->is_beverage());
    // Order items are numbered from 1. The score must go into the item that belongs to the awaited
    // dish, because the eating style is taken from there.
    UnitCustomerOrderItem* item = nullptr;
    for (int32_t n = 1; n <= guest.order_count; ++n)
        if (guest.get_order_item(n)->food_order_id == o->id) item = guest.get_order_item(n);
    ASSERT_TRUE(item);
    const struct {
        int8_t score;
        int32_t expected_mood;
        bool halved;
    } cases[] = {{95, 0x3000, false}, {85, 0x2000, false}, {50, 0, false}, {10, 0x4000, true}};
    // The mood sits in bits above the passed value, so both can be combined: a score of 95 turns
    // 40 into 0x3028, while a score of 10 halves it to 20 and gives 0x4014.
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.score));
        item->score = c.score;
        EXPECT_EQ(guest.eating_style_param(*o, 40), (c.halved ? 20 : 40) | c.expected_mood);
    }
    // The item still has the score of 10 from the last case, which gave a halved value and a mood
    // before. Now 40 comes back unchanged.
    guest.appearance.model_class = 1;
    EXPECT_EQ(guest.eating_style_param(*o, 40), 40) << "model class 1 eats plainly";
}

TEST_F(Meal, AFoodOrderGoneWhileWaitingOrdersTheNextItem) {
    guest.set_task(UnitCustomer::TASK_HAVE_MEAL, 0);
    ASSERT_TRUE(run_to(guest, UnitCustomer::STEP_WAIT_DISH));
    ASSERT_GE(int16_t(guest.order_count), 2) << "the fixture draws every course";
    EXPECT_EQ(bistro().month_course_count, 1) << "the customer's courses counted once";
    EXPECT_GT(bistro().courses_ratio_history[Firm::HISTORY_MONTHS - 1], 0.0f) << "the reports' ratio follows";
    const int16_t first = guest.food_order_id;
    // The id still finds a record, but its customer no longer matches, and that is enough for the
    // dish to count as gone. The first frame marks the item and returns to ordering; the second
    // orders item 2.
    food_order_array.get(first)->customer = 999; // the record now serves someone else
    frame(guest);
    EXPECT_EQ(guest.task.task_step, UnitCustomer::STEP_ORDER);
    EXPECT_EQ(int(guest.get_order_item(1)->state), UnitCustomerOrderItem::GONE);
    frame(guest);
    EXPECT_EQ(guest.task.task_step, UnitCustomer::STEP_WAIT_DISH);
    EXPECT_NE(int16_t(guest.food_order_id), first);
    EXPECT_EQ(int(guest.get_order_item(2)->state), UnitCustomerOrderItem::ORDERED);
    EXPECT_EQ(bistro().month_course_count, 1) << "not again for a later course";
}

TEST_F(Meal, TheTaskTableRunsTheSubTasksThroughTheirRows) {
    // Task 6 and the table activities are not offered yet: the restroom ends failed at once
    // and the meal goes on to leaving.
    guest.task = UnitTaskRecord{UnitCustomer::TASK_HAVE_MEAL, 0, 0, UnitCustomer::STEP_RESTROOM, 0, 0};
    // The first frame starts the restroom as a task of its own, and the second ends it and returns
    // to the meal.
    frame(guest);
    EXPECT_EQ(guest.task.task_id, UnitCustomer::TASK_GO_RESTROOM);
    frame(guest);
    EXPECT_EQ(guest.task.task_id, UnitCustomer::TASK_HAVE_MEAL);
    EXPECT_EQ(guest.task.task_step, UnitCustomer::STEP_LEAVE);
    // A row can exist with a null process, so finding the row does not mean that there is
    // something to call.
    EXPECT_TRUE(guest.task_table()->row(8));
    EXPECT_FALSE(guest.task_table()->row(8)->process) << "task 8 does nothing";
}

TEST_F(Meal, WithoutAReceptionistAPartyLeavesAtTheDeskByChanceOrLooksForATable) {
    // This undoes the receptionist hired in SetUp, which the other tests rely on to keep chance
    // out of the desk step.
    bistro().units.clear(); // nobody at the desk
    UnitCustomer& mate = add_customer(2);
    make_party({1, 2});
    std::set<int32_t> outcomes;
    for (int32_t seed = 1; seed <= 12; ++seed) {
        misc.random_seed = seed * 100003 + 977;
        // The party's flags are shared through the group and outlast a round. Without this reset,
        // the first round's decision would settle all the later ones.
        visitor_array.get(1)->group->seat_state = 0;
        for (UnitCustomer* c : {&guest, &mate}) {
            c->task = UnitTaskRecord{UnitCustomer::TASK_HAVE_MEAL, 0, 0, UnitCustomer::STEP_FIND_DESK, 0, 0};
            c->meal_process();
        }
        EXPECT_TRUE(guest.has_party_flag(UnitCustomer::PARTY_NO_DESK));
        const int32_t expected =
            guest.has_party_flag(UnitCustomer::PARTY_LEAVES) ? UnitCustomer::STEP_LEAVE : UnitCustomer::STEP_GET_TABLE;
        EXPECT_EQ(guest.task.task_step, expected);
        EXPECT_EQ(mate.task.task_step, expected) << "the party goes together";
        outcomes.insert(expected);
    }
    // This depends on the twelve seeds giving both results. A change in the seeds, or in how many
    // random numbers are drawn before the decision, can make it fail although the rule still
    // holds.
    EXPECT_EQ(outcomes.size(), 2u) << "both happen";
}
