// Tips: the two tables, the release rule (interval, pause, tutorial, kinds for scenarios and
// free play, the first scenario), the newest unshown tip for the tips window, and the sample
// tips.
#include "../tables/TableFixture.h"
#include "core/Misc.h"
#include "game/Game.h"
#include "game/TipsArray.h"
#include "game/TipsRes.h"
#include "game/Tutorial.h"
#include "shell/Sys.h"
#include "SampleSetTest.h"

#include <string>
#include <vector>

namespace {
// The tests' clock, moved by hand. It sits at namespace scope so that the function set as
// Misc::time_source can read it without capturing anything.
uint32_t tips_now = 0;

// Kinds: 1 GENERAL, 2 SCEN (scenarios only), 3 FREE (outside scenarios only).
// Tips: 1 general, 2 scenario from 1, 3 free play, 4 general with no text, 5 scenario from 4,
// 6 an unknown kind.
class Tips : public TableFolder {
protected:
    void SetUp() override {
        TableFolder::SetUp();
        write_set(
            {{"TIPSTYPE", table_of("CODE:C:8,NAME:C:64\nGENERAL,General\nSCEN,Scenarios\nFREE,Free play\n")},
             {"TIPS", table_of("KIND:C:8,FIRSTSC:N:2,TEXT:C:200\n"
                               "GENERAL,0,Rest on a button.\n"
                               "SCEN,1,Read the goals.\n"
                               "FREE,0,The economy moves.\n"
                               "GENERAL,0,\n"
                               "SCEN,4,Franchises share recipes.\n"
                               "general,0,Unknown kind.\n")}});
        open_set();
        tips_res.init();
        Misc::time_source = [] { return tips_now; };
        tips_now = 1000;
        // With the last check at 0 and an interval of 60000, the first tip is due at 60001, since
        // more than the interval must have passed.
        tips_array.interval = 60000;
        tips_array.last_check = 0;
        sys.running = 1;
        tutorial_state.tutorial_number = 0;
        cur_game.scenario_id = 0;
    }
    // The clock, the tips and the game's state are globals, so they are put back for tests that
    // expect the real time and no scenario.
    void TearDown() override {
        Misc::time_source = nullptr;
        tips_array.clear();
        tips_res.deinit();
        sys.running = 0;
        cur_game.scenario_id = 0;
        TableFolder::TearDown();
    }
    // Tip numbers in the order of release, which need not be the order of the table.
    std::vector<int> released() const {
        std::vector<int> out;
        for (int32_t n = 1; n <= tips_array.count; ++n)
            out.push_back(tips_array[n]->tip);
        return out;
    }
};
} // namespace

TEST_F(Tips, BothTablesLoadWithTheKindsFoundByCode) {
    ASSERT_EQ(tips_res.type_count(), 3);
    ASSERT_EQ(tips_res.tip_count(), 6);
    EXPECT_STREQ(tips_res.get_type(3)->name, "Free play");
    EXPECT_EQ(tips_res.find_type("SCEN"), 2);
    // Codes match with case counting, which is why the sixth tip, written "general", ends up with
    // kind 0.
    EXPECT_EQ(tips_res.find_type("scen"), 0);
    const int want_kind[6] = {1, 2, 3, 1, 2, 0};
    for (int t = 1; t <= 6; ++t)
        EXPECT_EQ(tips_res.get_tip(t)->kind, want_kind[t - 1]) << t;
    EXPECT_EQ(tips_res.get_tip(5)->first_scenario, 4);
    EXPECT_STREQ(tips_res.get_tip(2)->text, "Read the goals.");
    tips_res.init(); // a second call keeps what is loaded
    EXPECT_EQ(tips_res.tip_count(), 6);
}

TEST_F(Tips, EligibilityByKindOfPlay) {
    struct Case {
        int tip, scenario;
        bool eligible;
    };
    // Tip 4 has no text and is never eligible. Tip 5 waits for scenario 4, so 3 is too early. Tip
    // 6 has an unknown kind and is not held back by the kind of play. Tip 7 is past the end of the
    // table.
    for (const Case& c : {Case{1, 0, true}, Case{1, 3, true}, Case{2, 0, false}, Case{2, 1, true},
                          Case{3, 0, true}, Case{3, 1, false}, Case{4, 0, false}, Case{5, 3, false},
                          Case{5, 4, true}, Case{5, 0, false}, Case{6, 0, true}, Case{7, 0, false}})
        EXPECT_EQ(TipsArray::is_eligible(c.tip, c.scenario), c.eligible) << c.tip << " in " << c.scenario;
}

TEST_F(Tips, OneTipPerIntervalNeverPausedOrInATutorial) {
    // The paused and tutorial steps at 60001 release nothing and do not use up the check, so the
    // next step at the same time succeeds. From there 120001 is exactly 60000 later and too soon,
    // while 120002 is enough. At 500000 several intervals have passed, yet only one tip comes.
    struct Step {
        uint32_t at;
        uint8_t running;
        int32_t tutorial;
        size_t count;
    };
    // The first check comes once the interval has passed since the clock's start.
    for (const Step& s : {Step{60000, 1, 0, 0}, Step{60001, 0, 0, 0}, Step{60001, 1, 7, 0},
                          Step{60001, 1, 0, 1}, Step{90000, 1, 0, 1}, Step{120001, 1, 0, 1},
                          Step{120002, 1, 0, 2}, Step{500000, 1, 0, 3}, Step{600000, 1, 0, 3}}) {
        tips_now = s.at;
        sys.running = s.running;
        tutorial_state.tutorial_number = s.tutorial;
        tips_array.process();
        EXPECT_EQ(size_t(tips_array.count), s.count) << s.at;
    }
    // Outside scenarios: the general tip, the free-play tip, the one of an unknown kind; then
    // nothing is left.
    EXPECT_EQ(released(), (std::vector<int>{1, 3, 6}));
}

TEST_F(Tips, InsideScenariosLaterTipsComeOnceTheirScenarioIsReached) {
    cur_game.scenario_id = 2;
    // Each time is 60001 after the one before, so every check is due. The fourth finds nothing to
    // release: tip 3 is for free play and tip 5 waits for scenario 4.
    for (uint32_t at : {60001u, 120002u, 180003u, 240004u}) {
        tips_now = at;
        tips_array.process();
    }
    EXPECT_EQ(released(), (std::vector<int>{1, 2, 6}));
    cur_game.scenario_id = 4;
    tips_now = 300005;
    tips_array.process();
    EXPECT_EQ(released(), (std::vector<int>{1, 2, 6, 5}));
}

TEST_F(Tips, TheWindowOpensOnTheNewestUnshownTip) {
    EXPECT_EQ(tips_array.newest_unshown(), 0);
    tips_now = 10;
    tips_array.add_tip(1);
    tips_now = 30;
    tips_array.add_tip(2);
    tips_array.add_tip(3); // the same time: the higher position wins
    tips_now = 20;
    tips_array.add_tip(5);
    // The result is a position in the array, not a tip number. Positions 1 to 4 hold tips 1, 2, 3
    // and 5 with times 10, 30, 30 and 20, so the order is 3, then 2, then 4.
    EXPECT_EQ(tips_array.newest_unshown(), 3);
    tips_array[3]->shown = 1;
    EXPECT_EQ(tips_array.newest_unshown(), 2);
    tips_array[2]->shown = 1;
    EXPECT_EQ(tips_array.newest_unshown(), 4);
    EXPECT_EQ(tips_array.find_tip(5), 4);
    EXPECT_EQ(tips_array.find_tip(6), 0);
}

TEST_F(Tips, ADamagedTableStopsTheProgramNamingIt) {
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    // SetUp has already loaded both tables and init() keeps what is loaded, so without this the
    // damaged ones would never be read.
    tips_res.deinit();
    write_set({{"TIPSTYPE", table_of("CODE:C:8,NAME:C:64\nGENERAL,General\n")},
               {"TIPS", table_of("KIND:C:8,TEXT:C:20\nGENERAL,Short.\n")}});
    open_set();
    EXPECT_EXIT(tips_res.init(), ::testing::ExitedWithCode(254), "Damaged table TIPS");
    write_set({{"TIPSTYPE", table_of("CODE:C:8\nGENERAL\n")}});
    open_set();
    EXPECT_EXIT(tips_res.init(), ::testing::ExitedWithCode(254), "Damaged table TIPSTYPE");
}

// Checks the sample game's own tips, not the small tables written above.
class SampleTips : public SampleSetTest {
protected:
    void TearDown() override {
        tips_res.deinit();
        SampleSetTest::TearDown();
    }
};

TEST_F(SampleTips, EveryKindHasTipsAndSomeWaitForALaterScenario) {
    tips_res.init();
    ASSERT_EQ(tips_res.type_count(), 3);
    // Slot 0 counts tips whose kind was not found, and slots 1 to 3 the known kinds. The check for
    // three types above keeps the index within the array.
    int per_kind[4] = {}, gated = 0;
    for (int t = 1; t <= tips_res.tip_count(); ++t) {
        ++per_kind[tips_res.get_tip(t)->kind];
        // A first scenario of 0 or 1 holds nothing back inside scenarios, so only higher numbers
        // count as waiting.
        gated += tips_res.get_tip(t)->first_scenario > 1;
    }
    EXPECT_EQ(per_kind[0], 0);
    for (int k = 1; k <= 3; ++k)
        EXPECT_GE(per_kind[k], 2) << k;
    EXPECT_GE(gated, 1);
}
