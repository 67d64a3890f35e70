// The firm array: at most 50 restaurants a tick in turn plus the selected one, its range
// answers, and the calendar reaching the restaurants from the last to the first.
#include "support/TestPaths.h"
#include "core/CallLog.h"
#include "firm/Firm.h"
#include "firm/FirmArray.h"
#include "firm/FirmTestSupport.h"
#include "tables/GamePlayRes.h"
#include "view/CityView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {
// Fills the global arrays with restaurants and works out from their opening state which ones a
// tick has processed. The vector owns the restaurants and the global arrays only refer to them.
class Round : public ::testing::Test {
protected:
    std::vector<std::unique_ptr<Firm>> firms;

    // Restaurants are numbered from 1 in the order of entry, so number i is firms[i - 1].
    void make(int32_t count) {
        for (int32_t i = 1; i <= count; ++i) {
            firms.push_back(std::make_unique<Firm>());
            enter_test_firm(*firms.back());
        }
        firm_array.init();
    }
    void TearDown() override {
        // The restaurants are still alive here, as the vector goes only with the fixture, so the
        // global arrays and the view let go of them first.
        forget_test_firms();
        city_view.selected_firm = nullptr;
        city_view.selected_occupier = 0;
    }
    // The restaurants one tick processes, by number: each is switched off and still open, so
    // its step closes it.
    std::vector<int> tick() {
        // Reopening them all first means that a state of 2 can only come from the tick below.
        for (auto& f : firms)
            f->opening_state = 0;
        firm_array.process();
        std::vector<int> done;
        for (auto& f : firms)
            if (f->opening_state == 2) done.push_back(f->recno);
        return done;
    }
    // Both ends are included.
    static std::vector<int> run(int from, int to) {
        std::vector<int> out;
        for (int i = from; i <= to; ++i)
            out.push_back(i);
        return out;
    }
    // Sorted because tick() reports by number, not in the order of processing.
    static std::vector<int> join(std::vector<int> a, const std::vector<int>& b) {
        a.insert(a.end(), b.begin(), b.end());
        std::sort(a.begin(), a.end());
        return a;
    }
};
} // namespace

TEST_F(Round, FiftyATickInTurnWrappingToTheFirst) {
    make(120);
    EXPECT_EQ(tick(), run(1, 50));
    EXPECT_EQ(tick(), run(51, 100));
    // The 20 left at the end and 30 from the start make up the 50, which puts the cursor at 31.
    EXPECT_EQ(tick(), join(run(101, 120), run(1, 30)));
    EXPECT_EQ(firm_array.process_cursor, 31);
    EXPECT_EQ(tick(), run(31, 80));
}

TEST_F(Round, TheSelectedRestaurantRunsOnceATick) {
    make(30);
    city_view.selected_firm = firms[9].get();
    city_view.selected_occupier = 0;
    EXPECT_EQ(tick(), run(1, 30)) << "among them: not again";

    forget_test_firms();
    firms.clear();
    make(60);
    city_view.selected_firm = firms[54].get();
    city_view.selected_occupier = 0;
    // Number 55 lies outside the first 50 and runs on top of them, 51 in all. In the next tick it
    // falls within the turn, so the round is just 10 + 40.
    EXPECT_EQ(tick(), join(run(1, 50), {55}));
    EXPECT_EQ(tick(), join(run(51, 60), run(1, 40)));
}

TEST_F(Round, ACursorPastTheEndStartsAgainAndRangesAnswerNull) {
    make(10);
    firm_array.process_cursor = 9;
    // Deleting from the last number down leaves five restaurants with their numbers 1 to 5
    // unchanged, and the cursor at 9 lies beyond them.
    for (int i = 10; i >= 6; --i)
        firm_array.del(firms[size_t(i - 1)].get());
    EXPECT_EQ(firm_array.size(), 5);
    EXPECT_EQ(tick(), run(1, 5));
    EXPECT_EQ(firm_array.get_firm(0), nullptr);
    EXPECT_EQ(firm_array.get_firm(6), nullptr);
    EXPECT_EQ(firm_array.get_firm(5), firms[4].get());
    // Slots count from 0, so slot 4 belongs to restaurant 5. The firm array still has its entry,
    // but the answer depends on the occupier being there.
    occupier_array.slots[4] = nullptr; // the occupier is gone
    EXPECT_EQ(firm_array.get_firm(5), nullptr);
    firm_array.deinit();
    EXPECT_EQ(firm_array.size(), 0);
    EXPECT_TRUE(tick().empty());
}

TEST_F(Round, TheCalendarReachesEveryRestaurant) {
    // The day's upkeep reads the site costs of the sample tuning.
    game_play_res.load((std::string(MV_GAME_DIR) + "/RESOURCE/GAMEPLAY.RES").c_str(), false);
    make(3);
    // One mark for each calendar step: the day clears the arrivals, the month moves the 7 back one
    // slot, and the year moves the 9 to last year.
    for (auto& f : firms) {
        f->arrivals_today = 5;
        f->customer_count_history[Firm::THIS_MONTH] = 7;
        f->account.this_year[LINE_SALES] = 9;
    }
    firm_array.new_day(2);
    firm_array.new_month();
    firm_array.new_year();
    for (auto& f : firms) {
        EXPECT_EQ(f->arrivals_today, 0) << "its day";
        EXPECT_EQ(f->customer_count_history[Firm::THIS_MONTH - 1], 7) << "its month";
        EXPECT_FLOAT_EQ(f->account.last_year[LINE_SALES], 9) << "its year";
    }
    // The tuning table is global, so it is emptied again for the tests that follow.
    game_play_res.free();
}
