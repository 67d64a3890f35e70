// The game clock and calendar: the speed of the minutes, the day, month and year changes and
// where they fan out, the calendar steps and the night skip.
#include "food/FoodMenuArray.h"
#include "support/TestPaths.h"
#include "core/CallLog.h"
#include "city/City.h"
#include "city/CityArray.h"
#include "firm/FirmTestSupport.h"
#include "firm/FranchiseArray.h"
#include "firm/Group.h"
#include "firm/GroupArray.h"
#include "core/DateInfo.h"
#include "game/EconomyIndex.h"
#include "game/Game.h"
#include "game/GameTime.h"
#include "game/MessageQueue.h"
#include "game/Tutorial.h"
#include "screens/front/MainMenu.h"
#include "screens/front/WinLosIn.h"
#include "screens/hud/EndMonth.h"
#include "shell/GameOption.h"
#include "shell/Sys.h"
#include "tables/GamePlayRes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {
namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

class Clock : public ::testing::Test {
protected:
    fs::path here = fs::current_path();
    Firm firm; // the player's only restaurant, occupier 1, in city 1
    City city;
    void SetUp() override {
        cur_game.free_end_conds(); // no goals and no front screen: a month change wins
        main_menu.visible = 0;
        enter_test_firm(firm, 1);
        id_list_add(city.firm_ids, 1);
        City* listed = &city;
        city_array.cities.add(&listed);
        fs::current_path(MV_GAME_DIR);
        cur_game.load_tuning();
        economy_index.init();
        game_option.calendar_step = 0;
        sys.game_speed = 1;
        sys.view_mode = VIEW_MODE_CITY;
        tutorial_state.tutorial_number = 0; // no tutorial runs unless a test starts one
        main_menu.visible = 0;
        cur_game.free_end_conds(); // a game without goals: judging it wins
    }
    void TearDown() override {
        win_lose_screen.close(); // a judged chapter leaves the result screen up
        call_log.stop();
        forget_test_firms();
        city_array.cities.clear(1);
        cur_game.free_tuning();
        game_time = GameTime();
        cur_game.scenario_id = cur_game.tutorial_id = 0;
        cur_game.game_result = 0;
        sys.game_speed = 0;
        sys.view_mode = 0;
        sys.elapsed_ms = 0;
        fs::current_path(here);
    }

    // Ticks of `ms` each until `total` game milliseconds have passed.
    static void run_ms(uint32_t total, uint32_t ms = 1000) {
        for (uint32_t t = 0; t < total; t += ms) {
            sys.elapsed_ms = ms;
            game_time.process();
        }
    }
};

int32_t day_of(int32_t y, int32_t m, int32_t d) {
    return date_info.date_to_day(y, m, d);
}
} // namespace

TEST_F(Clock, SettingTheCalendarReadsTheTuning) {
    game_time.set_date(2002, 3, 5);
    EXPECT_EQ(game_time.calendar_set, 1);
    EXPECT_EQ(game_time.day_no, day_of(2002, 3, 5));
    EXPECT_EQ(game_time.start_day_no, game_time.day_no);
    EXPECT_EQ(game_time.start_year, 2002);
    EXPECT_FLOAT_EQ(game_time.minutes, 480.0f);
    EXPECT_GT(game_time.set_real_time, 1700000000);
    EXPECT_FLOAT_EQ(GameTime::pro_speed, 1.0f);
    EXPECT_FLOAT_EQ(GameTime::open_margin, 30.0f);
    EXPECT_FLOAT_EQ(GameTime::earliest_open, 360.0f);
    const MealWindow& lunch = GameTime::meal_windows[GameTime::LUNCH];
    EXPECT_FLOAT_EQ(lunch.begin, 690.0f);
    EXPECT_FLOAT_EQ(lunch.end, 810.0f);
    EXPECT_FLOAT_EQ(lunch.length, 120.0f);
    EXPECT_FLOAT_EQ(game_time.get_elapsed_minutes(400.0f), 80.0f);
    EXPECT_FLOAT_EQ(game_time.get_elapsed_minutes(1400.0f), 520.0f);
}

TEST_F(Clock, MinutesRunFourTimesFasterBeforeSixAndDaysEndOnlyInTheCityView) {
    struct Case {
        const char* name;
        uint8_t mode;
        int16_t speed;
        float start;
        uint32_t total_ms, tick_ms;
        float minutes;  // after
        int32_t day_no; // after, from 5 March 2002
    };
    const int32_t march5 = day_of(2002, 3, 5), april1 = day_of(2002, 4, 1);
    const Case cases[] = {
        {"at 03:00", VIEW_MODE_CITY, 1, 180, 1000, 1000, 184, march5},
        {"at noon", VIEW_MODE_CITY, 1, 720, 1000, 1000, 721, march5},
        {"speed 3", VIEW_MODE_CITY, 3, 720, 1000, 1000, 723, march5},
        {"paused", VIEW_MODE_CITY, 0, 720, 1000, 1000, 720, march5},
        {"across 06:00", VIEW_MODE_CITY, 1, 359, 1000, 1000, 363, march5},
        {"exactly midnight", VIEW_MODE_CITY, 1, 1439, 1000, 1000, 1440, march5},
        {"past midnight", VIEW_MODE_CITY, 1, 1439.5f, 1000, 1000, 0.5f, april1},
        {"past midnight inside", VIEW_MODE_PLACE, 1, 1439.5f, 1000, 1000, 0.5f, march5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game_time.set_date(2002, 3, 5);
        game_time.minutes = c.start;
        sys.view_mode = c.mode;
        sys.game_speed = c.speed;
        run_ms(c.total_ms, c.tick_ms);
        EXPECT_FLOAT_EQ(game_time.minutes, c.minutes);
        EXPECT_EQ(game_time.day_no, c.day_no);
    }
}

TEST_F(Clock, AnHourOrADayPassingTellsTheMessageQueue) {
    game_time.set_date(2002, 3, 5);
    game_time.minutes = 659.5f;
    message_queue = MessageQueue();
    call_log.start();
    run_ms(1000);
    // In the city view a tick without a new day also looks at the night: the restaurant is
    // open, so the night stays.
    EXPECT_TRUE(call_log.lines().empty());
    EXPECT_EQ(message_queue.flags[1], 1) << "a new hour";
    EXPECT_EQ(message_queue.flags[4], 0);
    sys.view_mode = VIEW_MODE_PLACE;
    game_time.minutes = 1439.5f;
    message_queue = MessageQueue();
    call_log.start();
    run_ms(1000);
    EXPECT_TRUE(call_log.lines().empty());
    EXPECT_EQ(message_queue.flags[1], 1);
    message_queue = MessageQueue();
}

TEST_F(Clock, EachDayOfPlayMovesTheCalendarByItsStep) {
    struct Case {
        int32_t step;
        int32_t y, m, d;
        int32_t days;
        int32_t to_y, to_m, to_d;
    };
    const Case cases[] = {
        {0, 2002, 3, 5, 27, 2002, 4, 1},   {0, 2002, 1, 31, 1, 2002, 2, 1},  {0, 2002, 2, 1, 28, 2002, 3, 1},
        {0, 2002, 12, 20, 12, 2003, 1, 1}, {1, 2002, 3, 5, 10, 2002, 3, 15}, {1, 2002, 3, 15, 17, 2002, 4, 1},
        {1, 2002, 1, 20, 12, 2002, 2, 1},  {2, 2002, 3, 5, 1, 2002, 3, 6},   {7, 2002, 3, 31, 1, 2002, 4, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "step " << c.step << " from " << c.m << "/" << c.d);
        game_option.calendar_step = c.step;
        game_time.set_date(c.y, c.m, c.d);
        EXPECT_EQ(game_time.count_step_days(), c.days);
        game_time.new_day();
        EXPECT_EQ(game_time.day_no, day_of(c.to_y, c.to_m, c.to_d));
        EXPECT_EQ(game_time.day, c.to_d);
        EXPECT_EQ(game_time.month, c.to_m);
        EXPECT_EQ(game_time.year, c.to_y);
        EXPECT_EQ(game_time.week_day, game_time.day_no % 7);
    }
}

TEST_F(Clock, TheDayOfTheMonthNeverShows31) {
    game_option.calendar_step = 2;
    game_time.set_date(2002, 1, 28);
    Lines shown;
    for (int i = 0; i < 5; ++i) {
        game_time.new_day();
        shown.push_back(std::to_string(game_time.month) + "/" + std::to_string(game_time.day));
    }
    EXPECT_EQ(shown, (Lines{"1/29", "1/30", "1/30", "2/1", "2/2"}));
}

// One day of play that crosses a month: the firms, chains and companies get the day count,
// then each calendar day passes; the month fans out in its order; then the day expires.
TEST_F(Clock, AMonthChangeReachesEveryoneInOrder) {
    game_time.set_date(2002, 3, 30);
    cur_game.scenario_id = 2;
    // A computer-run company with a loan at 5 %: the day books its interest before the month
    // moves the statement to last month and repeats its figures.
    group_array.groups = {new GroupAI};
    Group& rival = *group_array.get(1);
    rival.account.assets[ASSET_LOANS] = 12000;
    rival.interest_rate = 5;
    rival.customer_count_history[Group::NOW] = 7;
    // A menu whose dish sold 6 this month: the month step moves that to last month.
    const int16_t menu = food_menu_array.add(0, 0);
    auto dish = std::make_unique<FoodMenuDish>();
    dish->history_a[FoodMenuDish::HISTORY_MONTHS - 1] = 6;
    food_menu_array.get(menu)->dishes.push_back(std::move(dish));
    // The restaurant, in a chain of its own, counted 3 customers and 4 arrivals today.
    const int32_t chain_recno = franchise_array.add();
    Franchise* chain = franchise_array.get(chain_recno);
    firm.franchise_recno = int16_t(chain_recno);
    chain->firm_ids = {1};
    firm.customer_count_history[Firm::THIS_MONTH] = 3;
    chain->customer_count_history[Franchise::NOW] = 3;
    firm.arrivals_today = 4;
    call_log.start();
    message_queue = MessageQueue();
    game_time.new_day();
    firm.franchise_recno = 0;
    EXPECT_EQ(food_menu_array.get(menu)->get_dish(1)->history_a[FoodMenuDish::HISTORY_MONTHS - 2], 6);
    EXPECT_EQ(food_menu_array.get(menu)->get_dish(1)->history_a[FoodMenuDish::HISTORY_MONTHS - 1], 0);
    food_menu_array.deinit();
    // A scenario without goals is won; the month's progress request that follows finds the
    // board up and changes nothing.
    EXPECT_EQ(win_lose_screen.visible, 1);
    EXPECT_EQ(win_lose_screen.result, 1);
    EXPECT_EQ(win_lose_screen.mode, WinLosIn::MODE_END);
    win_lose_screen.visible = 0;
    EXPECT_EQ(firm.customer_count_history[Firm::THIS_MONTH - 1], 3) << "the restaurant's month moved on";
    EXPECT_EQ(firm.arrivals_today, 0) << "and its day ended";
    EXPECT_EQ(chain->customer_count_history[Franchise::NOW - 1], 3) << "so did its chain's month";
    EXPECT_EQ(end_of_month_report.visible, 1);
    end_of_month_report.visible = 0;
    EXPECT_FLOAT_EQ(rival.get_last_month_amount(LINE_INTEREST_AND_LICENCES), 50);
    EXPECT_FLOAT_EQ(rival.get_this_month_amount(LINE_INTEREST_AND_LICENCES), 0);
    EXPECT_EQ(rival.customer_count_history[Group::NOW], 7);
    EXPECT_EQ(rival.customer_count_history[Group::NOW - 1], 7);
    group_array.free_all();
    // The month's and the day's ticks wait in the message queue for the city view.
    EXPECT_EQ(message_queue.flags[2], 1);
    EXPECT_EQ(message_queue.flags[4], 1);
    EXPECT_EQ(message_queue.flags[5], 1);
    message_queue = MessageQueue();
    EXPECT_EQ(game_time.month_count_30, 1);
    EXPECT_EQ(game_time.month_count_6, 1);
    EXPECT_EQ(game_time.month_count_12, 1);
    EXPECT_EQ(game_time.day_count_30, 2);

    // No report while a tutorial runs or when the game is lost; no progress screen outside
    // a campaign. The tutorial the game recorded does not count once it has ended.
    for (int which = 0; which < 3; ++which) {
        game_time.set_date(2002, 3, 31);
        cur_game.tutorial_id = 2;
        tutorial_state.tutorial_number = which == 0 ? 2 : 0;
        cur_game.game_result = which == 1 ? 255 : 0;
        cur_game.scenario_id = 0;
        call_log.start();
        game_time.new_day();
        EXPECT_EQ(end_of_month_report.visible, which == 2 ? 1 : 0) << which;
        end_of_month_report.visible = 0;
        EXPECT_EQ(win_lose_screen.visible, 0) << which;
    }
    tutorial_state.tutorial_number = 0;
}

// Campaign two's game script runs tutorial 1 and records it in the game; once the player has
// finished it, the next month's end opens the report and judges the goals again.
TEST_F(Clock, AfterTheFirstTutorialTheMonthEndReportsAndJudgesAgain) {
    cur_game.campaign_id = 2;
    cur_game.scenario_id = 1;
    cur_game.tutorial_id = 1;
    tutorial_state.tutorial_number = 0;
    game_time.set_date(2002, 3, 5);
    game_time.minutes = 1439.5f;
    call_log.start();
    run_ms(1000); // past midnight: with the calendar step 0 that is the first of April
    EXPECT_EQ(game_time.day_no, day_of(2002, 4, 1));
    EXPECT_EQ(end_of_month_report.visible, 1);
    end_of_month_report.visible = 0;
    EXPECT_EQ(win_lose_screen.visible, 1) << "check_end judged the (empty) goals: won";
    EXPECT_EQ(win_lose_screen.result, 1);
    win_lose_screen.visible = 0;
    cur_game.campaign_id = 0;
}

TEST_F(Clock, AYearChangeReachesTheFirmsChainsAndCompanies) {
    game_time.set_date(2002, 12, 31);
    group_array.groups = {new GroupAI};
    Group& rival = *group_array.get(1);
    rival.account.add_income(LINE_SALES, 300, false);
    firm.account.add_income_no_history(LINE_OTHER_INCOME, 11, false);
    call_log.start();
    game_time.new_day();
    EXPECT_EQ(game_time.year, 2003);
    EXPECT_EQ(game_time.month, 1);
    EXPECT_EQ(game_time.years_passed, 1);
    EXPECT_EQ(game_time.year_count_30, 1);
    EXPECT_EQ(game_time.year_count_10, 1);
    EXPECT_FLOAT_EQ(firm.account.last_year[LINE_OTHER_INCOME], 11) << "the restaurant's year closed";
    // The company's year closed after its month: the year's sales moved to last year.
    EXPECT_FLOAT_EQ(rival.get_last_year_amount(LINE_SALES), 300);
    EXPECT_FLOAT_EQ(rival.get_last_month_amount(LINE_SALES), 300);
    EXPECT_FLOAT_EQ(rival.get_this_year_amount(LINE_SALES), 0);
    group_array.free_all();
}

// Sample tuning: EOPEN 06:00, OPENMAR and CLOSEMAR 30 minutes.
TEST_F(Clock, TheNightIsSkippedOnlyWhenEveryPlayerRestaurantIsClosed) {
    game_time.set_date(2002, 3, 5);
    const RestaurantHours closed_9_to_22 = {540, 1320, GameTime::CLOSED_FOR_THE_DAY};
    const RestaurantHours closed_7_to_23 = {420, 1380, GameTime::CLOSED_FOR_THE_DAY};
    const RestaurantHours open_now = {540, 1320, 1};
    const RestaurantHours closed_6_to_2 = {360, 120, GameTime::CLOSED_FOR_THE_DAY};
    struct Case {
        const char* name;
        std::vector<RestaurantHours> restaurants;
        float now;
        float to; // -1: unchanged
        bool light;
    };
    const Case cases[] = {
        {"no player restaurant", {}, 1400, -1, false},
        {"one still open", {closed_9_to_22, open_now}, 1400, -1, false},
        {"within the hours", {closed_9_to_22}, 600, -1, false},
        {"at the opening margin", {closed_9_to_22}, 510, -1, false},
        {"after closing", {closed_9_to_22, closed_7_to_23}, 1420, 1440, false},
        {"before opening", {closed_9_to_22, closed_7_to_23}, 380, 390, true},
        {"after midnight", {closed_9_to_22}, 120, 510, true},
        {"opening limited by EOPEN", {{300, 1320, GameTime::CLOSED_FOR_THE_DAY}}, 100, 360, true},
        {"closing after midnight", {closed_6_to_2}, 100, -1, false},
        {"after a closing past midnight", {closed_6_to_2}, 200, 360, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool light = true;
        EXPECT_FLOAT_EQ(GameTime::night_skip_time(c.restaurants, c.now, light), c.to);
        EXPECT_EQ(light, c.light);
    }
}

TEST_F(Clock, TheNightSkipRestsOverTheFrontScreensAndBeforeTheCalendar) {
    firm.opening_time = 540, firm.closing_time = 1320; // closed for the day at 22:00
    firm.opening_state = GameTime::CLOSED_FOR_THE_DAY;
    game_time.minutes = 1410;
    game_time.skip_night();
    EXPECT_EQ(game_time.minutes, 1410.0f) << "no calendar yet";
    game_time.set_date(2002, 3, 5);
    game_time.minutes = 1410;
    main_menu.visible = 1;
    game_time.skip_night();
    EXPECT_EQ(game_time.minutes, 1410.0f) << "a front screen is shown";
    main_menu.visible = 0;
    game_time.skip_night();
    EXPECT_NE(game_time.minutes, 1410.0f);
}
