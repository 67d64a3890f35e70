// The report's statistics page over the test world: the rows per mode and period with their
// averages, sums and percentages in pixels, the rating as stars or "0", a year of customers past
// the 16-bit range, an empty selection, and the scroll range per mode.
#include "ReportPages.h"
#include "core/DateInfo.h"
#include "ui/Font2D.h"

#include <string>

namespace {
constexpr uint32_t STAT_STAR = 0xFFC800, STAT_DARK = 0x304870, STAT_LIGHT = 0x46648C;

class StatPage : public ReportPages {
protected:
    void SetUp() override {
        ReportPages::SetUp();
        // June 2002, begun January 2001: last year is entries 102 to 113, twelve months.
        game_time.start_day_no = date_info.date_to_day(2001, 1, 1);
        game_time.start_year = 2001;
        Group& company = *group_array.get(1);
        Firm& bistro = *player_firm[1];
        for (int32_t m = 0; m < 120; ++m) {
            company.customer_count_history[m] = 3000;
            company.firm_count_history[m] = 5;
            company.firm_rating_history[m] = 0;
            bistro.firm_rating_history[m] = 73; // 3.5 stars
            bistro.dish_order_history[m] = int16_t(m);
            bistro.account.operating_margin_history[m] = m == 118 ? 0.25f : 0.5f;
            bistro.customers_per_seat_history[m] = 1.5f;
            bistro.average_spend_history[m] = 12.5f;
            bistro.staff_count_history[m] = int16_t(m % 2 ? 4 : 7);
        }
        Franchise& chain = *franchise_array.get(player_chain);
        chain.firm_count_history[118] = 2;
        chain.customer_count_history[118] = 450;
    }
    void open_stat(int16_t mode, int16_t index, int16_t period) {
        open_page(RepoRepo::PAGE_STAT, mode, index, period);
    }
    Capture draw_page() { return draw_tab(0xFF000000); }
    int32_t row_y(int32_t row) const { return y0() + 114 + 16 * (row - r.stat_scroll.bar.position); }
    void expect_value(const Capture& c, int32_t row, const char* text) {
        const std::string copy = text;
        SCOPED_TRACE(copy + " on row " + std::to_string(row));
        const int32_t y = row_y(row), right = x0() + 584;
        expect_ink(
            c, right - 70, y, right + 2, y + 13,
            [&] {
                font_verdana_10_bold.put_right(int16_t(right), int16_t(y), copy.c_str(), 0xFFFFFFFF, 0, 1, 2,
                                               0, 1.0f, 1.0f);
            },
            false);
    }
    void expect_label(const Capture& c, int32_t row, const char* text) {
        const std::string copy = text;
        const int32_t y = row_y(row), x = x0() + 88;
        expect_ink(
            c, x - 2, y, x + 150, y + 13,
            [&] {
                font_verdana_10_bold.put(int16_t(x), int16_t(y), copy.c_str(), 0xFFFFFFFF, -1, 0, 1, 2, 0,
                                         1.0f, 1.0f);
            },
            false);
    }
};
} // namespace

TEST_F(StatPage, RowsPerModeAndPeriod) {
    struct Value {
        int32_t row;
        const char* text;
    };
    struct Case {
        const char* what;
        int16_t mode, index, period;
        std::vector<Value> values;
    };
    const Case cases[] = {
        // Last year: 12 x 3000 customers, 36,000 past the 16-bit range; 5 restaurants.
        {"the company, last year",
         ReportIn::SELECT_ALL,
         0,
         PERIOD_LAST_YEAR,
         {{0, "5"}, {11, "36000"}, {1, "0"}}},
        {"the chain, last month",
         ReportIn::SELECT_FRANCHISE,
         int16_t(player_chain),
         PERIOD_LAST_MONTH,
         {{0, "2"}, {11, "450"}}},
        // One restaurant: no count row. Margin 0.25 -> 25%; seat turnover 1.5 -> 150%; spending
        // $12 (whole dollars); dishes of entries 102..113 summed: (102 + 113) x 6 = 1,290 ("%d"); staff
        // averaged, integer division: (6 x 4 + 6 x 7) / 12 = 5.
        {"one restaurant, last month",
         ReportIn::SELECT_FIRM,
         1,
         PERIOD_LAST_MONTH,
         {{7, "25%"}, {5, "150%"}, {3, "$12"}, {8, "118"}}},
        {"one restaurant, last year",
         ReportIn::SELECT_FIRM,
         1,
         PERIOD_LAST_YEAR,
         {{7, "50%"}, {8, "1290"}, {11, "5"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        open_stat(c.mode, c.index, c.period);
        const Capture cap = draw_page();
        for (const Value& v : c.values)
            expect_value(cap, v.row, v.text);
    }
}

TEST_F(StatPage, TheRatingRowShowsStarsOrZero) {
    open_stat(ReportIn::SELECT_FIRM, 1, PERIOD_LAST_MONTH);
    const Capture stars = draw_page();
    // 3.5 stars: the half one at x0 + 574, the whole ones left of it.
    const int32_t y = row_y(0) - 1;
    EXPECT_TRUE(near(stars.at(x0() + 574 + 2, y + 6), STAT_STAR, 8)) << "the half star";
    for (int32_t j = 1; j <= 3; ++j)
        EXPECT_TRUE(near(stars.at(x0() + 574 - 14 * j + 9, y + 6), STAT_STAR, 8)) << j;
    EXPECT_FALSE(near(stars.at(x0() + 574 - 14 * 4 + 9, y + 6), STAT_STAR, 8)) << "three whole stars only";
    open_stat(ReportIn::SELECT_ALL, 0, PERIOD_LAST_MONTH);
    const Capture none = draw_page();
    expect_value(none, 1, "0");
}

TEST_F(StatPage, StripesLabelsAndTheScrollRangePerMode) {
    struct Case {
        int16_t mode, index;
        int32_t maximum;
        bool count_row;
    };
    for (const Case& c : {Case{ReportIn::SELECT_ALL, 0, 2, true}, Case{ReportIn::SELECT_FIRM, 1, 1, false},
                          Case{ReportIn::SELECT_FRANCHISE, int16_t(player_chain), 2, true}}) {
        SCOPED_TRACE(c.mode);
        open_stat(c.mode, c.index, PERIOD_LAST_MONTH);
        EXPECT_EQ(r.stat_scroll.bar.maximum, c.maximum);
        EXPECT_EQ(r.stat_first_row(), c.count_row ? 1 : 0);
        const Capture cap = draw_page();
        EXPECT_EQ(cap.at(x0() + 300, row_y(0) + 1), STAT_DARK);
        EXPECT_EQ(cap.at(x0() + 300, row_y(1) + 1), STAT_LIGHT);
        expect_label(cap, 0, c.count_row ? t_basic.report_58() : t_basic.report_60());
    }
    // Scrolled to its end, the company's list shows the incident row last and the stripes go on.
    open_stat(ReportIn::SELECT_ALL, 0, PERIOD_LAST_MONTH);
    r.stat_scroll.bar.set_position(2);
    const int32_t top = r.stat_scroll.bar.position;
    const Capture end = draw_page();
    expect_label(end, 14, t_basic.report_70());
    EXPECT_EQ(end.at(x0() + 300, row_y(top + 13) + 1), top % 2 ? STAT_DARK : STAT_LIGHT);
}

// The company's last restaurant gone while the page shows it: zeros, no stars.
TEST_F(StatPage, AnEmptyGroupInModeTwoShowsZeros) {
    open_stat(ReportIn::SELECT_FIRM, 2, PERIOD_LAST_MONTH);
    Group* company = group_array.get(1);
    while (company->firm_count())
        company->del_firm(1);
    r.update();
    const Capture cap = draw_page();
    expect_value(cap, 0, "0");
    expect_value(cap, 3, "$0");
    expect_value(cap, 7, "0%");
    expect_value(cap, 10, "0");
}
