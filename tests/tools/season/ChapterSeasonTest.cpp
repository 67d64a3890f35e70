// Campaign one's first chapter played on the whole program from the title menu by the season
// tool's scripted good player, through the input path only (clicks at the rectangles the screens
// draw, keys), on a steady clock: it hires the staff, puts the recipe book's dishes and the
// drinks on the menu, opens the doors and plays at the top speed, and wins the chapter with
// months to spare. Its month table is printed when it fails.
#include "SeasonTestFolder.h"
#include "season/SeasonRuns.h"

using season::Style;
using season::Where;
using season_test::game_folder;

TEST(ChapterSeason, TheGoodPlayerWinsTheFirstChapterWithMonthsToSpare) {
    season::SeasonOptions options;
    options.data = game_folder();
    season::RunPlan plan;
    plan.where = Where::C1S1, plan.style = Style::GOOD, plan.months = 12;
    const season::RunResult r = season::play_run(plan, options);
    ASSERT_EQ(r.failure, "") << r.table;
    ASSERT_FALSE(r.rows.empty()) << r.table;
    EXPECT_EQ(r.result, 1) << "the chapter's won board\n" << r.table;
    EXPECT_GE(r.months_left, 1) << r.table;
}
