// Campaign one's second chapter reached as the player reaches it: the first won by the season
// tool's scripted good player from the title menu, through the input path only, on a steady
// clock, then the second played on. A program of its own: a second whole game played in one
// process after another has its guests turn back on their way in.
#include "../SeasonTestFolder.h"
#include "season/SeasonRuns.h"

#include <algorithm>
#include <vector>

using season::Style;
using season::Where;
using season_test::game_folder;

// "Two Tables": the bistro goes on as the first chapter left it (a layout applied again over the
// furnished bistro gave it a second patio and a second set of tables), The First Table opens
// beside it with its staff and tables, and the good player, who puts the recipe book's dishes on
// its menu, seats the guests of both and wins the chapter with months to spare. One restaurant
// alone seats some 60 guests a month, short of the chapter's customers.
TEST(SecondChapterSeason, TheGoodPlayerOpensTheFirstTableAndWinsTheChapter) {
    season::SeasonOptions options;
    options.data = game_folder();
    season::RunPlan plan;
    plan.where = Where::C1S2, plan.style = Style::GOOD, plan.months = 4;
    const season::RunResult r = season::play_run(plan, options);
    ASSERT_EQ(r.failure, "") << r.table;
    // The first chapter's last month, and the second chapter's months.
    const season::MonthRow* first = nullptr;
    std::vector<const season::MonthRow*> second;
    for (const season::MonthRow& m : r.rows)
        if (m.chapter == 1)
            first = &m;
        else if (m.chapter == 2)
            second.push_back(&m);
    ASSERT_NE(first, nullptr) << r.table;
    ASSERT_FALSE(second.empty()) << r.table;
    int32_t seated = 0;
    for (const season::MonthRow* m : second) {
        EXPECT_EQ(m->restaurants, 2) << r.table;
        EXPECT_EQ(m->seats, first->seats + 21) << "The First Table's five tables and bar beside the bistro's\n" << r.table;
        seated = std::max(seated, m->seated);
    }
    EXPECT_GT(seated, 75) << "two restaurants seat more than one can (some 60 a month)\n" << r.table;
    EXPECT_EQ(r.result, 1) << "the chapter's won board\n" << r.table;
    EXPECT_GE(r.months_left, 1) << r.table;
}
