// Goals judged: which kinds are met at or below their target, the star chef's ranking with
// no ranked chef, cooking-competition awards of any level up to the target, a restaurant's
// own goal, the goal score's parts, the monthly history and the end of the game.
#include "food/RandCust.h"
#include "SampleSetTest.h"
#include "core/CallLog.h"
#include "firm/Firm.h"
#include "firm/FirmTestSupport.h"
#include "firm/FirmArray.h"
#include "firm/Group.h"
#include "firm/GroupArray.h"
#include "food/OpinionArray.h"
#include "food/OpinionFixture.h"
#include "food/PopRank.h"
#include "game/AwardArray.h"
#include "game/Game.h"
#include "game/GameTime.h"
#include "item/UnitNameRes.h"
#include "people/UnitChef.h"
#include "screens/front/MainMenu.h"
#include "screens/front/WinLosIn.h"
#include "tables/AwardRes.h"
#include "tables/EndCondRes.h"
#include "tables/RestaurantNameRes.h"
#include "tables/StaffRes.h"
#include "unit/UnitArray.h"

#include <cstring>
#include <string>
#include <vector>

namespace {
using Lines = std::vector<std::string>;

// Fixture for judging goals against a company that owns one restaurant. SetUp loads the goal,
// award and restaurant name tables and enters the company and its restaurant in the global arrays.
// A test then fills the histories, accounts, awards or chef records a goal reads, builds the goal
// with goal() or cur_game.add_end_cond, and compares evaluate, is_met or the score. Much of the
// state is global (cur_game, the tables, the arrays that point at this fixture's members), so
// TearDown has to undo it before the members go.
class Goals : public SampleSetTest {
protected:
    GroupPlayer company;
    Firm bistro;
    UnitChef corvin;

    void SetUp() override {
        SampleSetTest::SetUp();
        end_cond_res.init();
        award_res.init();
        restaurant_name_res.init();
        // Scales a target when the difficulty is above 0: at difficulty 1 a complaints target of
        // 10 becomes 11.
        Game::difficulty_reduction = 0.9f;
        // The array holds the address of a member of this fixture, so TearDown must empty it
        // before the fixture is destroyed.
        group_array.groups = {&company};
        enter_test_firm(bistro, 1);
        // The company lists its restaurants by number, here the 1 that bistro was entered under.
        company.firms = {1};
        // A goal for one restaurant names it by this id, so the name table must be loaded first.
        bistro.name_id = int16_t(restaurant_name_res.find("CORNERB"));
    }
    void TearDown() override {
        win_lose_screen.close(); // a judged chapter leaves the result screen up
        cur_game.free_end_conds();
        cur_game.difficulty = cur_game.scenario_id = 0;
        cur_game.game_result = 0;
        cur_game.deadline_day = 0;
        cur_game.bonus_score = 0;
        award_array.clear();
        // The group, firm and unit arrays point at members of this fixture; they are emptied here
        // so that nothing dangles in the next test.
        group_array.groups.clear();
        forget_test_firms();
        unit_array.units.clear();
        pop_rank.deinit();
        staff_res.records.clear();
        unit_name_res.names.clear();
        opinion_array.deinit();
        main_menu.visible = 0;
        call_log.stop();
        Game::difficulty_reduction = 1.0f;
        end_cond_res.deinit();
        award_res.deinit();
        restaurant_name_res.deinit();
        SampleSetTest::TearDown();
    }
    // The star chef, ranked at that position (0: hired but not ranked).
    void hire_star_chef(int32_t position) {
        // Name ids count from 1: the second staff record, first name 2 and last name 3, is the
        // chef whom the ranking goal names.
        unit_name_res.names = {"Norah", "Corvin", "Dufrene"};
        staff_res.records = {StaffInfo{.first_name_id = 1, .last_name_id = 3},
                             StaffInfo{.first_name_id = 2, .last_name_id = 3}};
        corvin.recno = 7;
        // Staff ids count from 1 too, so staff_id 2 is records[1], the record filled in below.
        corvin.staff_id = 2;
        corvin.unit_type = Unit::TYPE_CHEF;
        // Unit numbers count from 1: unit 7 sits in slot 6, after six empty slots.
        unit_array.units.assign(7, nullptr);
        unit_array.units[6] = &corvin;
        staff_res.records[1].unit_id = StaffRes::CHEF;
        // Ties the staff record back to the unit; staff_id above is the link the other way.
        staff_res.records[1].hired_unit = int16_t(corvin.recno);
        // Better-known chefs ahead of him, each by its record's reputation.
        pop_rank.deinit();
        // Adds position - 1 rivals. For position 3 they get reputations 100 and 99, and he gets
        // popularity 97 and so comes third; for position 1 the loop adds nobody.
        for (int32_t p = 1; p < position; ++p) {
            // The reference is good until the next emplace_back, which may move the records; it is
            // taken anew on each pass.
            StaffInfo& other = staff_res.records.emplace_back();
            other.unit_id = StaffRes::CHEF;
            other.reputation = int16_t(101 - p);
            // The size after appending is the new record's number, counted from 1.
            pop_rank.add_chef(int32_t(staff_res.records.size()));
        }
        // The last rival has 102 - position, so this is two below and he ranks right after the
        // rivals.
        corvin.popularity = int8_t(100 - position);
        // At position 0 the chef exists and is hired, but the ranking stays empty.
        if (position) pop_rank.add_chef(corvin.staff_id);
    }
    // Builds a goal outside cur_game, so it is in no goal list. With restaurant 0 it reads the
    // company's figures, otherwise those of the restaurant with that name id.
    static EndCond goal(const char* name, float target, int16_t restaurant = 0) {
        EndCond c{};
        // The name is looked up in the goal table, which SetUp must have loaded.
        c.set(end_cond_res.find(name), target, 0, 0, restaurant);
        return c;
    }
};
} // namespace

TEST_F(Goals, ComplaintsAndRankingAreMetAtOrBelowTheOthersAtOrAbove) {
    struct Case {
        const char* kind;
        float value;
        float target;
        bool met;
    };
    // The rows sit on both sides of the boundary: 11 complaints meet a target of 11 and 12 do not,
    // while satisfaction 3 meets a target of 3 and 2.5 does not.
    const Case cases[] = {
        {"Number of Complaints", 11, 11, true},       {"Number of Complaints", 12, 11, false},
        {"Number of Complaints", 0, 11, true},        {"Corvin's Star Chef Ranking", 3, 10, true},
        {"Corvin's Star Chef Ranking", 10, 10, true}, {"Corvin's Star Chef Ranking", 12, 10, false},
        {"Average Satisfaction", 3, 3, true},         {"Average Satisfaction", 2.5f, 3, false},
        {"Number of Customers", 40, 30, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + std::to_string(c.value));
        // The row's value goes into every source at once, whatever its kind, and the goal picks
        // its own. The 2.5 is cut to 2 where a whole number is needed, which does not matter
        // because that row reads the satisfaction history.
        opinion_fixture_slots(int32_t(c.value));
        hire_star_chef(int32_t(c.value));
        company.satisfaction_history[EndCond::THIS_MONTH] = c.value;
        company.customer_count_history[EndCond::THIS_MONTH] = int16_t(c.value);
        const EndCond g = goal(c.kind, c.target);
        EXPECT_FLOAT_EQ(g.evaluate(EndCond::THIS_MONTH), c.value);
        EXPECT_EQ(g.is_met(EndCond::THIS_MONTH), c.met);
    }
}

TEST_F(Goals, RankingIsNeverMetWithoutARankedChef) {
    const EndCond ranking = goal("Corvin's Star Chef Ranking", 10);
    EXPECT_FALSE(ranking.is_met(EndCond::THIS_MONTH)); // nobody named so
    hire_star_chef(0);
    // An unranked chef gives 0, which is below the target of 10. The goal must still fail, so 0
    // cannot be taken for a rank better than first.
    EXPECT_FLOAT_EQ(ranking.evaluate(EndCond::THIS_MONTH), 0);
    EXPECT_FALSE(ranking.is_met(EndCond::THIS_MONTH));
    // The same goal object now passes: it looks the chef up when asked and keeps nothing from the
    // earlier calls.
    hire_star_chef(1);
    EXPECT_TRUE(ranking.is_met(EndCond::THIS_MONTH));
}

TEST_F(Goals, ScaledComplaintsAreMetWhileAtMostTheScaledTarget) {
    // Must be set before the goal is added, because the stored target is already the scaled one.
    cur_game.difficulty = 1;
    cur_game.add_end_cond(end_cond_res.find("Number of Complaints"), 0, 10, 0, 0, 0);
    const EndCond& g = cur_game.end_conds[0][0];
    EXPECT_FLOAT_EQ(float(g.target), 11);
    // With the target at 11, the second argument decides: 2 leaves no more than 11 complaints, and
    // 1 below leaves more than 11.
    opinion_fixture_slots(13, 2);
    EXPECT_TRUE(g.is_met(EndCond::THIS_MONTH));
    opinion_fixture_slots(13, 1);
    EXPECT_FALSE(g.is_met(EndCond::THIS_MONTH));
}

TEST_F(Goals, CookingCompetitionIsMetByAnAwardOfAnyLevelUpToTheTarget) {
    const EndCond contest = goal("Cooking Competition", 3);
    EXPECT_FALSE(contest.is_met(EndCond::THIS_MONTH));
    for (int32_t level = 1; level <= 3; ++level) {
        SCOPED_TRACE(level);
        // Cleared on each pass, so that every level has to meet the goal by itself.
        award_array.clear();
        // An award of another kind stands first, so the search must go past it to find the
        // contest.
        award_array.add_award_by_code("Best New Restaurant");
        award_array.add_award_by_code(("Cooking Competition" + std::to_string(level)).c_str());
        // The value is the goal's target, 3, for each level from 1 to 3, not the level that was
        // won.
        EXPECT_FLOAT_EQ(contest.evaluate(EndCond::THIS_MONTH), 3);
        EXPECT_TRUE(contest.is_met(EndCond::THIS_MONTH));
    }
    // A third place does not meet a goal of second place or better.
    EXPECT_FALSE(goal("Cooking Competition", 2).is_met(EndCond::THIS_MONTH));
}

TEST_F(Goals, ARestaurantsGoalReadsThatRestaurantOrNothing) {
    // The two figures differ, 4 for the restaurant and 2 for the company, so the result shows
    // which one was read.
    bistro.satisfaction_history[EndCond::LAST_MONTH] = 4;
    company.satisfaction_history[EndCond::LAST_MONTH] = 2;
    const EndCond own = goal("Average Satisfaction", 3, bistro.name_id);
    EXPECT_FLOAT_EQ(own.evaluate(EndCond::LAST_MONTH), 4);
    EXPECT_FLOAT_EQ(goal("Average Satisfaction", 3).evaluate(EndCond::LAST_MONTH), 2);
    forget_test_firms(); // the restaurant closed
    // The goal keeps the restaurant's name id and looks it up at each call; once nothing is found
    // the value is 0, not the company's 2.
    EXPECT_FLOAT_EQ(own.evaluate(EndCond::LAST_MONTH), 0);
}

// Money goals read the accounts: the restaurant's own, or the player's company, which every
// booking of its restaurants reaches.
TEST_F(Goals, MoneyGoalsReadTheAccounts) {
    // Makes bistro part of the first group, so that its bookings reach the company's account as
    // well.
    bistro.group_recno = 1;
    bistro.add_income(LINE_SALES, 1000);
    bistro.add_expense(LINE_WAGES, 700);
    bistro.add_expense(LINE_WRITE_OFF, 100);
    // Booked on the company alone, so the two profits differ: 1000 - 700 - 100 = 200 for the
    // restaurant, and 250 with this 50 for the company. It does not count as revenue, which stays
    // 1000.
    company.add_income_no_history(LINE_OTHER_INCOME, 50);
    EXPECT_FLOAT_EQ(goal("Monthly Revenue", 1).evaluate(EndCond::THIS_MONTH), 1000);
    EXPECT_FLOAT_EQ(goal("Monthly Profit", 1).evaluate(EndCond::THIS_MONTH), 250);
    EXPECT_FLOAT_EQ(goal("Monthly Profit", 1, bistro.name_id).evaluate(EndCond::THIS_MONTH), 200);
    // (1000 - 700) / 1000 is 30 percent: the write-off and the other income stay out of the
    // operating margin.
    EXPECT_FLOAT_EQ(goal("Operating Profit Margin", 1).evaluate(EndCond::THIS_MONTH), 30);
    company.account.new_month(); // the statement's part of the month step
    EXPECT_FLOAT_EQ(goal("Monthly Revenue", 1).evaluate(EndCond::LAST_MONTH), 1000);
    EXPECT_FLOAT_EQ(goal("Monthly Revenue", 1).evaluate(EndCond::THIS_MONTH), 0);
    // The score's revenue and profit parts are last month's.
    Game::goal_scale_ops[2] = Game::goal_scale_ops[3] = 'X';
    // Part n of the score uses slot n - 1, so slots 2 and 3 scale revenue (part 3) and profit
    // (part 4). A factor of 1 leaves the amounts as they are.
    Game::goal_scale_factors[2] = Game::goal_scale_factors[3] = 1;
    // This month's revenue is 0 by now, so 1000 can come only from last month.
    EXPECT_FLOAT_EQ(cur_game.get_goal_value(3, true, 0), 1000);
    EXPECT_FLOAT_EQ(cur_game.get_goal_value(4, true, 0), 250);
    // These are static and TearDown leaves them alone, so the operators are put back here.
    Game::goal_scale_ops[2] = Game::goal_scale_ops[3] = 0;
    // The description's whole figure is the report column's, cut and not rounded.
    bistro.add_income(LINE_SALES, 424.75f);
    // The new month holds just the 424.75 booked above; rounding would show $425.
    EXPECT_STREQ(goal("Monthly Revenue", 1).format_value(EndCond::THIS_MONTH), "$424 revenue a month");
}

TEST_F(Goals, GoalScoreScalesItsPartsAndCountsMetPointsOnce) {
    bistro.firm_rating_history[EndCond::THIS_MONTH] = 60; // 3 stars' worth
    struct Case {
        char op;
        float factor;
        float want;
    };
    // From 3 stars: times 100 is 300, times 2 is 6, divided by 3 is 1. The '-' is no known
    // operator and leaves the 3 as it is, whatever the factor.
    for (const Case& c : {Case{'X', 100, 300}, Case{'*', 2, 6}, Case{'/', 3, 1}, Case{'-', 100, 3}}) {
        SCOPED_TRACE(c.op);
        Game::goal_scale_ops[0] = c.op;
        Game::goal_scale_factors[0] = c.factor;
        EXPECT_FLOAT_EQ(cur_game.get_goal_value(1, true, 0), c.want);
        // With false the part comes back unscaled, so the operator and factor have no effect.
        EXPECT_FLOAT_EQ(cur_game.get_goal_value(1, false, 0), 3);
    }
    // A met "Game Score" goal with points adds them to the score its own value holds.
    Game::goal_scale_ops[0] = 'X';
    Game::goal_scale_factors[0] = 1;
    cur_game.bonus_score = 10;
    // Points of 5 with a target of 0, which the score reaches. Its own points must be added once
    // and must not feed back into the value it is judged by.
    cur_game.add_end_cond(end_cond_res.find("Game Score"), 0, 0, 0, 5, 0);
    // Asks for two restaurants where the company has one, so its 7 points must not appear in the
    // score.
    cur_game.add_end_cond(end_cond_res.find("Number of Restaurants"), 1, 2, 0, 7, 0); // not met
    // Bonus 10 plus the 5 points of the met goal; counting them twice would give 20.
    EXPECT_FLOAT_EQ(cur_game.get_goal_value(5, true, 0), 15);
    // Part 0 is the whole score: 3 for the stars and 15 for the bonus part, the others adding
    // nothing here.
    EXPECT_FLOAT_EQ(cur_game.get_goal_value(0, true, 0), 18);
    Game::goal_scale_ops[0] = 0;
}

TEST_F(Goals, EndOfTheGame) {
    // The deadlines below are measured from this day: 2000 is still ahead, 999 is past, and 1000,
    // today itself, already counts as past.
    game_time.day_no = 1000;
    struct Case {
        const char* what;
        int16_t scenario;
        bool goal_met;
        int32_t deadline;
        int32_t forcing;
        int16_t screen; // the board's result when it opened, 0 when it did not
        uint8_t result;
    };
    // Scenario 0 is the sandbox: a missed deadline there sets the result to 255 without opening
    // the board. In a campaign both outcomes open it. A forcing value of 1 or -1 decides the
    // outcome against the state of the goal.
    const Case cases[] = {
        {"campaign, no goals", 1, true, 2000, 0, 1, 0},
        {"campaign, goal open", 1, false, 2000, 0, 0, 0},
        {"campaign, past the deadline", 1, false, 1000, 0, -1, 255},
        {"sandbox, past the deadline", 0, false, 999, 0, 0, 255},
        {"sandbox, goal met", 0, true, 999, 0, 0, 0},
        {"forced win", 2, false, 2000, 1, 1, 0},
        {"forced loss", 2, true, 2000, -1, -1, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cur_game.free_end_conds();
        // Only the "no goals" row goes without a goal. The others ask for 1 restaurant, which the
        // company has, or 5, which it has not. The std::string makes the comparison one of text
        // and not of pointers.
        if (!c.goal_met || std::string(c.what) != "campaign, no goals")
            cur_game.add_end_cond(end_cond_res.find("Number of Restaurants"), 0, c.goal_met ? 1 : 5, 0, 0, 0);
        cur_game.scenario_id = c.scenario;
        cur_game.deadline_day = c.deadline;
        // A 255 left by an earlier row would keep check_end from judging this one.
        cur_game.game_result = 0;
        win_lose_screen.visible = 0;
        win_lose_screen.result = 0;
        cur_game.check_end(c.forcing);
        EXPECT_EQ(win_lose_screen.visible, c.screen != 0 ? 1 : 0);
        EXPECT_EQ(win_lose_screen.result, c.screen);
        if (c.screen) EXPECT_EQ(win_lose_screen.mode, WinLosIn::MODE_END);
        EXPECT_EQ(cur_game.game_result, c.result);
    }
    // A lost game is not judged again.
    win_lose_screen.visible = 0;
    // The last row left the result at 255 with its goal met and its deadline ahead; even so the
    // board must stay closed.
    cur_game.check_end(0);
    EXPECT_EQ(win_lose_screen.visible, 0);
}

TEST_F(Goals, HistoryKeeps120MonthsAndJudgesUnlessTheFrontEndShows) {
    // The history is a packed field: cleared by bytes, its values read by copy.
    std::memset(cur_game.goal_history, 0, sizeof cur_game.goal_history);
    // Keeps the deadline one day ahead, so that recording 121 months does not end the game.
    cur_game.deadline_day = game_time.day_no + 1;
    group_array.groups.clear(); // the score is then the bonus alone
    // One month more than the history holds: month 1 drops out, month 2 moves to index 0 and month
    // 121 takes index 119.
    for (int32_t month = 1; month <= 121; ++month) {
        cur_game.bonus_score = float(month);
        cur_game.record_goal_history();
    }
    EXPECT_FLOAT_EQ(float(cur_game.goal_history[0]), 2);
    EXPECT_FLOAT_EQ(float(cur_game.goal_history[119]), 121);

    // Now the game is ripe to be lost: the deadline is past and the goal asks for 5 restaurants
    // while no company is left.
    cur_game.deadline_day = 0;
    cur_game.add_end_cond(end_cond_res.find("Number of Restaurants"), 0, 5, 0, 0, 0);
    main_menu.visible = 1;
    // A sandbox month picks the special customers anew.
    const std::string offers = "[SELL_INGRED]\n[BUY_RECIPE]\n";
    rand_cust.parse_text(offers.c_str(), int32_t(offers.size()), "Test.txt");
    call_log.start();
    cur_game.record_goal_history();
    // The month is recorded, but nothing is judged while the main menu shows.
    EXPECT_EQ(cur_game.game_result, 0);
    EXPECT_EQ(rand_cust.current_picks.size(), 3u) << "twice no restaurant, plus three";
    // TearDown does not release the special customers, so the test does.
    rand_cust.deinit();
    main_menu.visible = 0;
    // The same call with the menu hidden judges the game and loses it, so the menu alone held it
    // back.
    cur_game.record_goal_history();
    EXPECT_EQ(cur_game.game_result, 255);
}

TEST_F(Goals, ValuesShowInTheirRecordsFormat) {
    // With no restaurants the value is 0, which keeps the expected texts short.
    company.firms.clear();
    const EndCond restaurants = goal("Number of Restaurants", 1);
    EXPECT_STREQ(restaurants.format_value(EndCond::THIS_MONTH), "0 restaurants");
    // A format that would read anything but one real prints the value plainly.
    EndCondInfo* info = end_cond_res[restaurants.cond_id];
    // The record belongs to the shared table and is overwritten in place below, so its text is
    // copied first and put back after.
    const std::string kept = info->text;
    // These would read a pointer, an integer or a second real that is not passed, or write through
    // a pointer. The value must come out as a plain 0.
    for (const char* damaged : {"%s", "%d", "%f and %f", "%n"}) {
        // The damaged text is passed as an argument, so its percent signs are copied and not acted
        // on.
        std::snprintf(info->text, sizeof info->text, "%s", damaged);
        EXPECT_STREQ(restaurants.format_value(EndCond::THIS_MONTH), "0") << damaged;
    }
    // One real with escaped percent signs is a valid format: each %% prints one % and takes no
    // argument.
    std::snprintf(info->text, sizeof info->text, "%s", "%.1f%% of %%");
    EXPECT_STREQ(restaurants.format_value(EndCond::THIS_MONTH), "0.0% of %");
    std::snprintf(info->text, sizeof info->text, "%s", kept.c_str());
    EndCond none{};
    EXPECT_EQ(none.format_value(EndCond::THIS_MONTH), nullptr);
}

TEST_F(Goals, StarStatusReadsTheRestaurantsRating) {
    // Together with the 60 that gives 3 stars above, 75 gives 3.5 and 40 gives 2, so half stars
    // are kept.
    bistro.firm_rating_history[EndCond::THIS_MONTH] = 75; // 3.5 stars
    bistro.firm_rating_history[EndCond::LAST_MONTH] = 40;
    const EndCond own = goal("Star Status", 3, bistro.name_id);
    EXPECT_FLOAT_EQ(own.evaluate(EndCond::THIS_MONTH), 3.5f);
    EXPECT_FLOAT_EQ(own.evaluate(EndCond::LAST_MONTH), 2);
    EXPECT_TRUE(own.is_met(EndCond::THIS_MONTH));
    EXPECT_FALSE(own.is_met(EndCond::LAST_MONTH));
    EXPECT_FLOAT_EQ(goal("Star Status", 3).evaluate(EndCond::THIS_MONTH), 3.5f) << "its only restaurant";
}
