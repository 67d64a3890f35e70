// A restaurant's day, month and year: the day's running costs on their statement lines and
// the day's lists cleared, the month's histories carried or restarted, morale warnings,
// resignations and the master chef's teaching, and the year's statement.
#include "firm/FirmWorld.h"

#include "core/Misc.h"
#include "food/FoodOrder.h"
#include "game/Message.h"
#include "firm/FirmTuning.h"
#include "item/PerformGroup.h"
#include "item/PerformGroupArray.h"
#include "people/UnitChef.h"
#include "people/UnitStaff.h"
#include "tables/StaffConstants.h"
#include "tables/StaffRes.h"

#include <cstring>

namespace {
// Fixture for the calendar tests. It saves the shared staff_constants after the base set-up and
// puts them back before the base tear-down, so a changed threshold does not leak into other tests.
class Calendar : public FirmWorld {
protected:
    StaffConstants kept_staff_constants{};
    void SetUp() override {
        FirmWorld::SetUp();
        kept_staff_constants = staff_constants;
        // With 30 here, morale below 60 brings a warning and morale below 30 puts the employee to
        // a draw out of 30, the same range seed_drawing uses.
        staff_constants.resign_morale = 30;
    }
    void TearDown() override {
        staff_constants = kept_staff_constants;
        FirmWorld::TearDown();
    }
    // A seed whose first draw below 30 is (or is not) below `m`.
    static int32_t seed_drawing(bool below, int32_t m) {
        // The loop has no upper bound, so both outcomes must be possible: `m` has to lie in 1..29.
        // With 0 and `below` true it would never end. The search itself uses up a draw, so the
        // caller must set the returned seed again before the code under test runs.
        for (int32_t seed = 1;; ++seed) {
            misc.set_random_seed(seed);
            if ((misc.random(30) < m) == below) return seed;
        }
    }
};
} // namespace

TEST_F(Calendar, TheDayBooksItsRunningCostsAndClearsItsLists) {
    upper = add_floor(2, true);
    firm.first_storey = 1;
    firm.top_storey = 2;
    UnitChef cook, master;
    UnitStaff captain, waiter, porter, receptionist;
    // Wages due add up to 10 + 50 + 4 + 7 + 3 + 2 = 76. The day pays 26 of them, because the
    // master's 50 stays due.
    struct Hire {
        UnitStaff* unit;
        int32_t type;
        float wages;
    } hires[] = {{&cook, 2, 10}, {&master, 2, 50}, {&captain, 5, 4},
                 {&waiter, 7, 7}, {&porter, 9, 3}, {&receptionist, 11, 2}};
    for (const Hire& h : hires) {
        enlist(*h.unit, h.type, h.type == 2 ? upper : ground);
        h.unit->wages_due = h.wages;
        h.unit->salary = 100;
    }
    master.is_master = 1;
    EXPECT_FLOAT_EQ(firm.get_unpaid_wages(), 76);
    firm.daily_training_budget = 20;
    firm.daily_advert_budget = 30;
    PerformGroup* band = perform_group_array.get(firm.hire_perform_group(1));
    band->pay_rate = 15;
    band->pay_due = 15;
    ASSERT_NE(upper->add_item(rug, 0, 5, 5, 0, 1), 0);
    // The orders, opinions, message, complaint level and arrivals are all made non-zero first, so
    // that the empty and zero checks after the day prove a clearing.
    firm.add_completed_food_order(FoodOrder{});
    firm.add_completed_food_order(FoodOrder{});
    set_test_opinions(firm, 2);
    firm.add_message(7, nullptr);
    firm.complaint_level = 5;
    firm.arrivals_today = 9;
    firm.add_income(LINE_OTHER_INCOME, 4, true); // booked today: the skipped days repeat it

    // Three days pass in one call. Only what already stood in the day's totals is repeated for the
    // two skipped days: 4 + 2 x 4 = 12. The running costs are booked once, so training is 20 and
    // not 60.
    firm.new_day(3);
    const float* line = firm.account.this_month;
    EXPECT_FLOAT_EQ(line[LINE_OTHER_INCOME], 12) << "two skipped days caught up";
    EXPECT_FLOAT_EQ(line[LINE_WAGES], 26) << "a master chef draws no wages";
    EXPECT_FLOAT_EQ(master.wages_due, 50);
    EXPECT_FLOAT_EQ(waiter.wages_due, 0);
    EXPECT_FLOAT_EQ(line[LINE_TRAINING], 20);
    EXPECT_FLOAT_EQ(line[LINE_ENTERTAINMENT], 15);
    EXPECT_FLOAT_EQ(band->pay_due, 0);
    EXPECT_FLOAT_EQ(line[LINE_ADVERTISING], 30);
    EXPECT_FLOAT_EQ(line[LINE_MAINTENANCE], 5) << "10 % of the rug's 50 a day";
    for (int l : {LINE_WAGES, LINE_TRAINING, LINE_ADVERTISING, LINE_MAINTENANCE})
        EXPECT_FLOAT_EQ(player.account.this_month[l], line[l]) << "the company books line " << l;
    // The totals may be cleared only after the catch-up has read them; cleared earlier, the income
    // line would have stayed at 4.
    for (float t : firm.account.today)
        EXPECT_FLOAT_EQ(t, 0);
    EXPECT_EQ(firm.completed_orders.count, 0);
    EXPECT_EQ(food_order_array.get(1), nullptr) << "completed orders leave the order array";
    EXPECT_EQ(firm.get_opinion_count(), 0);
    EXPECT_EQ(firm.get_message_count(), 0);
    EXPECT_FLOAT_EQ(firm.complaint_level, 0);
    EXPECT_EQ(firm.arrivals_today, 0);
}

TEST_F(Calendar, AComputerRunRestaurantSkipsTheDay) {
    GroupAI rival;
    // Group numbers count from 1, so the rival in the second slot needs recno 2 to match the
    // restaurant's group_recno.
    rival.recno = 2;
    group_array.groups = {&player, &rival};
    firm.group_recno = 2;
    firm.daily_advert_budget = 30;
    firm.new_day(1);
    // The budget of 30 would show on this line if the day had been run.
    EXPECT_FLOAT_EQ(firm.account.this_month[LINE_ADVERTISING], 0);
}

// Levels such as rating, seats, staff and demand share are copied into the new month's slot, while
// flows such as customers, average spend and sales restart at 0. In both cases the old value moves
// one slot back.
TEST_F(Calendar, TheMonthCarriesLevelsAndRestartsFlows) {
    firm.firm_rating_history[Firm::THIS_MONTH] = 70;
    firm.seat_count_history[Firm::THIS_MONTH] = 40;
    firm.staff_count_history[Firm::THIS_MONTH] = 6;
    firm.customer_count_history[Firm::THIS_MONTH] = 300;
    firm.average_spend_history[Firm::THIS_MONTH] = 12;
    firm.demand_share_history[Firm::THIS_MONTH] = 0.25f;
    firm.add_income(LINE_SALES, 900);
    firm.month_spending = 900;
    firm.tableware_count = 8;
    // Times are in minutes of the day, so 11 * 60 is 660. The next_ values are the pending hours,
    // and they become the current ones when the month turns.
    firm.next_opening_time = 11 * 60;
    firm.next_closing_time = 23 * 60;
    firm.next_last_order_time = 22 * 60;

    firm.new_month();
    EXPECT_EQ(firm.firm_rating_history[Firm::THIS_MONTH], 70);
    EXPECT_EQ(firm.firm_rating_history[Firm::THIS_MONTH - 1], 70);
    EXPECT_EQ(firm.seat_count_history[Firm::THIS_MONTH], 40);
    EXPECT_EQ(firm.staff_count_history[Firm::THIS_MONTH], 6);
    EXPECT_FLOAT_EQ(firm.demand_share_history[Firm::THIS_MONTH], 0.25f);
    EXPECT_EQ(firm.customer_count_history[Firm::THIS_MONTH], 0);
    EXPECT_EQ(firm.customer_count_history[Firm::THIS_MONTH - 1], 300);
    EXPECT_FLOAT_EQ(firm.average_spend_history[Firm::THIS_MONTH], 0);
    EXPECT_FLOAT_EQ(firm.account.line_history[LINE_SALES][Firm::THIS_MONTH], 0);
    EXPECT_FLOAT_EQ(firm.account.last_month[LINE_SALES], 900);
    EXPECT_FLOAT_EQ(firm.account.this_month[LINE_SALES], 0);
    EXPECT_FLOAT_EQ(firm.month_spending, 0);
    EXPECT_EQ(firm.tableware_count, 0);
    EXPECT_FLOAT_EQ(firm.opening_time, 11 * 60);
    EXPECT_FLOAT_EQ(firm.closing_time, 23 * 60);
    EXPECT_FLOAT_EQ(firm.last_order_time, 22 * 60);

    // A computer-run restaurant starts from last month's figures.
    GroupAI rival;
    rival.recno = 2;
    group_array.groups = {&player, &rival};
    firm.group_recno = 2;
    // These are written after the first month's turn, which had set the customers and sales to 0.
    // The second turn must leave them standing because the restaurant now belongs to group 2.
    firm.customer_count_history[Firm::THIS_MONTH] = 250;
    firm.account.line_history[LINE_SALES][Firm::THIS_MONTH] = 800;
    firm.account.operating_margin_history[Firm::THIS_MONTH] = 0.2f;
    firm.new_month();
    EXPECT_EQ(firm.customer_count_history[Firm::THIS_MONTH], 250);
    EXPECT_FLOAT_EQ(firm.account.line_history[LINE_SALES][Firm::THIS_MONTH], 800);
    EXPECT_FLOAT_EQ(firm.account.operating_margin_history[Firm::THIS_MONTH], 0.2f);

    firm.group_recno = 1;
    // Assigned rather than booked, so the expected 5000 does not depend on what the earlier income
    // left in the year's total.
    firm.account.this_year[LINE_SALES] = 5000;
    firm.new_year();
    EXPECT_FLOAT_EQ(firm.account.last_year[LINE_SALES], 5000);
    EXPECT_FLOAT_EQ(firm.account.this_year[LINE_SALES], 0);
}

TEST_F(Calendar, LowMoraleWarnsAndVeryLowMoraleMayResign) {
    UnitStaff waiters[3];
    for (UnitStaff& w : waiters)
        enlist(w, 7);
    // This must be the first staff record, as staff_id 1 refers to it.
    std::strcpy(staff_res.records.emplace_back().full_name, "Ada Stone");
    waiters[0].staff_id = 1;
    waiters[0].morale = 45; // below 2 x RESMORAL: a warning
    waiters[1].morale = 60; // content
    waiters[2].morale = 10; // below RESMORAL: resigns unless the draw is below 10

    // The seed fixes only the first draw, so the test relies on the month making no other draw
    // before the one for the waiter at morale 10. A draw of 0..9 keeps him, 10..29 lets him go.
    misc.set_random_seed(seed_drawing(true, 10));
    firm.new_month();
    EXPECT_EQ(firm.get_unit_count(), 3) << "the draw kept the unhappy waiter";
    EXPECT_EQ(message_types(), (std::vector<int16_t>{15}));

    firm.del_all_messages();
    // 60 is exactly twice the threshold and so not below it: no warning is sent, which leaves the
    // resignation as the only message.
    waiters[0].morale = 60;
    misc.set_random_seed(seed_drawing(false, 10));
    firm.new_month();
    EXPECT_EQ(firm.get_unit_count(), 2) << "the resigning waiter left at once";
    EXPECT_EQ(unit_array.get_unit(waiters[2].recno), nullptr);
    EXPECT_EQ(message_types(), (std::vector<int16_t>{16}));

    // The last waiter resigning: message 17.
    firm.del_all_messages();
    // No draw is below 0, so both resign whatever the seed; setting one only keeps the run
    // repeatable.
    waiters[1].morale = 0;
    waiters[0].morale = 0;
    misc.set_random_seed(1);
    firm.new_month();
    EXPECT_EQ(firm.get_unit_count(), 0);
    EXPECT_EQ(message_types(), (std::vector<int16_t>{16, 17}));
    // The fixture's own TearDown does not clear the staff records, so the test removes the one it
    // added.
    staff_res.records.clear();
}

TEST_F(Calendar, TheMasterTeachesItsApprenticesByTheGap) {
    UnitChef master, pupil;
    enlist(master, 2);
    enlist(pupil, 2);
    master.is_master = 1;
    pupil.morale = 80; // content: it stays to learn
    master.apprentice_ids[0] = pupil.recno;
    master.apprentice_count = 1;
    // The gain follows the gap between the two skills: 71 gives 5, 70 gives 4, 11 gives 2 and 10
    // gives 1. A gap of half a point, none or a negative one gives nothing, so a pupil better than
    // the master loses no skill.
    struct Case {
        int16_t recipe;
        float master_skill, pupil_skill, after;
    } cases[] = {{1, 100, 30, 34}, {2, 100, 29, 34},  {3, 80, 10, 14}, {4, 50, 39, 41},
                 {5, 50, 40, 41},  {6, 40, 40, 40},   {7, 20, 30, 30}, {8, 12, 11.5f, 11.5f}};
    for (const Case& c : cases) {
        master.recipe_skills.push_back({c.recipe, c.master_skill});
        pupil.recipe_skills.push_back({c.recipe, c.pupil_skill});
    }
    pupil.recipe_skills.push_back({9, 20}); // the master does not know it
    firm.new_month();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.recipe);
        EXPECT_FLOAT_EQ(pupil.get_recipe_skill(pupil.find_recipe_skill(c.recipe))->skill, c.after);
    }
    EXPECT_FLOAT_EQ(pupil.get_recipe_skill(pupil.find_recipe_skill(9))->skill, 20);
}

TEST_F(Calendar, HiredGroupsRefitTheirShowWindow) {
    PerformGroup* band = perform_group_array.get(firm.hire_perform_group(1));
    // A failed ASSERT leaves the test at once, so it stands before the tuning is changed and
    // nothing is left to restore.
    ASSERT_NE(band, nullptr);
    const FirmTuning kept = firm_tuning;
    firm_tuning.earliest_open_minute = 360;
    firm_tuning.latest_close_minute = 1440;
    // The show lasts 300 - 120 = 180 minutes. Moved to start at 360 it ends at 540, well before
    // the latest closing at 1440.
    band->show_start = 120; // booked before the earliest opening
    band->show_end = 300;
    firm.new_month();
    EXPECT_FLOAT_EQ(band->show_start, 360) << "moved to the opening, keeping its length";
    EXPECT_FLOAT_EQ(band->show_end, 540);
    // The EXPECT checks above do not end the test when they fail, so this restore is still
    // reached.
    firm_tuning = kept;
}
