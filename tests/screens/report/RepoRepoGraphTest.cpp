// The report's graph page over the test world: every series in its colour, the five scale groups
// and when their labels show, the zero label's band, no line for a one-month period or flat
// values, and values taken as whole numbers.
#include "ReportPages.h"
#include "core/DateInfo.h"
#include "ui/Font2D.h"

#include <string>

namespace {
constexpr uint32_t SERIES_RGB[13] = {0,        0xFFFF66, 0xE00000, 0x00E000, 0xFF66FF, 0xFF8000, 0x5D18B2,
                                     0x808080, 0x603913, 0xC69C6D, 0x0000FF, 0x0099FF, 0x00FF00};

class GraphPage : public ReportPages {
protected:
    Firm* bistro = nullptr;

    void SetUp() override {
        ReportPages::SetUp();
        // June 2002, begun March 2000: since the start is entries 92 to 118.
        game_time.start_day_no = date_info.date_to_day(2000, 3, 1);
        game_time.start_year = 2000;
        bistro = player_firm[1];
        // Every series of the restaurant climbs over the months, each to its own height.
        for (int32_t m = 0; m < 120; ++m) {
            bistro->account.income_history[m] = 100.0f * float(m);
            bistro->account.expense_history[m] = 40.0f * float(m);
            bistro->satisfaction_history[m] = float(m % 100);
            bistro->customers_per_seat_history[m] = float(m) / 40.0f;
            bistro->customer_count_history[m] = int16_t(5 * m);
            bistro->firm_rating_history[m] = uint8_t(m % 90);
            bistro->food_rating_history[m] = float((m * 3) % 100);
            bistro->service_rating_history[m] = float((m * 5) % 100);
            bistro->environment_rating_history[m] = uint8_t((m * 7) % 100);
            bistro->price_rating_history[m] = uint8_t(m + 100); // past 127: read unsigned
            bistro->complaint_history[m] = uint8_t((m * 11) % 100);
        }
    }
    void open_graph(int16_t period, std::initializer_list<int32_t> ticked) {
        open_page(RepoRepo::PAGE_GRAPH, ReportIn::SELECT_FIRM, 1, period);
        for (int32_t i = 1; i <= RepoRepo::CHECK_BOX_COUNT; ++i)
            r.check_boxes[i].pressed = 0;
        for (int32_t i : ticked)
            r.check_boxes[i].pressed = 1;
    }
    // Drawn on the frame's light ground, as the report centre shows it.
    Capture draw_page() { return draw_tab(); }
    // Pixels of a colour inside the graph's rectangle.
    int32_t line_pixels(const Capture& c, uint32_t rgb) const {
        int32_t n = 0;
        for (int32_t y = y0() + 121; y <= y0() + 257; ++y)
            for (int32_t x = x0() + 169; x <= x0() + 509; ++x)
                n += near(c.at(x, y), rgb, 10);
        return n;
    }
    // Ink in the scale labels' column, left of the graph.
    int32_t label_ink(const Capture& c) const {
        int32_t n = 0;
        for (int32_t y = y0() + 115; y <= y0() + 262; ++y)
            for (int32_t x = x0() + 90; x <= x0() + 155; ++x)
                n += c.at(x, y) == 0x000000;
        return n;
    }
};
} // namespace

TEST_F(GraphPage, EachSeriesInItsColour) {
    for (int32_t n = 1; n <= RepoRepo::CHECK_BOX_COUNT; ++n) {
        SCOPED_TRACE(n);
        open_graph(PERIOD_SINCE_START, {n});
        const Capture c = draw_page();
        EXPECT_GT(line_pixels(c, SERIES_RGB[n]), 40);
        for (int32_t other : {1, 2, 10})
            if (other != n) {
                EXPECT_EQ(line_pixels(c, SERIES_RGB[other]), 0) << other;
            }
    }
    // The price rating's bytes past 127 are read unsigned: the scale's top is 219.
    open_graph(PERIOD_SINCE_START, {11});
    draw_page();
    EXPECT_EQ(r.graph_scale_top, 219);
    EXPECT_EQ(r.graph_scale_bottom, 0);
}

// The scales span all 120 months and take in 0; labels only where the ticked series share one.
TEST_F(GraphPage, ScaleGroupsAndTheirLabels) {
    struct Case {
        std::initializer_list<int32_t> ticked;
        int32_t top, bottom;
        bool labels;
    };
    const Case cases[] = {
        {{1, 2, 3}, 11900, 0, true},                         // income 100 x 119 the highest of the three
        {{4}, 99, 0, true},          {{1, 4}, 99, 0, false}, // the satisfaction's scale handled last
        {{7, 12}, 99, 0, true},      {{6, 7}, 89, 0, false},
        {{5}, 2, 0, true}, // 119 / 40 = 2.975, taken as 2
    };
    for (const Case& c : cases) {
        std::string what;
        for (int32_t n : c.ticked)
            what += std::to_string(n) + " ";
        SCOPED_TRACE(what);
        open_graph(PERIOD_SINCE_START, c.ticked);
        const Capture cap = draw_page();
        EXPECT_EQ(r.graph_scale_top, c.top);
        EXPECT_EQ(r.graph_scale_bottom, c.bottom);
        EXPECT_EQ(label_ink(cap) > 10, c.labels);
    }
    // The top label reads the scale's top.
    open_graph(PERIOD_SINCE_START, {4});
    const Capture cap = draw_page();
    expect_ink(
        cap, x0() + 100, y0() + 121, x0() + 156, y0() + 134,
        [&] {
            font_verdana_10_bold.put_right(int16_t(x0() + 154), int16_t(y0() + 121), "99", 0xFF000000, 0, 1,
                                           2, 0, 1.0f, 1.0f);
        },
        true);
}

// A loss in some months puts 0 inside the graph, and the zero label with it; with only gains
// the 0 lies on the bottom edge and has no label of its own.
TEST_F(GraphPage, TheZeroLabelOnlyInsideItsBand) {
    for (int32_t m = 0; m < 120; ++m)
        bistro->account.expense_history[m] = m < 60 ? 300.0f * float(m) : 40.0f * float(m);
    open_graph(PERIOD_SINCE_START, {1});
    Capture cap = draw_page();
    EXPECT_LT(r.graph_scale_bottom, 0);
    ASSERT_GT(r.graph_zero_y, y0() + 131);
    ASSERT_LT(r.graph_zero_y, y0() + 247);
    const int32_t zero = r.graph_zero_y;
    expect_ink(
        cap, x0() + 120, zero, x0() + 156, zero + 13,
        [&] {
            font_verdana_10_bold.put_right(int16_t(x0() + 154), int16_t(zero), "0", 0xFF000000, 0, 1, 2, 0,
                                           1.0f, 1.0f);
        },
        true);
    for (int32_t m = 0; m < 120; ++m)
        bistro->account.expense_history[m] = 40.0f * float(m);
    cap = draw_page();
    EXPECT_EQ(r.graph_scale_bottom, 0);
    EXPECT_GE(r.graph_zero_y, y0() + 247) << "the bottom edge";
}

TEST_F(GraphPage, NoLineForOneMonthOrFlatValues) {
    // Last year, in a game begun this January: one entry, no line.
    game_time.start_day_no = date_info.date_to_day(2002, 1, 1);
    game_time.start_year = 2002;
    open_graph(PERIOD_LAST_YEAR, {2});
    Capture c = draw_page();
    EXPECT_EQ(line_pixels(c, SERIES_RGB[2]), 0) << "last year before the game began";
    int32_t first = -1, last = -1;
    r.get_graph_range(&first, &last);
    EXPECT_EQ(first, last);
    // Flat: every month of a series 0.
    game_time.start_day_no = date_info.date_to_day(2000, 3, 1);
    game_time.start_year = 2000;
    for (int32_t m = 0; m < 120; ++m)
        bistro->complaint_history[m] = 0;
    open_graph(PERIOD_SINCE_START, {12});
    c = draw_page();
    EXPECT_EQ(line_pixels(c, SERIES_RGB[12]), 0);
    // With nothing selected the panel and legend stay, no line.
    open_graph(PERIOD_SINCE_START, {2});
    report_panel.select_firm = 9;
    c = draw_page();
    EXPECT_EQ(line_pixels(c, SERIES_RGB[2]), 0);
    EXPECT_TRUE(near(c.at(x0() + 163, y0() + 281 + 16 + 7), SERIES_RGB[2], 8)) << "the income legend";
}
