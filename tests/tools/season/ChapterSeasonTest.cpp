// Campaign one's first chapter played on the whole program from the title menu by the season
// tool's scripted good player, through the input path only (clicks at the rectangles the screens
// draw, keys), on a steady clock: it hires the staff, puts the recipe book's dishes and the
// drinks on the menu, opens the doors and plays at the top speed, and wins the chapter with
// months to spare. Its month table is printed when it fails.
#include "SeasonTestFolder.h"
#include "season/SeasonRuns.h"
#include "support/TestPaths.h"

#include <cstdio>
#include <cstdlib>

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

// Campaign two's first chapter: the Bay Loft's drinks put on its menu, the restaurant on North
// Road bought when the chapter offers it after the first month (the star chef comes with it)
// and staffed, given its menu and opened; the third restaurant wins the chapter.
//
// Played in a program of its own (the test program run again for this test alone): a second
// game started in a program that has played and stopped one sends its guests wandering on their
// way in from the door until they give up, which is not this chapter's doing.
namespace {
// The chapter played, its month table written on stderr and its end said: the death test's
// program reads it.
void play_north_of_the_bay() {
    season::SeasonOptions options;
    options.data = game_folder();
    season::RunPlan plan;
    plan.where = Where::C2S1, plan.style = Style::GOOD, plan.months = 4;
    const season::RunResult r = season::play_run(plan, options);
    std::fputs(r.table.c_str(), stderr);
    const bool won = r.failure.empty() && r.result == 1 && r.months_left >= 1 && !r.rows.empty() &&
                     r.rows.back().restaurants == 3;
    std::fputs(won ? "the chapter is won\n" : "the chapter is not won\n", stderr);
    std::fflush(stderr);
    std::_Exit(0);
}
} // namespace

TEST(ChapterSeason, TheGoodPlayerWinsNorthOfTheBayByBuyingItsThirdRestaurant) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(play_north_of_the_bay(), testing::ExitedWithCode(0), "the chapter is won");
}
