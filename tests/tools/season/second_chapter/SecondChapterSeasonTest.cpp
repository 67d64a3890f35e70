// Campaign one's second chapter reached as the player reaches it: the first won by the season
// tool's scripted good player from the title menu, through the input path only, on a steady
// clock, then the second played on. A program of its own: a second whole game played in one
// process after another has its guests turn back on their way in.
#include "../SeasonTestFolder.h"
#include "season/SeasonRuns.h"

using season::Style;
using season::Where;
using season_test::game_folder;

// "Two Tables": the bistro goes on as the first chapter left it (a layout applied again over the
// furnished bistro gave it a second patio, which the chef could take for his kitchen, and its
// guests gave up waiting for their dishes), The First Table opens beside it with its staff and
// tables, and the good player, who puts the recipe book's dishes on its menu, seats the guests of
// both and wins the chapter with months to spare. The kitchens get out the dishes their guests
// order: a chef crossing the dining room who took the patio for his room strolled there between
// dishes and met the captain head-on in the kitchen's doorway, and a whole day's orders waited.
TEST(SecondChapterSeason, TheGoodPlayerOpensTheFirstTableAndWinsTheChapter) {
    season::SeasonOptions options;
    options.data = game_folder();
    season::RunPlan plan;
    plan.where = Where::C1S2, plan.style = Style::GOOD, plan.months = 4;
    const season::RunResult r = season::play_run(plan, options);
    ASSERT_EQ(r.failure, "") << r.table;
    ASSERT_GE(r.rows.size(), 2u) << r.table;
    const season::MonthRow &first = r.rows[0], &second = r.rows[1];
    EXPECT_EQ(first.chapter, 1) << r.table;
    EXPECT_EQ(second.chapter, 2) << r.table;
    EXPECT_EQ(second.restaurants, 2) << r.table;
    EXPECT_GT(second.seats, first.seats) << "The First Table's tables beside the bistro's\n" << r.table;
    for (const season::MonthRow& m : r.rows) {
        SCOPED_TRACE(std::to_string(m.year) + "-" + std::to_string(m.month));
        EXPECT_GE(m.served * 10, m.seated * 8) << "most seated guests get their dish\n" << r.table;
        EXPECT_LE(m.left_unserved[season::LEFT_DISH_WAIT], 6) << r.table;
    }
    EXPECT_GT(second.seated, first.seated * 3 / 2) << "two restaurants seat more than the bistro alone\n" << r.table;
    EXPECT_EQ(r.result, 1) << "the chapter's won board\n" << r.table;
    EXPECT_GE(r.months_left, 1) << r.table;
}
