// Campaign one's second chapter reached as the player reaches it: the first won by the season
// tool's scripted good player from the title menu, through the input path only, on a steady
// clock, then the second played on. A program of its own: a second whole game played in one
// process after another has its guests turn back on their way in.
#include "../SeasonTestFolder.h"
#include "season/SeasonRuns.h"

using season::Style;
using season::Where;
using season_test::game_folder;

// The second chapter goes on in the bistro the first one left: the same seats, and a kitchen
// that gets out the dishes its guests order (a layout applied again over the furnished bistro
// gave it a second patio, which the chef could take for his kitchen, and its guests gave up
// waiting for their dishes).
TEST(SecondChapterSeason, TheBistroKeepsItsSeatsAndItsKitchen) {
    season::SeasonOptions options;
    options.data = game_folder();
    season::RunPlan plan;
    plan.where = Where::C1S2, plan.style = Style::GOOD, plan.months = 1;
    const season::RunResult r = season::play_run(plan, options);
    ASSERT_EQ(r.failure, "") << r.table;
    ASSERT_EQ(r.rows.size(), 2u) << r.table;
    const season::MonthRow &first = r.rows[0], &second = r.rows[1];
    EXPECT_EQ(second.chapter, 2) << r.table;
    EXPECT_EQ(second.seats, first.seats) << r.table;
    EXPECT_GE(second.seated, 30) << r.table;
    EXPECT_GE(second.served * 10, second.seated * 8) << "most seated guests get their dish\n" << r.table;
    EXPECT_LE(second.left_unserved[season::LEFT_DISH_WAIT], 5) << r.table;
}
