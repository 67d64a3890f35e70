// The report tab over the test world: its layout, the income statement's figures per source and
// period, what the income page and the period list draw in pixels, the page buttons, back and
// next, the period list and the check boxes under scripted input, and the per-tick update.
#include "ReportWorld.h"
#include "core/DateInfo.h"
#include "core/Misc.h"
#include "firm/FinanceAccount.h"
#include "game/Help.h"
#include "screens/report/IncomeStatement.h"
#include "tables/T_BASIC.h"
#include "tables/T_HELP.h"
#include "ui/Font2D.h"

#include <string>
#include <vector>

namespace {
// Colours of the sample set's pieces (0xRRGGBB).
constexpr uint32_t PAGE_BUTTON_UP = 0x4A6FA5, PAGE_BUTTON_DOWN = 0x203A66, PERIOD_LABEL = 0xF4F4F4,
                   PERIOD_ROW = 0x3A5A8A;
constexpr uint32_t PERIOD_STEP = 0x3C8C3C, STRIPE_LIGHT = 0xC8D4E8, STRIPE_DARK = 0x304870,
                   STRIPE_NET = 0xE8D890;

class ReportTab : public ReportWorld {
protected:
    RepoRepo& r = report_report_panel;

    void SetUp() override {
        ReportWorld::SetUp();
        report_report_res.load("REPOREPO");
        game_time.start_day_no = date_info.date_to_day(2002, 3, 1);
        game_time.start_year = 2002;
        ASSERT_EQ(r.create(-1, -1, 0, 0, 0, 1, 0), 1);
    }
    void TearDown() override {
        r.close();
        r.destroy();
        r.period = r.other_period = 0;
        r.graph_period = 4;
        r.period_list_open = 0;
        report_report_res.free();
        ReportWorld::TearDown();
    }

    // The report tab opened as the report centre opens it, on a page and period.
    void open_page(int16_t page, int16_t period) {
        r.page = page;
        r.period = period;
        open_on(ReportIn::TAB_REPORT);
        r.update();
    }
    // One frame: the frame and the tab in their layers, then the tab's overlay pass.
    void draw() {
        render([&](uint8_t layer) {
            report_panel.disp(layer);
            r.disp(layer);
            if (layer == 4)
                for (uint8_t late : {uint8_t(1), uint8_t(2), uint8_t(4)})
                    r.draw_overlay(late);
        });
    }
    static void press(int32_t x, int32_t y) { scripted::mouse(EVENT_LEFT_PRESS, x, y); }
    static void release(int32_t x, int32_t y) { scripted::mouse(EVENT_LEFT_RELEASE, x, y); }
    // The input chain as the city view runs it: the tab, then the frame.
    int32_t ask_tab() { return r.detect(0) || report_panel.detect(0); }
    void click_at(int32_t x, int32_t y) {
        draw();
        press(x, y);
        ask_tab();
        release(x, y);
        ask_tab();
        scripted::reset();
    }
    void click(const Button& b) { click_at((b.x1 + b.x2) / 2, (b.y1 + b.y2) / 2); }
    // The figure text of a row as the page draws it, right-aligned at x0 + 552.
    int32_t expect_figure(const Capture& f, int32_t y, const char* text, uint32_t colour, bool big = false) {
        const std::string copy = text;
        SCOPED_TRACE(copy + " at " + std::to_string(y - y0()));
        return expect_text(
            f,
            [&] {
                (big ? font_verdana_12_bold : font_verdana_10_bold)
                    .put_right(int16_t(x0() + 552), int16_t(y), copy.c_str(), 0xFF000000 | colour, 0, 1, 2, 0,
                               1.0f, 1.0f);
            },
            colour);
    }
};

// Every restaurant, chain and company account filled so that each line of each period differs:
// this month 100 + k, this year 1000 + 10k, last month 200 + k, last year 2000 + k, and every
// month of the history k + 1.
template <class Account> void fill(Account& a) {
    a = Account{};
    for (int32_t k = 0; k < 13; ++k) {
        a.this_month[k] = 100.0f + float(k);
        a.this_year[k] = 1000.0f + 10.0f * float(k);
        a.last_month[k] = 200.0f + float(k);
        a.last_year[k] = 2000.0f + float(k);
        for (int32_t m = 0; m < 120; ++m)
            a.line_history[k][m] = float(k + 1);
    }
}
} // namespace

TEST_F(ReportTab, LayoutReadsBackFromTheWidgets) {
    const int32_t x = x0(), y = y0();
    for (int32_t p = 0; p < RepoRepo::PAGE_COUNT; ++p) {
        const Button& b = r.page_buttons[p];
        EXPECT_EQ(std::vector<int32_t>({b.x1, b.y1, b.hold_mode}),
                  std::vector<int32_t>({x + 184 + 40 * p, y + 24, 0}));
    }
    EXPECT_STREQ(r.page_buttons[2].states[0].name, "incomeU") << "statistics shows the picture named so";
    EXPECT_STREQ(r.page_buttons[4].help_key, "ReGraph");
    EXPECT_EQ(std::vector<int32_t>({r.back_button.x1, r.back_button.y1, r.back_button.hold_mode}),
              std::vector<int32_t>({x + 344, y + 88, 1}));
    EXPECT_EQ(std::vector<int32_t>({r.next_button.x1, r.next_button.y1}),
              std::vector<int32_t>({x + 512, y + 88}));
    for (int32_t i = 1; i <= 12; ++i) {
        const Button& box = r.check_boxes[i];
        EXPECT_EQ(box.x1, i <= 6 ? x + 176 : x + 391) << i;
        EXPECT_EQ(box.y1, y + 280 + 16 * ((i - 1) % 6)) << i;
        EXPECT_EQ(box.pressed, i <= 3 ? 1 : 0) << i;
        EXPECT_EQ(box.help_title[0] != 0, i <= 6) << i;
    }
    const std::string name = t_help.reporepo_3();
    EXPECT_EQ(r.check_boxes[1].help_title, std::string(t_help.reporepo_1(name.c_str())));
    EXPECT_EQ(r.check_boxes[1].help_text, std::string(t_help.reporepo_2(name.c_str())));
    struct Bar {
        const RepoRepo::ListBar* list;
        int32_t x1, y1, x2, y2, lines;
    };
    for (const Bar& b :
         {Bar{&r.stat_scroll, 595, 112, 604, 336, 14}, Bar{&r.sales_scroll, 595, 136, 604, 328, 12},
          Bar{&r.complaint_scroll, 587, 136, 596, 328, 12}}) {
        const VScrollBar& bar = b.list->bar;
        EXPECT_EQ(
            std::vector<int32_t>({bar.x1, bar.y1, bar.x2, bar.y2, b.list->visible_lines, bar.wheel_enabled}),
            std::vector<int32_t>({x + b.x1, y + b.y1, x + b.x2, y + b.y2, b.lines, 1}));
    }
    ASSERT_NE(r.complaint_rows, nullptr);
    EXPECT_EQ(r.graph_period, 4);
}

// The statement per source and period over accounts whose every line and period differ.
TEST_F(ReportTab, IncomeFiguresPerSourceAndPeriod) {
    Group* group = group_array.get(1);
    Firm& firm = *player_firm[1];
    fill(group->account);
    fill(franchise_array.get(player_chain)->account);
    for (Firm* f : player_firm)
        if (f) fill(f->account);
    for (Firm* f : player_firm)
        if (f) f->daily_training_budget = 0, f->daily_advert_budget = 0;
    firm.daily_training_budget = 60;
    firm.daily_advert_budget = 90;
    // Lines 1 to 11 of a period whose line k holds base + step * k.
    auto expense_total = [](float base, float step) {
        float t = 0;
        for (int k = 1; k <= 11; ++k)
            t += base + step * float(k);
        return t;
    };
    struct Case {
        const char* what;
        int16_t mode, period;
        float sales, cost, expenses, l3, l10, l12;
    };
    const float last_month_e = expense_total(200, 1) - 403;
    const float year_e = expense_total(1000, 10) - expense_total(100, 1) - (2030 - 203);
    const Case cases[] = {
        {"company, last month", 0, 1, 200, 403, last_month_e, 203, 210, 212},
        {"chain, last year", 1, 3, 2000, 4003, expense_total(2000, 1) - 4003, 2003, 2010, 2012},
        {"restaurant, since the start (14 months)", 2, 4, 14, 14 * 5, 14 * (77 - 5), 14 * 4, 14 * 11,
         14 * 13},
        {"chain, this year with the month", 1, 2, 1000, 2030, expense_total(1000, 10) - 2030, 1030, 1100,
         1120},
        {"restaurant, this year without the month", 2, 2, 900, 2030 - 203, year_e, 1030, 1100 - 110,
         1120 - 112},
        {"company, this year without the month", 0, 2, 900, 2030 - 203, year_e, 1030, 1100 - 110, 1120 - 112},
        {"chain, this month", 1, 0, 100, 203, expense_total(100, 1) - 203, 103, 110, 112},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const IncomeStatement s = income_statement(group, c.mode, int16_t(player_chain), 1, c.period, 14);
        EXPECT_FLOAT_EQ(s.sales, c.sales);
        EXPECT_FLOAT_EQ(s.cost_of_sales, c.cost);
        EXPECT_FLOAT_EQ(s.expenses, c.expenses);
        EXPECT_FLOAT_EQ(s.line[LINE_WAGES], c.l3);
        EXPECT_FLOAT_EQ(s.line[LINE_WRITE_OFF], c.l10);
        EXPECT_FLOAT_EQ(s.line[LINE_OTHER_INCOME], c.l12);
        EXPECT_FLOAT_EQ(s.gross, s.sales - s.cost_of_sales);
        EXPECT_FLOAT_EQ(s.net, s.gross - s.expenses + s.line[LINE_OTHER_INCOME]);
        EXPECT_EQ(s.line[LINE_RESEARCH] != 0, c.mode == 0) << "research is the company's only";
    }
    // This month of one restaurant: the running costs of a day spread over 30.
    const IncomeStatement day = income_statement(group, 2, int16_t(player_chain), 1, 0, 14);
    EXPECT_FLOAT_EQ(day.sales, 100);
    EXPECT_FLOAT_EQ(day.cost_of_sales, 203);
    EXPECT_FLOAT_EQ(day.expenses, firm.get_running_cost_estimate() / 30.0f - 203);
    EXPECT_FLOAT_EQ(day.line[LINE_WAGES], 0) << "no wages accrued since the day's booking";
    EXPECT_FLOAT_EQ(day.line[LINE_TRAINING], 2);
    EXPECT_FLOAT_EQ(day.line[LINE_ADVERTISING], 3);
    EXPECT_FLOAT_EQ(day.line[LINE_OTHER_INCOME], 112.0f / 30.0f);
    // The company's month adds its restaurants' days and its research.
    const IncomeStatement company = income_statement(group, 0, 0, 0, 0, 14);
    EXPECT_FLOAT_EQ(company.line[LINE_TRAINING], 2);
    EXPECT_FLOAT_EQ(company.line[LINE_ADVERTISING], 3);
    EXPECT_FLOAT_EQ(company.line[LINE_RESEARCH], group->get_research_budget() / 30.0f);
    EXPECT_FLOAT_EQ(company.expenses, group->get_running_cost_estimate() / 30.0f - 203);
    // The first month has no completed month: since the start is zero everywhere.
    for (int16_t mode : {0, 1, 2}) {
        const IncomeStatement first = income_statement(group, mode, int16_t(player_chain), 1, 4, 0);
        EXPECT_EQ(first.sales, 0.0f);
        EXPECT_EQ(first.expenses, 0.0f);
        EXPECT_EQ(first.net, 0.0f);
    }
    // A chain or restaurant that no longer exists, or no company, gives zeros.
    for (const IncomeStatement& none :
         {income_statement(group, 1, 9, 1, 1, 14), income_statement(group, 2, 0, 99, 1, 14),
          income_statement(nullptr, 0, 0, 0, 1, 14)}) {
        EXPECT_EQ(none.sales, 0.0f);
        EXPECT_EQ(none.net, 0.0f);
    }
}

TEST_F(ReportTab, MoneyIsCutToWholeDollarsWithLossesInParentheses) {
    struct Case {
        float amount;
        const char* text;
    };
    for (const Case& c :
         {Case{-1234.56f, "($1,234)"}, Case{0.9f, "$0"}, Case{-0.9f, "$0"}, Case{1234567.8f, "$1,234,567"},
          Case{std::numeric_limits<float>::quiet_NaN(), "$0"}})
        EXPECT_STREQ(income_money_text(c.amount), c.text) << c.amount;
}

// (selection, game) -> the rows shown, the rows below a hidden one moving up.
TEST_F(ReportTab, ConditionalRowsAndTheirPlaces) {
    struct Case {
        const char* what;
        int16_t campaign, scenario, mode;
        std::vector<int16_t> labels;
    };
    const Case cases[] = {
        {"campaign 1, all restaurants", 1, 5, 0, {4, 5, 6, 7, 10, 11, 12, 22, 13, 14, 18, 15}},
        {"campaign 2 past scenario 4, one restaurant", 2, 5, 2, {4, 5, 6, 7, 10, 11, 21, 12, 13, 14, 18}},
        {"free play, all restaurants", 0, 0, 0, {4, 5, 6, 7, 10, 11, 21, 12, 22, 13, 14, 18}},
        {"campaign 2 scenario 4, a chain", 2, 4, 1, {4, 5, 6, 7, 10, 11, 12, 13, 14, 18}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cur_game.campaign_id = c.campaign;
        cur_game.scenario_id = c.scenario;
        IncomeRow rows[13];
        const int32_t n = income_rows(c.mode, rows);
        std::vector<int16_t> labels, ys;
        int32_t cursor = 112;
        for (int32_t i = 0; i < n; ++i) {
            labels.push_back(rows[i].label);
            ys.push_back(int16_t(cursor + rows[i].offset));
            cursor += rows[i].step;
        }
        EXPECT_EQ(labels, c.labels);
        std::vector<int16_t> expected_y = {114, 134, 156, 177};
        for (int32_t i = 4; i < n; ++i)
            expected_y.push_back(int16_t(197 + 16 * (i - 4)));
        EXPECT_EQ(ys, expected_y);
    }
}

// The income page of one restaurant for last month, as the top bar opens it, in pixels: the page
// buttons with income pushed, the stripes, the labels and figures at their rows and the net row.
TEST_F(ReportTab, TheIncomePageDrawsItsRowsAndFigures) {
    Firm& firm = *player_firm[1];
    firm.account = FinanceAccount{};
    firm.account.last_month[LINE_SALES] = 5000.9f;
    firm.account.last_month[LINE_FOOD_COST] = 1000;
    firm.account.last_month[LINE_WAGES] = 1235.46f;
    firm.account.last_month[LINE_WRITE_OFF] = 4000;
    report_panel.select_mode = ReportIn::SELECT_FIRM;
    report_panel.select_firm = 1;
    open_page(RepoRepo::PAGE_INCOME, 1);
    draw();
    const int32_t x = x0(), y = y0();
    const Capture f = capture(x, y, x + 630, y + 406);
    for (int32_t p = 0; p < RepoRepo::PAGE_COUNT; ++p)
        EXPECT_EQ(f.at(x + 184 + 40 * p + 30, y + 24 + 30), p == 3 ? PAGE_BUTTON_DOWN : PAGE_BUTTON_UP) << p;
    EXPECT_EQ(f.at(x + 300, y + 120), STRIPE_LIGHT);
    EXPECT_EQ(f.at(x + 300, y + 140), STRIPE_DARK);
    EXPECT_EQ(f.at(x + 300, y + 366), STRIPE_NET);
    EXPECT_EQ(f.at(x + 344 + 100, y + 88 + 1), PERIOD_LABEL);
    EXPECT_EQ(f.at(x + 344 + 12, y + 88 + 13), PERIOD_STEP);
    // Rows 1 to 4 and the first expense rows; campaign 1 hides the performers.
    expect_figure(f, y + 114, "$5,000", 0x000000);
    expect_figure(f, y + 134, "$1,000", 0xFFFFFF);
    expect_figure(f, y + 156, "$4,000", 0x000000);
    expect_figure(f, y + 177, "$5,235", 0x000000);
    expect_figure(f, y + 197, "$1,235", 0xFFFFFF);
    // Write-offs, the fifth expense row: no performers or research row above it.
    expect_figure(f, y + 197 + 16 * 4, "$4,000", 0xFFFFFF);
    expect_figure(f, y + 349, "($1,234)", 0x000000, true);
    expect_text(
        f,
        [&] {
            font_verdana_10_bold.put(int16_t(x + 136), int16_t(y + 114), t_basic.endmonth_4(), 0xFF000000, -1,
                                     0, 1, 2, 0, 1.0f, 1.0f);
            font_verdana_12_bold.put(int16_t(x + 72), int16_t(y + 74), t_basic.report_43(), 0xFF000000, -1, 0,
                                     1, 2, 0, 1.0f, 1.0f);
            font_verdana_10_bold.put_centre(int16_t(x + 344), int16_t(y + 88), int16_t(x + 528),
                                            int16_t(y + 104), t_basic.report_45(), 0xFF000000, 0, 1, 2, 0,
                                            1.0f, 1.0f);
        },
        0x000000);
    // A restaurant that is gone shows $0 on every row.
    report_panel.select_firm = 9;
    render([&](uint8_t layer) { r.disp(layer); });
    expect_figure(capture(x, y, x + 630, y + 406), y + 114, "$0", 0x000000);
    // Without the player's company: the title and labels, no figures.
    r.player_group = nullptr;
    render([&](uint8_t layer) { r.disp(layer); });
    const Capture bare = capture(x + 480, y + 112, x + 552, y + 127);
    int32_t plain = 0;
    for (uint32_t v : bare.rgb)
        plain += v == STRIPE_LIGHT;
    EXPECT_EQ(plain, bare.width * bare.height) << "nothing drawn where the figures stand";
}

// The open period list lists the other periods in ascending order under the label, over the
// other panels: four entries elsewhere, two on the graph page.
TEST_F(ReportTab, ThePeriodListListsTheOtherPeriods) {
    struct Case {
        int16_t page, period;
        std::vector<int16_t> listed;
    };
    const Case cases[] = {{RepoRepo::PAGE_INCOME, 2, {0, 1, 3, 4}}, {RepoRepo::PAGE_GRAPH, 3, {2, 4}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        open_page(c.page, c.period);
        r.period_list_open = 1;
        draw();
        const int32_t x = x0(), y = y0();
        const Capture f = capture(x, y, x + 630, y + 406);
        std::vector<int16_t> listed;
        for (int16_t i = 0; i < 5; ++i)
            if (r.period_entries[i].shown) {
                listed.push_back(i);
                const int32_t row = int32_t(listed.size()) - 1;
                EXPECT_EQ(r.period_entries[i].button.x1, x + 358);
                EXPECT_EQ(r.period_entries[i].button.y1, y + 104 + 16 * row);
                EXPECT_EQ(f.at(x + 358 + 2, y + 104 + 16 * row + 1), PERIOD_ROW) << i;
            }
        EXPECT_EQ(listed, c.listed);
        const int16_t first = c.listed[0];
        expect_text(
            f,
            [&] {
                const Button& b = r.period_entries[first].button;
                font_verdana_10_bold.put_centre(b.x1, b.y1, b.x2, b.y2,
                                                first == 0 ? t_basic.report_44() : t_basic.report_46(),
                                                0xFFFFFFFF, 0, 1, 2, 0, 1.0f, 1.0f);
            },
            0xFFFFFF);
        r.period_list_open = 0;
        report_panel.close();
    }
}

// Back and next on the graph page and elsewhere, read back from `period`.
TEST_F(ReportTab, BackAndNextCycleThePeriods) {
    struct Case {
        int16_t page;
        bool next;
        std::vector<int16_t> periods; // the start, then after each click
    };
    const Case cases[] = {
        {RepoRepo::PAGE_GRAPH, false, {4, 3, 2, 4}},
        {RepoRepo::PAGE_GRAPH, true, {2, 3, 4, 2}},
        {RepoRepo::PAGE_SALES, false, {4, 3, 2, 1, 0, 4}},
        {RepoRepo::PAGE_INCOME, true, {0, 1, 2, 3, 4, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.page) + (c.next ? " next" : " back"));
        open_page(c.page, c.periods[0]);
        for (size_t i = 1; i < c.periods.size(); ++i) {
            click(c.next ? r.next_button : r.back_button);
            EXPECT_EQ(r.period, c.periods[i]) << i;
            EXPECT_FALSE(r.period_entries[r.period].shown) << "the list was rebuilt without it";
        }
        report_panel.close();
    }
}

TEST_F(ReportTab, PageButtonsKeepEachSidesPeriod) {
    open_page(RepoRepo::PAGE_SALES, 1);
    click(r.page_buttons[RepoRepo::PAGE_GRAPH]);
    EXPECT_EQ(r.page, RepoRepo::PAGE_GRAPH);
    EXPECT_EQ(r.period, 4) << "the graph page starts at period 4";
    click(r.back_button);
    click(r.page_buttons[RepoRepo::PAGE_STAT]);
    EXPECT_EQ(r.page, RepoRepo::PAGE_STAT);
    EXPECT_EQ(r.period, 1);
    click(r.page_buttons[RepoRepo::PAGE_GRAPH]);
    EXPECT_EQ(r.period, 3) << "the graph page's own period";
    // Leaving through the complaints button restores the other period, then sets period 0.
    r.period_list_open = 1;
    click(r.page_buttons[RepoRepo::PAGE_COMPLAINT]);
    EXPECT_EQ(r.page, RepoRepo::PAGE_COMPLAINT);
    EXPECT_EQ(r.period, 0);
    EXPECT_EQ(r.period_list_open, 0);
    EXPECT_EQ(r.graph_period, 3);
    // The current page's button is down from the next update.
    r.update();
    for (int32_t p = 0; p < RepoRepo::PAGE_COUNT; ++p)
        EXPECT_EQ(r.page_buttons[p].pressed, p == RepoRepo::PAGE_COMPLAINT ? 1 : 0) << p;
}

TEST_F(ReportTab, PagesZeroAndFiveShowNeitherPeriodNorBackAndNext) {
    for (int16_t page : {RepoRepo::PAGE_RATING, RepoRepo::PAGE_COMPLAINT}) {
        SCOPED_TRACE(page);
        open_page(page, 0);
        draw();
        const int32_t x = x0(), y = y0();
        const Capture f = capture(x, y, x + 630, y + 406);
        EXPECT_NE(f.at(x + 344 + 12, y + 88 + 13), PERIOD_STEP);
        EXPECT_NE(f.at(x + 344 + 100, y + 88 + 1), PERIOD_LABEL);
        EXPECT_EQ(r.back_button.head.enabled + r.next_button.head.enabled, 0);
        EXPECT_EQ(r.back_button.drawn + r.next_button.drawn, 0);
        click(r.next_button);
        EXPECT_EQ(r.period, 0);
        click_at(x + 400, y + 96);
        EXPECT_EQ(r.period_list_open, 0) << "the label area opens nothing";
        report_panel.close();
    }
}

// The period list opens on a press strictly inside the label's field while it and the drop box
// are closed; a press outside the list closes it, a press on the list that hits no entry keeps it.
TEST_F(ReportTab, ThePeriodListOpensOnlyStrictlyInsideAndClosesOutside) {
    struct Case {
        int32_t x, y;
        uint8_t drop_open, opens;
    };
    const Case cases[] = {{363, 96, 0, 0},  {364, 96, 0, 1},  {508, 96, 0, 1},
                          {509, 96, 0, 0},  {400, 88, 0, 0},  {400, 89, 0, 1},
                          {400, 103, 0, 1}, {400, 104, 0, 0}, {400, 96, 1, 0}};
    open_page(RepoRepo::PAGE_INCOME, 1);
    draw();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        r.period_list_open = 0;
        report_panel.drop_open = c.drop_open;
        press(x0() + c.x, y0() + c.y);
        r.detect(0);
        EXPECT_EQ(r.period_list_open, c.opens);
        scripted::reset();
    }
    report_panel.drop_open = 0;
    r.period_list_open = 1;
    draw();
    press(x0() + 520, y0() + 160); // inside the list's area, on no entry
    EXPECT_EQ(r.detect(0), 0);
    EXPECT_EQ(r.period_list_open, 1);
    scripted::reset();
    press(x0() + 300, y0() + 300);
    EXPECT_EQ(r.detect(0), 1);
    EXPECT_EQ(r.period_list_open, 0);
    EXPECT_EQ(r.period, 1) << "a press outside only closes";
    scripted::reset();
    // A choice in the list makes that period current and closes the list.
    r.period_list_open = 1;
    click(r.period_entries[4].button);
    EXPECT_EQ(r.period, 4);
    EXPECT_EQ(r.period_list_open, 0);
    EXPECT_TRUE(r.period_entries[1].shown);
}

TEST_F(ReportTab, TheCheckBoxesToggleAndKeepTheirStateAcrossPages) {
    open_page(RepoRepo::PAGE_GRAPH, 4);
    draw();
    for (int32_t i : {1, 4, 12})
        click(r.check_boxes[i]);
    click(r.page_buttons[RepoRepo::PAGE_SALES]);
    click(r.check_boxes[2]); // not on the graph page: nothing
    click(r.page_buttons[RepoRepo::PAGE_GRAPH]);
    std::vector<int32_t> ticked;
    for (int32_t i = 1; i <= 12; ++i)
        if (r.check_boxes[i].pressed) ticked.push_back(i);
    EXPECT_EQ(ticked, std::vector<int32_t>({2, 3, 4, 12}));
}

TEST_F(ReportTab, UpdateHoldsTheTextureCountsMonthsAndFollowsTheSelection) {
    // The texture outlives a close by 10,000 ms of the frame clock.
    sys.frame_time_ms = 5000;
    open_page(RepoRepo::PAGE_RATING, 0);
    r.show();
    ASSERT_NE(r.texture.get(0), nullptr);
    r.close();
    sys.frame_time_ms = 15000;
    r.update();
    EXPECT_NE(r.texture.get(0), nullptr);
    sys.frame_time_ms = 15001;
    r.update();
    EXPECT_EQ(r.texture.get(0), nullptr);
    // Months since the March 2002 start.
    struct Months {
        int32_t year, month, elapsed;
    };
    for (const Months& m : {Months{2002, 3, 0}, Months{2002, 6, 3}, Months{2003, 3, 12}, Months{2003, 1, 10},
                            Months{2020, 1, 119}}) {
        game_time.year = m.year, game_time.month = m.month;
        r.update();
        EXPECT_EQ(r.months_elapsed, m.elapsed) << m.year << "-" << m.month;
    }
    // A change of selection makes the sales page reset its range.
    r.sales_line_count = 7;
    r.update();
    EXPECT_EQ(r.sales_line_count, 7);
    report_panel.select_mode = ReportIn::SELECT_FIRM;
    report_panel.select_firm = 2;
    r.update();
    EXPECT_EQ(r.sales_line_count, -1);
    // Showing the tab offers the choice of all restaurants.
    report_panel.set_allow_all(0);
    r.show();
    EXPECT_EQ(report_panel.allow_all, 1);
}

// F11 in the city view opens the report centre on the income page, and closes it again.
TEST_F(ReportTab, F11OpensTheIncomePageAndClosesIt) {
    constexpr int32_t F11 = 0x57;
    for (uint8_t shown : {1, 0}) {
        scripted::key_down(F11);
        city_view.process();
        scripted::key_up(F11);
        EXPECT_EQ(report_panel.visible, shown);
        EXPECT_EQ(r.visible, shown);
        EXPECT_EQ(r.page, RepoRepo::PAGE_INCOME);
    }
}

// The day step books a paid order once: the report shows its sale and its cost of sales once.
TEST_F(ReportTab, APaidOrderShowsOnceAfterTheDaysEnd) {
    Firm& firm = *player_firm[1];
    Group* group = group_array.get(1);
    firm.account = FinanceAccount{};
    group->account = GroupFinanceAccount{};
    firm.add_income(LINE_SALES, 40); // the guest's payment and the dish's ingredients
    firm.add_expense(LINE_FOOD_COST, 12);
    firm.new_day(1);
    for (int16_t mode : {0, 2}) {
        const IncomeStatement s = income_statement(group, mode, 0, 1, 0, 3);
        EXPECT_FLOAT_EQ(s.sales, 40) << mode;
        EXPECT_FLOAT_EQ(s.cost_of_sales, 12) << mode;
    }
}

TEST_F(ReportTab, TheSampleDataHoldsEverythingTheTabLooksUp) {
    const char* bitmaps[] = {"ratingU", "ratingD", "ratingO", "salesU", "salesD",   "salesO",  "incomeU",
                             "incomeD", "incomeO", "graphU",  "graphD", "graphO",   "statU",   "statD",
                             "statO",   "compU",   "compD",   "compO",  "back_u",   "back_d",  "back_o",
                             "next_u",  "next_d",  "next_o",  "check",  "checkbox", "periodU", "periodD",
                             "periodO", "period",  "sbvtop",  "sbvcen", "sbvbot",   "sbvtop_u"};
    for (const char* name : bitmaps)
        EXPECT_NE(report_report_res.find(name), nullptr) << name;
    // The rating, sales, statistics, graph and complaints pages' pieces.
    for (const char* name : {"rtrtDa", "rtrtLi", "arrow", "starW", "starH", "satisW", "satisH", "dollar",
                             "dollarH", "complain", "complaiH", "plus", "minus", "srepoTi", "srepoDa", "srepoLi",
                             "yellow", "red", "green", "purple", "orange", "darkblue", "black", "brown", "brown2",
                             "blue", "blue2", "green2", "compDa", "compLi"})
        EXPECT_NE(report_report_res.find(name), nullptr) << name;
    for (const char* base : {"inStSlt", "inStDa", "inStLi", "inStPro", "rtrtHe", "rtrtBg", "srepoTo", "srepoHe",
                             "statDa1", "statLi1", "graph", "compBg"})
        for (char piece = '0'; piece <= '8'; ++piece)
            EXPECT_NE(report_report_res.find((std::string(base) + piece).c_str()), nullptr) << base << piece;
    for (const char* key :
         {"ReResRt", "ReSales", "ReStat", "ReIncome", "ReGraph", "ReComp", "LstPeri", "NxtPeri", "RSRName",
          "RSRQual", "RSRQuan", "RSRPrice", "RSRPro", "RSRTPro"})
        EXPECT_NE(help.find_entry(key), nullptr) << key;
    for (const char* text : {t_basic.report_43(), t_basic.report_44(), t_basic.report_48()})
        EXPECT_EQ(std::string(text).find("Report line"), std::string::npos) << text;
}
