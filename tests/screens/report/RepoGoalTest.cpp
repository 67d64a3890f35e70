// The goal tab over the test world: the months since the start and the score graph's period
// ranges, the score page's formulas, scores and graph in pixels, the goal page's rows per kind,
// the month projection of revenue and profit goals, the deadline gauge and the time played in
// pixels, and the tab's input (tabs, arrows with repeat, the period list, the scroll bars, F1).
#include "ReportWorld.h"
#include "core/DateInfo.h"
#include "core/Misc.h"
#include "firm/FinanceAccount.h"
#include "firm/FirmArray.h"
#include "game/EndCond.h"
#include "game/Help.h"
#include "screens/report/PeriodSums.h"
#include "tables/EndCondRes.h"
#include "tables/GamePlaySection.h"
#include "tables/RestaurantNameRes.h"
#include "tables/T_BASIC.h"
#include "tables/T_WINLOS.h"
#include "ui/Font2D.h"

#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {
// Colours of the sample set's pieces (0xRRGGBB).
constexpr uint32_t GT_TAB_UP = 0x4A6FA5, GT_TAB_DOWN = 0x203A66, GT_GAUGE = 0xE0A020,
                   GT_GAUGE_BACK = 0x202020, GT_GRAPH_BOX = 0x203040, GT_ROW_DARK = 0x304870,
                   GT_ROW_LIGHT = 0x4A6A98, GT_PERIOD_ROW = 0x3A5A8A;
constexpr uint32_t GT_WHITE = 0xFFFFFF, GT_CYAN = 0x00FFFF, GT_BLACK = 0x000000;

// The fonts take colours as 0xAABBGGRR.
uint32_t font_colour(uint32_t rgb) {
    return 0xFF000000 | (rgb & 0x00FF00) | (rgb >> 16 & 0xFF) | (rgb & 0xFF) << 16;
}

uint32_t goal_test_now = 0;
uint32_t goal_test_clock() {
    return goal_test_now;
}

class GoalTab : public ReportWorld {
protected:
    RepoGoal& g = report_goal_panel;
    int16_t bistro_name = 0;

    void SetUp() override {
        ReportWorld::SetUp();
        report_goal_res.load("REPOGOAL");
        end_cond_res.init();
        restaurant_name_res.init();
        bistro_name = int16_t(restaurant_name_res.find("CORNERB"));
        player_firm[1]->name_id = bistro_name;
        set_dates({2002, 1, 1}, {2002, 6, 15}, {2002, 12, 1});
        game_time.set_real_time = int32_t(std::time(nullptr));
        ASSERT_EQ(g.create(-1, -1, 0, 0, 0, 1, 0), 1);
    }
    void TearDown() override {
        g.close();
        g.destroy();
        g.page = RepoGoal::PAGE_SCORE;
        g.period = 2;
        g.period_list_open = 0;
        cur_game.free_end_conds();
        cur_game.end_conds[0].clear();
        cur_game.end_conds[1].clear();
        std::memset(cur_game.goal_history, 0, sizeof cur_game.goal_history);
        cur_game.start_day = cur_game.deadline_day = 0;
        Button::clock = saved_clock;
        scripted::reset();
        scripted::move(0, 0); // no button of the next test under the mouse
        report_goal_res.free();
        end_cond_res.deinit();
        restaurant_name_res.deinit();
        ReportWorld::TearDown();
    }
    uint32_t (*saved_clock)() = Button::clock;

    struct Date {
        int32_t year, month, day;
    };
    static int32_t day_of(const Date& d) { return date_info.date_to_day(d.year, d.month, d.day); }
    // The game and its scenario start on `start`, today is `today`, the deadline `deadline`.
    static void set_dates(const Date& start, const Date& today, const Date& deadline) {
        game_time.start_day_no = cur_game.start_day = day_of(start);
        game_time.start_year = start.year;
        game_time.day_no = day_of(today);
        game_time.year = today.year, game_time.month = today.month, game_time.day = today.day;
        cur_game.deadline_day = day_of(deadline);
    }
    static EndCond& add_goal(int32_t list, const char* kind, float target, int16_t restaurant = 0) {
        EndCond& c = cur_game.end_conds[list].emplace_back();
        c.set(end_cond_res.find(kind), target, 0, 0, restaurant);
        return c;
    }
    void open_page(int16_t page) {
        g.page = page;
        open_on(ReportIn::TAB_GOAL);
        g.update();
    }
    // One frame: the frame and the tab in their layers, then the tab's overlay pass.
    void draw() { draw_tab(g); }
    Capture frame() const { return capture(x0(), y0(), x0() + 630, y0() + 406); }
    static void press(int32_t x, int32_t y) { scripted::mouse(EVENT_LEFT_PRESS, x, y); }
    static void release(int32_t x, int32_t y) { scripted::mouse(EVENT_LEFT_RELEASE, x, y); }
    int32_t ask_tab() { return ask_tab_and_frame(g); }
    void click_at(int32_t x, int32_t y) { click_tab_at(g, x, y); }
    void click(const Button& b) { click_at((b.x1 + b.x2) / 2, (b.y1 + b.y2) / 2); }

    // Texts as the pages draw them.
    void expect_left(const Capture& f, Font2D& font, int32_t x, int32_t y, const std::string& text,
                     uint32_t colour, int32_t max_x = -1) {
        SCOPED_TRACE(text);
        expect_text(
            f,
            [&] {
                font.put(int16_t(x), int16_t(y), text.c_str(), font_colour(colour), int16_t(max_x), 0, 1, 2,
                         0, 1.0f, 1.0f);
            },
            colour);
    }
    void expect_right(const Capture& f, Font2D& font, int32_t y, const std::string& text) {
        SCOPED_TRACE(text);
        expect_text(
            f,
            [&] {
                font.put_right(int16_t(x0() + 592), int16_t(y), text.c_str(), 0xFF000000, 0, 1, 2, 0, 1.0f,
                               1.0f);
            },
            GT_BLACK);
    }
    void expect_centre(const Capture& f, Font2D& font, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                       const std::string& text, uint32_t colour) {
        SCOPED_TRACE(text);
        expect_text(
            f,
            [&] {
                font.put_centre(int16_t(x1), int16_t(y1), int16_t(x2), int16_t(y2), text.c_str(),
                                font_colour(colour), 0, 1, 2, 0, 1.0f, 1.0f);
            },
            colour);
    }
    // A status text: its pixels in its colour, none in the other status colour (short texts light
    // too few full pixels for the text check).
    void expect_status(const Capture& f, int32_t y1, int32_t y2, const std::string& text, uint32_t colour) {
        SCOPED_TRACE(text);
        const int32_t x = x0();
        const uint32_t other = colour == GT_CYAN ? GT_WHITE : GT_CYAN;
        EXPECT_GT(count_colour(f, x + 519, y1, x + 592, y2, colour), 3);
        EXPECT_EQ(count_colour(f, x + 519, y1, x + 592, y2, other), 0);
        if (text.size() > 3) expect_centre(f, font_verdana_10_bold, x + 519, y1, x + 592, y2, text, colour);
    }
    // A text of the thin font, black on the light info bar: where the text alone is dark, the
    // frame is dark too.
    void expect_thin(const Capture& f, const std::function<void()>& draw_text) {
        render(
            [&](uint8_t layer) {
                if (layer == 4) draw_text();
            },
            0xFFFFFFFF);
        const Capture alone = capture(f.x1, f.y1, f.x1 + f.width - 1, f.y1 + f.height - 1);
        int32_t checked = 0, wrong = 0;
        for (int32_t y = f.y1; y < f.y1 + f.height; ++y)
            for (int32_t x = f.x1; x < f.x1 + f.width; ++x) {
                if (!near(alone.at(x, y), 0x000000, 0x50)) continue;
                ++checked;
                if (!near(f.at(x, y), 0x000000, 0x70)) ++wrong;
            }
        EXPECT_GT(checked, 5);
        EXPECT_EQ(wrong, 0) << "of " << checked;
    }
    // How many pixels of a colour a rectangle of the frame holds.
    static int32_t count_colour(const Capture& f, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                                uint32_t colour) {
        int32_t n = 0;
        for (int32_t y = y1; y <= y2; ++y)
            for (int32_t x = x1; x <= x2; ++x)
                n += near(f.at(x, y), colour, 8) ? 1 : 0;
        return n;
    }
    static void set_tuning(const char* key, const char* value) {
        GamePlayKey* k = game_play_res.get_section("REPOGOAL")->get_key(key);
        ASSERT_NE(k, nullptr) << key;
        std::strcpy(k->value, value);
    }
};
} // namespace

// The months since the start and the score graph's range per period, one table.
TEST_F(GoalTab, MonthsElapsedAndPeriodRanges) {
    struct Case {
        const char* name;
        Date start;
        int32_t year, month;
        int16_t months;
        int16_t period;
        int32_t first, last;
    };
    const Case cases[] = {
        {"first month", {2002, 1, 1}, 2002, 1, 0, 2, 119, 119},
        {"December of a January start", {2002, 1, 1}, 2002, 12, 11, 2, 108, 119},
        {"the next January", {2002, 1, 1}, 2003, 1, 12, 4, 107, 119},
        {"this year in January of a later year", {2002, 1, 1}, 2003, 1, 12, 2, 119, 119},
        {"last year in the second year", {2002, 3, 1}, 2003, 5, 14, 3, 105, 114},
        {"last year in a later year", {2002, 3, 1}, 2005, 5, 38, 3, 103, 114},
        {"last year in the first year", {2002, 3, 1}, 2002, 6, 3, 3, 0, 0},
        {"the cap at 119", {2002, 1, 1}, 2020, 1, 119, 4, 0, 119},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        set_dates(c.start, {c.year, c.month, 1}, {2030, 1, 1});
        g.update();
        EXPECT_EQ(g.months_elapsed, c.months);
        g.period = c.period;
        int32_t first = -1, last = -1;
        g.get_period_range(&first, &last);
        EXPECT_EQ(std::vector<int32_t>({first, last}), std::vector<int32_t>({c.first, c.last}));
    }
}

// The five parts with their formulas, the scores right-aligned and the total, with the operators
// "X" and "/" and a fractional star-chef factor whose operator divides.
TEST_F(GoalTab, ScorePageFormulasAndScores) {
    set_tuning("STARCHE_", "/");
    set_tuning("STARCHEF", "2.5");
    Game::load_goal_tuning();
    for (int32_t i = 1; i <= 5; ++i)
        player_firm[i]->firm_rating_history[EndCond::THIS_MONTH] = 60; // 3 stars' worth
    Group* company = group_array.get(1);
    company->account = GroupFinanceAccount{};
    company->account.last_month[0] = 50000;
    company->account.last_month[4] = 20000;
    open_page(RepoGoal::PAGE_SCORE);
    draw();
    const Capture f = frame();
    const int32_t x = x0(), y = y0();
    const std::string rating = misc.format_float(3.0, 1);
    expect_left(f, font_verdana_10_bold, x + 276, y + 107, "(" + rating + " X 100)", GT_BLACK);
    expect_right(f, font_verdana_10_bold, y + 107, misc.format_float(300.0, 1));
    const std::string revenue = misc.format_float(50000.0, 2), per_revenue = misc.format_number(100, 2);
    expect_left(f, font_verdana_10_bold, x + 206, y + 131, "(" + revenue + " / " + per_revenue + ")",
                GT_BLACK);
    expect_right(f, font_verdana_10_bold, y + 131, "500");
    const std::string profit = misc.format_float(30000.0, 2), per_profit = misc.format_number(50, 2);
    expect_left(f, font_verdana_10_bold, x + 194, y + 155, "(" + profit + " / " + per_profit + ")", GT_BLACK);
    expect_right(f, font_verdana_10_bold, y + 155, "600");
    expect_right(f, font_verdana_10_bold, y + 179, "0");
    expect_left(f, font_verdana_10_bold, x + 228, y + 203, "(0 / 2.5)", GT_BLACK);
    expect_right(f, font_verdana_12_bold, y + 348, "1,400");
    expect_left(f, font_verdana_12_bold, x + 72, y + 74, t_basic.report_85(), GT_BLACK);
    expect_centre(f, font_verdana_10_bold, x + 80, y + 224, x + 264, y + 240, t_basic.report_46(), GT_BLACK);
    const std::string headline = std::string(t_winlos.winlosin_3()) + " 5";
    expect_centre(f, font_verdana_10_bold, x + 475, y + 80, x + 595, y + 100, headline, GT_BLACK);
    // The tabs: the score tab down, the goal tab up.
    EXPECT_EQ(f.at(x + 184 + 30, y + 24 + 30), GT_TAB_DOWN);
    EXPECT_EQ(f.at(x + 232 + 30, y + 24 + 30), GT_TAB_UP);
}

// The score graph over the period: a line over a known history, none when the history is flat
// or the period spans one month.
TEST_F(GoalTab, ScoreGraphInPixels) {
    struct Case {
        const char* name;
        float rising; // each month's score step over the last 24 months
        int16_t period;
        Date today;
        bool line;
    };
    const Case cases[] = {
        {"since the start", 25.5f, 4, {2004, 1, 1}, true},
        {"all negative, scaled up to 0", -40.0f, 4, {2004, 1, 1}, true},
        {"flat", 0.0f, 4, {2004, 1, 1}, false},
        {"this year in January", 25.5f, 2, {2004, 1, 1}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int32_t i = 0; i < Game::GOAL_HISTORY_MONTHS; ++i)
            cur_game.goal_history[i] = i >= 96 ? c.rising * float(i - 95) : 0.0f;
        set_dates({2002, 1, 1}, c.today, {2030, 1, 1});
        g.period = c.period;
        open_page(RepoGoal::PAGE_SCORE);
        draw();
        const Capture f = frame();
        const int32_t x = x0(), y = y0();
        EXPECT_EQ(f.at(x + 82, y + 250), GT_GRAPH_BOX);
        const int32_t lit = count_colour(f, x + 85, y + 253, x + 253, y + 357, GT_WHITE);
        if (c.line)
            EXPECT_GT(lit, 40);
        else
            EXPECT_EQ(lit, 0);
        report_panel.close();
    }
}

// One goal per row check: target, current value, place line, description and status.
TEST_F(GoalTab, GoalRowsPerKind) {
    Group* company = group_array.get(1);
    struct Case {
        const char* kind;
        float target;
        int16_t restaurant;
        std::string target_text, current_text; // empty: nothing drawn there
        int place;                             // 0 none, 1 the company's line, 2 the restaurant's name
        bool met;
        bool two_lines;
    };
    const std::string percent = misc.format_number(80, 3), zero_percent = misc.format_number(0, 3);
    const std::string money = misc.format_number(20, 2);
    const Case cases[] = {
        {"Number of Restaurants", 12, 0, "12", "5", 1, false, false},
        {"Average Satisfaction", 80, 0, percent, zero_percent, 1, false, false},
        {"Food Rating", 2.5f, bistro_name, misc.format_float(2.5, 1), "", 2, false, false},
        {"Average Spending per Customer", 20, 0, money, "", 1, false, false},
        {"Number of Complaints", 5, 0, "5", "0", 1, true, false},
        {"Operating Profit Margin", 80, 0, percent, "", 1, false, true},
        {"Corvin's Star Chef Ranking", 10, 0, "10", "0", 0, false, false},
        {"Cooking Competition", 2, 0, t_basic.report_144(), t_basic.report_147(), 0, false, false},
        {"Cooking Competition", 5, 0, "", t_basic.report_147(), 0, false, false},
        {"Custom Condition", 1, bistro_name, t_basic.report_157(), t_basic.report_157(), 2, false, false},
        {"Custom Condition", 1, 0, t_basic.report_157(), t_basic.report_157(), 0, false, false},
    };
    (void)company;
    const int32_t x = x0(), top = y0() + 136;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + std::to_string(c.target));
        cur_game.end_conds[0].clear();
        const EndCond& goal = add_goal(0, c.kind, c.target, c.restaurant);
        open_page(RepoGoal::PAGE_GOAL);
        draw();
        const Capture f = frame();
        const int32_t target_pixels = count_colour(f, x + 290, top + 1, x + 388, top + 30, GT_WHITE);
        if (c.target_text.empty())
            EXPECT_EQ(target_pixels, 0);
        else
            expect_centre(f, font_verdana_10_bold, x + 288, top, x + 390, top + 32, c.target_text, GT_WHITE);
        const std::string shown_value = c.current_text.empty() ? std::string() : c.current_text;
        if (!shown_value.empty())
            expect_centre(f, font_verdana_10_bold, x + 390, top, x + 519, top + 32, shown_value, GT_WHITE);
        const std::string description = goal.format_value(EndCond::THIS_MONTH);
        if (c.place == 0) {
            expect_left(f, font_verdana_10_bold, x + 88, top + 10, description, GT_WHITE, x + 280);
        } else {
            const std::string place =
                c.place == 1 ? std::string(t_basic.report_158()) : std::string("Corner Bistro:");
            expect_left(f, font_verdana_10_bold, x + 88, top + 2, place, GT_WHITE);
            expect_left(f, font_verdana_10_bold, x + 88, top + 16, description, GT_WHITE, x + 280);
        }
        const uint32_t colour = c.met ? GT_CYAN : GT_WHITE;
        const std::string status = c.met ? t_basic.report_167() : t_basic.report_168();
        if (c.two_lines) {
            expect_status(f, top + 2, top + 12, status, colour);
            expect_status(f, top + 16, top + 26, t_basic.report_170(int16_t(c.met ? 2 : 1)), colour);
        } else {
            expect_status(f, top, top + 32, status, colour);
        }
        report_panel.close();
    }
}

// Lists of 0, 1 and 3 goals: the rows drawn (empty ones filled to two), the count lines (black
// on the light face) and the scroll range.
TEST_F(GoalTab, ListsOfNoneOneAndThreeGoals) {
    add_goal(0, "Number of Restaurants", 3);
    for (float t : {10.0f, 20.0f, 90.0f})
        add_goal(1, "Number of Restaurants", t);
    open_page(RepoGoal::PAGE_GOAL);
    g.disp(1); // the goal page's scroll ranges come with the update and the goal tab
    g.update();
    draw();
    const Capture f = frame();
    const int32_t x = x0(), y = y0();
    // List 0: one goal and one empty row; list 1: the first two of three.
    for (int32_t row = 0; row < 2; ++row) {
        EXPECT_EQ(f.at(x + 560, y + 136 + 32 * row + 30), row == 0 ? GT_ROW_DARK : GT_ROW_LIGHT) << row;
        EXPECT_EQ(f.at(x + 560, y + 240 + 32 * row + 30), row == 0 ? GT_ROW_DARK : GT_ROW_LIGHT) << row;
    }
    expect_left(f, font_verdana_10_bold, x + 224, y + 102, t_basic.report_93(1, 1), GT_BLACK);
    // (The second list's count line runs under its head bar, drawn over its descenders: only
    // the first list's line is compared pixel for pixel.)
    EXPECT_EQ(g.list_bars[0].maximum, 0);
    EXPECT_EQ(g.list_bars[1].maximum, 2);
    EXPECT_EQ(g.list_bars[1].set_position(5), 1) << "the first goal shown runs from 0 to 1";
    draw();
    const Capture scrolled = frame();
    EXPECT_EQ(scrolled.at(x + 560, y + 240 + 30), GT_ROW_LIGHT) << "goal 1 on the first row";
    expect_centre(scrolled, font_verdana_10_bold, x + 288, y + 272, x + 390, y + 304, "90", GT_WHITE);
    // No goals at all: the heads, "REPORT" 93 with 0 and 0, two empty rows.
    cur_game.end_conds[0].clear();
    cur_game.end_conds[1].clear();
    g.update();
    draw();
    const Capture empty = frame();
    EXPECT_EQ(empty.at(x + 560, y + 136 + 30), GT_ROW_DARK);
    EXPECT_EQ(empty.at(x + 560, y + 168 + 30), GT_ROW_LIGHT);
    expect_left(empty, font_verdana_10_bold, x + 224, y + 102, t_basic.report_93(0, 0), GT_BLACK);
    EXPECT_EQ(g.list_bars[1].maximum, 0);
}

// The month projection of Monthly Revenue from the month so far spread over its days, met by the
// projection; February projects 28 days also in a leap year.
TEST_F(GoalTab, MonthlyRevenueProjectsTheMonthFromItsDays) {
    struct Case {
        Date today;
        float so_far;
        int32_t days;
        float daily;
        bool met;
    };
    const Case cases[] = {
        {{2002, 6, 10}, 10000, 30, 1000, true},
        {{2002, 6, 20}, 10000, 30, 500, false},
        {{2004, 2, 14}, 14000, 28, 1000, false},
    };
    Group* company = group_array.get(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.today.month) + "/" + std::to_string(c.today.day));
        set_dates({2002, 1, 1}, c.today, {2005, 1, 1});
        company->account.income_history[FinanceAccount::HISTORY_MONTHS - 1] = c.so_far;
        cur_game.end_conds[0].clear();
        add_goal(0, "Monthly Revenue", 30000);
        const RepoGoal::Projection p = g.project_month(0, 0);
        EXPECT_FLOAT_EQ(p.daily, c.daily);
        EXPECT_EQ(p.days, c.days);
        EXPECT_FLOAT_EQ(p.month, c.daily * float(c.days));
        EXPECT_EQ(g.goal_shows_met(0, 0), c.met);
    }
    // The rows as drawn for the last-but-one case's figures: 1,000 a day of a 30-day month.
    set_dates({2002, 1, 1}, {2002, 6, 10}, {2005, 1, 1});
    company->account.income_history[FinanceAccount::HISTORY_MONTHS - 1] = 10000;
    open_page(RepoGoal::PAGE_GOAL);
    draw();
    const Capture f = frame();
    const int32_t x = x0(), top = y0() + 136;
    expect_left(f, font_verdana_10_bold, x + 400, top + 2, std::string(misc.format_number(1000, 2)) + " X 30",
                GT_WHITE, x + 509);
    expect_left(f, font_verdana_10_bold, x + 400, top + 16, "= " + std::string(misc.format_number(30000, 2)),
                GT_WHITE, x + 509);
    expect_status(f, top + 2, top + 12, t_basic.report_167(), GT_CYAN);
    expect_status(f, top + 16, top + 26, t_basic.report_170(2), GT_CYAN);
}

// The daily profit: one day's share of the month so far, less a thirtieth of the monthly running
// costs; by the restaurant's name record, else the player's company.
TEST_F(GoalTab, DailyProfitIsOneDaysAmounts) {
    set_dates({2002, 1, 1}, {2002, 6, 10}, {2005, 1, 1});
    Firm& bistro = *player_firm[1];
    bistro.account = FinanceAccount{};
    bistro.account.this_month[0] = 3000;
    bistro.account.this_month[1] = 1000; // food, a cost of sales
    bistro.account.this_month[12] = 300;
    const float cost_of_sales = bistro.account.get_this_month_cost_of_sales();
    ASSERT_GT(cost_of_sales, 0);
    add_goal(0, "Monthly Profit", 5000, bistro_name);
    add_goal(0, "Monthly Profit", 5000, int16_t(bistro_name + 100)); // no such restaurant
    add_goal(1, "Monthly Profit", 5000);
    const float running = bistro.get_running_cost_estimate();
    EXPECT_FLOAT_EQ(g.get_daily_profit(1, 0),
                    (3000 - cost_of_sales) / 10 - (running / 30 - cost_of_sales / 10) + 30);
    EXPECT_FLOAT_EQ(g.get_daily_profit(1, 1), 0);
    GroupPlayer* company = group_array.get(1)->as_player_group();
    company->account = GroupFinanceAccount{};
    company->account.this_month[0] = 6000;
    const float group_running = company->get_running_cost_estimate();
    EXPECT_FLOAT_EQ(g.get_daily_profit(2, 0), 600 - group_running / 30);
    const RepoGoal::Projection p = g.project_month(1, 0);
    EXPECT_FLOAT_EQ(p.month, (600 - group_running / 30) * 30);
}

// The gauge cut at the elapsed share: its first column on the start day, all of it on the
// deadline and after, nothing when the deadline is the start; and the time played.
TEST_F(GoalTab, GaugeAndTimePlayedInPixels) {
    struct Case {
        const char* name;
        Date today, deadline;
        int32_t last_column; // -1: none
    };
    const Case cases[] = {
        {"start day", {2002, 1, 1}, {2002, 12, 1}, 0},
        {"deadline", {2002, 12, 1}, {2002, 12, 1}, 463},
        {"past the deadline", {2003, 3, 1}, {2002, 12, 1}, 463},
        {"half way", {2002, 1, 11}, {2002, 1, 21}, 231},
        {"deadline on the start", {2002, 3, 1}, {2002, 1, 1}, -1},
    };
    const int32_t x = x0(), y = y0();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        set_dates({2002, 1, 1}, c.today, c.deadline);
        if (c.last_column < 0) cur_game.deadline_day = cur_game.start_day;
        open_page(RepoGoal::PAGE_GOAL);
        draw();
        const Capture f = frame();
        // The gauge is drawn filtered: its columns are told from the back by not being the back.
        int32_t last = -1, shown = 0;
        for (int32_t column = 0; column <= 464; ++column)
            if (!near(f.at(x + 109 + column, y + 328), GT_GAUGE_BACK, 8)) {
                last = column;
                ++shown;
            }
        EXPECT_EQ(last, c.last_column);
        EXPECT_EQ(shown, c.last_column + 1);
        if (c.last_column > 2) {
            EXPECT_EQ(f.at(x + 109 + c.last_column / 2, y + 328), GT_GAUGE);
        }
        report_panel.close();
    }
    // Under an hour the minutes alone; from an hour on, hours and minutes.
    set_dates({2002, 1, 1}, {2002, 6, 15}, {2002, 12, 1});
    struct Played {
        int32_t seconds;
        std::string text;
    };
    for (const Played& p : {Played{59 * 60 - 10, t_basic.time_span_text(0, 58, 0, 1, 0, 1)},
                            Played{61 * 60 + 30, t_basic.time_span_text(1, 1, 0, 1, 0, 1)}}) {
        SCOPED_TRACE(p.text);
        game_time.set_real_time = int32_t(std::time(nullptr)) - p.seconds;
        game_time.field_56 = 0;
        open_page(RepoGoal::PAGE_GOAL);
        draw();
        const std::string line = t_basic.report_101(p.text.c_str());
        const Capture f = frame();
        expect_thin(f, [&] {
            font_verdana_10.put_centre(int16_t(x + 104), int16_t(y + 355), int16_t(x + 576), int16_t(y + 365),
                                       line.c_str(), 0xFF000000, 0, 1, 2, 0, 1.0f, 1.0f);
        });
    }
    // The start and deadline dates of the scenario.
    draw();
    const Capture f = frame();
    const std::string start = t_basic.date_1(1, 1, 2002), deadline = t_basic.date_1(1, 12, 2002);
    expect_thin(f, [&] {
        font_verdana_10.put(int16_t(x + 112), int16_t(y + 344), start.c_str(), 0xFF000000, -1, 0, 1, 2, 0,
                            1.0f, 1.0f);
        font_verdana_10.put_right(int16_t(x + 568), int16_t(y + 344), deadline.c_str(), 0xFF000000, 0, 1, 2,
                                  0, 1.0f, 1.0f);
    });
}

// The tabs, back and next with repeat, the period list's field and its closing, the list bars.
TEST_F(GoalTab, TabsArrowsAndThePeriodList) {
    open_page(RepoGoal::PAGE_SCORE);
    click(g.goal_tab);
    EXPECT_EQ(g.page, RepoGoal::PAGE_GOAL);
    click(g.goal_tab);
    EXPECT_EQ(g.page, RepoGoal::PAGE_GOAL) << "a second click keeps the goal page";
    g.score_tab.pressed = 1;
    g.update();
    EXPECT_EQ(g.score_tab.pressed + 2 * g.goal_tab.pressed, 2) << "the goal tab down within one tick";
    click(g.score_tab);
    EXPECT_EQ(g.page, RepoGoal::PAGE_SCORE);

    // Holding back steps the period again and again: 2, 4, 3, 2.
    Button::clock = goal_test_clock;
    goal_test_now = 1000;
    draw();
    const Button& back = g.back_button;
    const int32_t bx = (back.x1 + back.x2) / 2, by = (back.y1 + back.y2) / 2;
    press(bx, by);
    ask_tab();
    std::vector<int16_t> periods;
    for (uint32_t t : {1500u, 1600u, 1700u}) {
        goal_test_now = t;
        scripted::move(bx, by);
        ask_tab();
        periods.push_back(g.period);
    }
    EXPECT_EQ(periods, std::vector<int16_t>({4, 3, 2}));
    release(bx, by);
    ask_tab();
    EXPECT_EQ(g.period, 4) << "and the release steps once more";
    scripted::reset();
    click(g.next_button);
    EXPECT_EQ(g.period, 2);
    EXPECT_FALSE(g.period_entries[2].shown);
    EXPECT_EQ(g.period_entries[3].button.y1, y0() + 240);
    EXPECT_EQ(g.period_entries[4].button.y1, y0() + 256);

    // The list opens on a press strictly inside its field, only while it and the drop box are closed.
    struct Case {
        int32_t x, y;
        uint8_t drop_open, opens;
    };
    const Case cases[] = {{99, 232, 0, 0},  {100, 232, 0, 1}, {244, 232, 0, 1},
                          {245, 232, 0, 0}, {150, 224, 0, 0}, {150, 225, 0, 1},
                          {150, 239, 0, 1}, {150, 240, 0, 0}, {150, 232, 1, 0}};
    draw();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        g.period_list_open = 0;
        report_panel.drop_open = c.drop_open;
        press(x0() + c.x, y0() + c.y);
        g.detect(0);
        EXPECT_EQ(g.period_list_open, c.opens);
        scripted::reset();
    }
    report_panel.drop_open = 0;
    // Open, it lies over the panels; a press inside its area beside the rows keeps it open.
    g.period_list_open = 1;
    draw();
    EXPECT_EQ(frame().at(x0() + 96, y0() + 241), GT_PERIOD_ROW);
    press(x0() + 255, y0() + 290);
    EXPECT_EQ(g.detect(0), 0);
    EXPECT_EQ(g.period_list_open, 1);
    scripted::reset();
    // It stays open across closing and reopening.
    report_panel.close();
    open_page(RepoGoal::PAGE_SCORE);
    EXPECT_EQ(g.period_list_open, 1);
    // A choice makes that period current and closes the list; a press outside only closes.
    click(g.period_entries[4].button);
    EXPECT_EQ(g.period, 4);
    EXPECT_EQ(g.period_list_open, 0);
    g.period_list_open = 1;
    draw();
    press(x0() + 400, y0() + 300);
    EXPECT_EQ(g.detect(0), 1);
    EXPECT_EQ(g.period_list_open, 0);
    EXPECT_EQ(g.period, 4);
}

// The update holds the texture for 10 s after a close; the panel hides its input and drawing
// while a tutorial runs with the option menu open; the layer-2 pass draws the tabs alone.
TEST_F(GoalTab, TextureTutorialGateAndLayerTwo) {
    sys.frame_time_ms = 5000;
    open_page(RepoGoal::PAGE_GOAL);
    ASSERT_NE(g.texture.get(0), nullptr);
    g.close();
    sys.frame_time_ms = 15000;
    g.update();
    EXPECT_NE(g.texture.get(0), nullptr);
    sys.frame_time_ms = 15001;
    g.update();
    EXPECT_EQ(g.texture.get(0), nullptr);
    open_page(RepoGoal::PAGE_GOAL);
    EXPECT_NE(g.texture.get(0), nullptr) << "reopening takes it again";

    render([&](uint8_t layer) {
        if (layer == 2) g.disp(2);
    });
    const Capture f = frame();
    const int32_t x = x0(), y = y0();
    EXPECT_EQ(f.at(x + 232 + 30, y + 54), GT_TAB_DOWN);
    EXPECT_EQ(f.at(x + 560, y + 136 + 30), GT_BLACK) << "no goal row in layer 2";

    tutorial_state.tutorial_number = 3;
    option_menu.created = option_menu.visible = 1;
    EXPECT_EQ(g.disp(1), 0);
    press((g.score_tab.x1 + g.score_tab.x2) / 2, (g.score_tab.y1 + g.score_tab.y2) / 2);
    EXPECT_EQ(g.detect(0), 0);
    EXPECT_EQ(g.page, RepoGoal::PAGE_GOAL);
    option_menu.created = option_menu.visible = 0;
}

// F1 opens the report centre on the goal page and closes it again; in campaign 1's second
// scenario F2 opens this tab whatever tab was remembered.
TEST_F(GoalTab, F1AndF2OpenTheGoalTab) {
    constexpr int32_t F1 = 0x3B, F2 = 0x3C;
    g.page = RepoGoal::PAGE_SCORE;
    for (uint8_t shown : {1, 0}) {
        scripted::key_down(F1);
        city_view.process();
        scripted::key_up(F1);
        EXPECT_EQ(report_panel.visible, shown);
        EXPECT_EQ(g.visible, shown);
        EXPECT_EQ(g.page, RepoGoal::PAGE_GOAL);
        scripted::reset();
    }
    cur_game.campaign_id = 1;
    cur_game.scenario_id = 2;
    for (int16_t remembered : {ReportIn::TAB_MANAGE, ReportIn::TAB_LIST}) {
        report_panel.current_tab = remembered;
        scripted::key_down(F2);
        city_view.process();
        scripted::key_up(F2);
        EXPECT_EQ(report_panel.current_tab, ReportIn::TAB_GOAL) << remembered;
        EXPECT_EQ(g.visible, 1) << remembered;
        report_panel.close();
        scripted::reset();
    }
}

TEST_F(GoalTab, TheSampleDataHoldsEverythingTheTabLooksUp) {
    for (const char* name :
         {"back_u",   "back_d",   "back_o",  "next_u",   "next_d",  "next_o",  "scoreU",  "scoreD",
          "scoreO",   "goalU",    "goalD",   "goalO",    "periodU", "periodD", "periodO", "restName",
          "scoreLst", "scoreGra", "scoreTo", "goalHead", "guageBk", "guage",   "infoBar", "goalDa",
          "goalLi",   "sbvtop",   "sbvcen",  "sbvbot",   "sbvtop_u"})
        EXPECT_NE(report_goal_res.find(name), nullptr) << name;
    for (const char* key : {"ReScore", "ReGoal", "TimeBar", "LstPeri", "NxtPeri"})
        EXPECT_NE(help.find_entry(key), nullptr) << key;
    for (const char* text : {t_basic.report_85(), t_basic.report_92(), t_basic.report_100(""),
                             t_basic.report_141(), t_basic.report_158(), t_basic.report_171(1, 2)})
        EXPECT_EQ(std::string(text).find("Report line"), std::string::npos) << text;
    ASSERT_GE(bistro_name, 1);
}
