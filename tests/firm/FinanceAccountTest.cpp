// The finance account: bookings, the margin, the read-outs and the month step, and a
// restaurant's booking reaching the player's company and the chain.
#include "firm/FinanceAccount.h"
#include "firm/Firm.h"
#include "firm/FirmTestSupport.h"
#include "firm/FranchiseArray.h"
#include "firm/Group.h"
#include "firm/GroupArray.h"

#include <gtest/gtest.h>

#include <functional>

namespace {
// One booking made on a fresh account, with the figures expected afterwards. line3 and line12 are
// the amounts on those two lines, and total is cash plus fixed in these cases.
struct BookingCase {
    const char* what;
    std::function<void(FinanceAccount&)> book;
    float income, expense, line3, line12, cash, fixed, total;
};
} // namespace

TEST(FinanceAccount, BookingsFollowTheirRules) {
    // The two kinds of booking treat a negative amount differently: a negative expense changes
    // nothing, while the booking without history takes -50 into its line and still leaves the
    // monthly income at 0.
    const BookingCase cases[] = {
        {"negative expense", [](FinanceAccount& a) { a.add_expense(3, -50, false); }, 0, 0, 0, 0, 0, 0, 0},
        {"zero income", [](FinanceAccount& a) { a.add_income(0, 0, false); }, 0, 0, 0, 0, 0, 0, 0},
        {"zero asset", [](FinanceAccount& a) { a.add_asset(0, 0, false); }, 0, 0, 0, 0, 0, 0, 0},
        {"zero transfer", [](FinanceAccount& a) { a.transfer_asset(3, 0, 0, false); }, 0, 0, 0, 0, 0, 0, 0},
        {"wages", [](FinanceAccount& a) { a.add_expense(3, 40, false); }, 0, 40, 40, 0, 0, 0, 0},
        {"negative other income", [](FinanceAccount& a) { a.add_income_no_history(12, -50, false); }, 0, 0, 0,
         -50, 0, 0, 0},
        {"furnishing bought",
         [](FinanceAccount& a) {
             a.add_asset(0, 1000, false);
             // The first index receives and the second gives: cash falls from 1000 to 700, fixed
             // assets rise to 300, and the total stays 1000.
             a.transfer_asset(3, 0, 300, false);
         },
         0, 0, 0, 0, 700, 300, 1000},
    };
    for (const BookingCase& c : cases) {
        SCOPED_TRACE(c.what);
        FinanceAccount a;
        c.book(a);
        EXPECT_FLOAT_EQ(a.get_monthly_income(0), c.income);
        EXPECT_FLOAT_EQ(a.get_monthly_expense(0), c.expense);
        EXPECT_FLOAT_EQ(a.this_month[3], c.line3);
        EXPECT_FLOAT_EQ(a.this_year[3], c.line3);
        // Slot 119 is the running month; a month step moves its figure to 118.
        EXPECT_FLOAT_EQ(a.line_history[3][119], c.line3);
        EXPECT_FLOAT_EQ(a.this_month[12], c.line12);
        EXPECT_FLOAT_EQ(a.assets[ASSET_CASH], c.cash);
        EXPECT_FLOAT_EQ(a.assets[ASSET_FIXED], c.fixed);
        EXPECT_FLOAT_EQ(a.total_assets_history[119], c.total);
        EXPECT_FLOAT_EQ(a.get_total_assets(), c.total);
    }
}

TEST(FinanceAccount, TheMarginLeavesOutWriteOffsAndNeedsSales) {
    FinanceAccount a;
    a.add_expense(LINE_WAGES, 500, false);
    EXPECT_FLOAT_EQ(a.operating_margin_history[119], 0) << "no sales";
    a.add_income(LINE_SALES, 1000, false);
    a.add_expense(LINE_FOOD_COST, 200, false);
    a.add_expense(LINE_WRITE_OFF, 100, false);
    // Sales of 1000 less 500 wages and 200 food cost leave 300, and 300 / 1000 = 0.3. The
    // write-off still counts in the expense total of 800 below.
    EXPECT_FLOAT_EQ(a.operating_margin_history[119], 0.3f);
    EXPECT_FLOAT_EQ(a.get_this_month_expense_total(), 800);
    EXPECT_FLOAT_EQ(a.get_this_month_cost_of_sales(), 200);
}

TEST(FinanceAccount, AMonthStepShiftsFlowsToZeroAndCarriesLevels) {
    FinanceAccount a;
    a.add_income(LINE_SALES, 900, false);
    a.add_expense(LINE_WAGES, 120, false);
    a.add_income_no_history(LINE_OTHER_INCOME, 30, false);
    a.add_asset(ASSET_CASH, 5000, false);
    a.new_month();
    EXPECT_FLOAT_EQ(a.get_monthly_income(0), 0);
    EXPECT_FLOAT_EQ(a.get_monthly_income(-1), 900);
    EXPECT_FLOAT_EQ(a.get_monthly_expense(-1), 120);
    EXPECT_FLOAT_EQ(a.line_history[LINE_WAGES][119], 0);
    // The count reaches back over finished months: 1 finds the 120 here, and after the second step
    // 2 finds 80 + 120 = 200.
    EXPECT_FLOAT_EQ(a.get_line_sum(LINE_WAGES, 1), 120) << "last month's wages";
    EXPECT_FLOAT_EQ(a.get_last_month_amount(LINE_WAGES), 120);
    EXPECT_FLOAT_EQ(a.get_this_month_amount(LINE_WAGES), 0);
    // Other income counts in the profit, 810 in all, although the monthly income of 900 above
    // leaves it out.
    EXPECT_FLOAT_EQ(a.get_last_month_profit(), 900 - 120 + 30);
    EXPECT_FLOAT_EQ(a.operating_margin_history[119], 0);
    EXPECT_FLOAT_EQ(a.total_assets_history[119], 5000) << "a level carries";
    EXPECT_FLOAT_EQ(a.total_assets_history[118], 5000);
    a.add_expense(LINE_WAGES, 80, false);
    a.new_month();
    EXPECT_FLOAT_EQ(a.get_line_sum(LINE_WAGES, 2), 200);
    EXPECT_FLOAT_EQ(a.get_expense_sum(2), 200);
    // The yearly amount runs on through both month steps; only the year step moves it to last year
    // and starts again from 0.
    EXPECT_FLOAT_EQ(a.this_year[LINE_WAGES], 200);
    a.new_year();
    EXPECT_FLOAT_EQ(a.get_last_year_amount(LINE_WAGES), 200);
    EXPECT_FLOAT_EQ(a.get_this_year_amount(LINE_WAGES), 0);
}

TEST(FinanceAccount, SkippedDaysRebookWhatCountsToday) {
    FinanceAccount a;
    // With true as the last argument the amount is also remembered as today's, which is what
    // apply_days() repeats.
    a.add_income(LINE_SALES, 10, true);
    a.add_expense(LINE_WAGES, 4, true);
    a.add_asset(ASSET_FIXED, 2, true);
    // The booking already made is one of the three days, so sales go from 10 to 30, not 40.
    a.apply_days(3);
    EXPECT_FLOAT_EQ(a.this_month[LINE_SALES], 30);
    EXPECT_FLOAT_EQ(a.this_month[LINE_WAGES], 12);
    EXPECT_FLOAT_EQ(a.assets[ASSET_FIXED], 6);
    a.clear_today();
    // With today's amounts cleared there is nothing left to repeat, and the total stays at 30.
    a.apply_days(3);
    EXPECT_FLOAT_EQ(a.this_month[LINE_SALES], 30);
}

namespace {
// A player's company with one restaurant and a computer-run company with another, entered in the
// global arrays so that a booking can find its way from restaurant to company.
class Bookings : public ::testing::Test {
protected:
    GroupPlayer player;
    GroupAI rival;
    Firm bistro, grill;

    void SetUp() override {
        player.recno = 1;
        rival.recno = 2;
        // The array holds plain pointers to the fixture's members, in the order of their numbers 1
        // and 2.
        group_array.groups = {&player, &rival};
        enter_test_firm(bistro, 1);
        enter_test_firm(grill, 2);
        bistro.group_recno = 1;
        grill.group_recno = 2;
    }
    // The global arrays outlive the fixture, so its groups and restaurants must be taken out
    // before they are destroyed; otherwise a later test would meet dangling pointers.
    void TearDown() override {
        group_array.groups.clear();
        forget_test_firms();
        franchise_array.clear();
    }
};
} // namespace

TEST_F(Bookings, ARestaurantsBookingReachesItsCompanyAndChainOnce) {
    bistro.set_franchise(franchise_array.add());
    const Franchise* chain = bistro.get_franchise();
    ASSERT_NE(chain, nullptr);
    bistro.add_income(LINE_SALES, 250);
    bistro.add_expense(LINE_FOOD_COST, 50);
    bistro.add_income(LINE_SALES, -5);
    const float* months[] = {bistro.account.this_month, player.account.this_month, chain->account.this_month};
    // The same 250 and 50 must stand in all three accounts. A booking passed on twice, once by the
    // company and once by the chain, would show as double, and the -5 must leave no trace.
    for (const float* month : months) {
        EXPECT_FLOAT_EQ(month[LINE_SALES], 250);
        EXPECT_FLOAT_EQ(month[LINE_FOOD_COST], 50);
    }
    EXPECT_FLOAT_EQ(bistro.get_monthly_income(0), 250);
    EXPECT_FLOAT_EQ(player.get_monthly_income(0), 250);
    // Income of 250 less 50 of food cost gives 200; the transfer below then turns 100 of it into
    // fixed assets.
    EXPECT_FLOAT_EQ(player.cash, 200) << "the company's cash follows";
    bistro.transfer_asset(ASSET_FIXED, ASSET_CASH, 100);
    EXPECT_FLOAT_EQ(player.cash, 100);
    EXPECT_FLOAT_EQ(chain->account.assets[ASSET_FIXED], 100);
    // The restaurant leaves its chain while the chain still exists; TearDown() clears the chains
    // afterwards.
    bistro.leave_franchise();
}

TEST_F(Bookings, AComputerRunRestaurantBooksOnItsOwnAccountOnly) {
    // The grill belongs to group 2, the computer-run one, so its bookings stop at the restaurant
    // and the company's lines, assets and cash stay at zero.
    grill.add_income(LINE_SALES, 400);
    grill.add_asset(ASSET_FIXED, 70);
    EXPECT_FLOAT_EQ(grill.get_this_month_amount(LINE_SALES), 400);
    EXPECT_FLOAT_EQ(grill.account.assets[ASSET_FIXED], 70);
    EXPECT_FLOAT_EQ(rival.get_this_month_amount(LINE_SALES), 0);
    EXPECT_FLOAT_EQ(rival.account.assets[ASSET_FIXED], 0);
    EXPECT_FLOAT_EQ(rival.cash, 0);
}
