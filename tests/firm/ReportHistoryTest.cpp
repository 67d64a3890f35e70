/*
 * Checks how the monthly report histories roll over and how they are read back. mark writes known
 * values into the two newest slots, the roll-over runs, and expect_rolled compares those slots in
 * every marked history. The same pair of helpers serves a bare ReportHistory and a Franchise,
 * which is passed as one. The last test covers reading by age.
 */
#include "firm/Franchise.h"
#include "firm/ReportHistory.h"

#include <gtest/gtest.h>

namespace {
constexpr int NOW = ReportHistory::NOW;

// Marks this month and last month of every history with 2 and 1.
void mark(ReportHistory& h) {
    // Taking the array by auto& lets one lambda write to histories of differing element types.
    auto put = [](auto& history) {
        history[NOW - 1] = 1;
        history[NOW] = 2;
    };
    put(h.firm_rating_history), put(h.food_rating_history), put(h.service_rating_history);
    put(h.environment_rating_history), put(h.price_rating_history), put(h.complaint_history);
    put(h.satisfaction_history), put(h.attraction_history), put(h.customer_count_history);
    put(h.seat_count_history), put(h.dish_order_history), put(h.beverage_order_history);
    put(h.average_spend_history), put(h.seat_use_history), put(h.customers_per_seat_history);
    put(h.courses_ratio_history), put(h.staff_count_history), put(h.profit_rate_history);
}

// Last month (moved back) and the new month of each history after a roll-over.
struct Rolled {
    // Both values are held as float so that one table can compare all histories; 0, 1 and 2 are
    // exact in float, so plain equality works.
    float last, now;
};
// The parameter is a reference to an array of exactly MONTHS elements, so a history of another
// length would not compile.
template <class T> Rolled rolled(const T (&history)[ReportHistory::MONTHS]) {
    return {float(history[NOW - 1]), float(history[NOW])};
}

void expect_rolled(const ReportHistory& h, bool carry_flows) {
    // A flow shows 2 in the new month when last month's value is repeated and 0 when it restarts.
    // Levels are expected to be 2 either way.
    const float flow_now = carry_flows ? 2 : 0;
    const struct {
        const char* name;
        Rolled got;
        float now;
    } cases[] = {
        {"firm rating", rolled(h.firm_rating_history), 2},
        {"food rating", rolled(h.food_rating_history), 2},
        {"service rating", rolled(h.service_rating_history), 2},
        {"environment rating", rolled(h.environment_rating_history), 2},
        {"price rating", rolled(h.price_rating_history), 2},
        {"complaints", rolled(h.complaint_history), 2},
        {"satisfaction", rolled(h.satisfaction_history), 2},
        {"attraction", rolled(h.attraction_history), 2},
        {"customers", rolled(h.customer_count_history), flow_now},
        {"seats", rolled(h.seat_count_history), 2},
        {"dishes", rolled(h.dish_order_history), flow_now},
        {"beverages", rolled(h.beverage_order_history), flow_now},
        {"average spend", rolled(h.average_spend_history), flow_now},
        {"seat use", rolled(h.seat_use_history), flow_now},
        {"customers per seat", rolled(h.customers_per_seat_history), flow_now},
        {"courses ratio", rolled(h.courses_ratio_history), flow_now},
        {"staff", rolled(h.staff_count_history), 2},
        {"profit rate", rolled(h.profit_rate_history), flow_now},
    };
    for (const auto& c : cases) {
        // The 2 marked as this month must now be last month; a 1 here would mean that nothing had
        // moved.
        EXPECT_EQ(c.got.last, 2) << c.name;
        EXPECT_EQ(c.got.now, c.now) << c.name;
    }
}
} // namespace

// Levels carry into the new month, flows restart unless the owner repeats last month's.
TEST(ReportHistory, RollOverCarriesLevelsAndRestartsFlows) {
    for (bool carry : {false, true}) {
        SCOPED_TRACE(carry);
        ReportHistory h;
        mark(h);
        h.roll_over_month(carry);
        expect_rolled(h, carry);
    }
}

// A chain rolls its report histories the restaurant's way (the company's: GroupTest).
TEST(ReportHistory, ChainRollsOverTheSameWay) {
    Franchise chain; // no members: counts as computer-run, repeating its flows
    mark(chain);
    // new_month takes no carry flag: the chain decides for itself, and with no members it repeats
    // its flows.
    chain.new_month();
    expect_rolled(chain, true);
}

// Age 0 is the newest slot and age NOW is slot 0, the oldest. Age NOW + 1 would fall before the
// array and age -1 past its end, and both read as 0 instead of touching memory outside it.
TEST(ReportHistory, ReadOutCountsBackFromThisMonth) {
    ReportHistory h;
    h.firm_rating_history[NOW] = 70;
    h.firm_rating_history[NOW - 3] = 40;
    h.firm_rating_history[0] = 10;
    EXPECT_EQ(ReportHistory::months_ago(h.firm_rating_history, 0), 70);
    EXPECT_EQ(ReportHistory::months_ago(h.firm_rating_history, 3), 40);
    EXPECT_EQ(ReportHistory::months_ago(h.firm_rating_history, NOW), 10);
    EXPECT_EQ(ReportHistory::months_ago(h.firm_rating_history, NOW + 1), 0);
    EXPECT_EQ(ReportHistory::months_ago(h.firm_rating_history, -1), 0);
}
