// The report centre's drop box over the chooser world: row numbering with and without the
// all-restaurants row, collapsing and expanding, the scroll range, the bars and cuisine marks in
// pixels, rows out of view, single and double clicks, and rows that stay within their section
// when the city's and the company's lists disagree.
#include "ChooserWorld.h"
#include "core/CallLog.h"
#include "firm/FinanceAccount.h"
#include "game/Help.h"
#include "tables/T_BASIC.h"

#include <string>
#include <vector>

namespace {
using Ints = std::vector<int32_t>;

constexpr uint32_t SALES_GREEN = 0x30C030, LOSS_RED = 0xD03030;
constexpr uint32_t ROW_DARK = 0x3A4F78, ROW_LIGHT = 0x4C6494;
constexpr uint32_t MARKS[6] = {0xE04040, 0x4060E0, 0x40C040, 0xC0C040, 0xC08040, 0x8040C0};

class DropBox : public ChooserWorld {
protected:
    ReportIn& r = report_panel;

    // The report centre open on the report tab with its drop box open.
    void open_box(uint8_t allow_all = 1) {
        r.franchise_rows_built = r.city_rows_built = 0;
        open_on(ReportIn::TAB_REPORT);
        r.set_allow_all(allow_all); // the report tab offers all restaurants; the uniform page does not
        r.drop_open = 1;
    }
    Ints headers() const {
        Ints out;
        for (int32_t k = 1; k <= r.city_section_count; ++k)
            out.push_back(r.city_sections[size_t(k)].header_row);
        return out;
    }
    // One frame of the frame and its drop box.
    void draw_box() {
        render([](uint8_t layer) {
            report_panel.disp(layer);
            report_panel.disp_drop_box(layer);
        });
    }
    static void press(int32_t x, int32_t y) { scripted::mouse(EVENT_LEFT_PRESS, x, y); }
    static void release(int32_t x, int32_t y) { scripted::mouse(EVENT_LEFT_RELEASE, x, y); }
    // A click (press and release, each offered to the frame) on the button's middle after a
    // frame that drew it.
    void click(const Button& b) {
        draw_box();
        const int32_t x = (b.x1 + b.x2) / 2, y = (b.y1 + b.y2) / 2;
        press(x, y);
        ask();
        release(x, y);
        ask();
    }
    Button& row_of(int32_t city_no, int32_t m) { return r.city_sections[size_t(city_no)].rows[size_t(m)]; }
    // Enough further restaurants of the player in NORTHBAY for a list of 30 rows.
    void fill_to_thirty_rows() {
        for (int32_t i = 0; i < 19; ++i)
            add_player_firm(NORTHBAY, ("Extra " + std::to_string(i)).c_str());
    }
};
} // namespace

// The rows from the top: the all row, the chains' header and the player's two chains, then
// each city with the player's restaurants; LAKESIDE has none and repeats NORTHBAY's header.
TEST_F(DropBox, RowNumbersWithAndWithoutTheAllRow) {
    struct Case {
        uint8_t allow_all;
        int32_t franchise_row;
        Ints city_headers;
        int32_t row_count;
    };
    for (const Case& c : {Case{1, 1, {4, 8, 8}, 11}, Case{0, 0, {3, 7, 7}, 10}}) {
        SCOPED_TRACE(int(c.allow_all));
        open_box(c.allow_all);
        EXPECT_EQ(r.franchise_row_count, 2);
        EXPECT_EQ(r.franchise_row, c.franchise_row);
        EXPECT_EQ(headers(), c.city_headers);
        EXPECT_EQ(r.row_count, c.row_count);
        EXPECT_EQ(r.city_sections[BAYTOWN].row_total, 3);
        EXPECT_EQ(r.city_sections[NORTHBAY].row_total, 2);
        EXPECT_EQ(r.city_sections[LAKESIDE].row_total, 0);
        EXPECT_EQ(r.franchise_open, 1);
        // The rows' user values are the restaurants' positions in the company, in the city's order.
        Ints positions;
        for (const Button& row : r.city_sections[BAYTOWN].rows)
            positions.push_back(int32_t(row.user_word_1));
        EXPECT_EQ(positions, Ints({1, 2, 3}));
        EXPECT_EQ(r.drop_bar.maximum, 0) << "everything fits";
        r.close();
    }
    // Without the player's chains the first city's header follows the all row.
    franchise_array.clear();
    open_box(1);
    EXPECT_EQ(r.franchise_row_count, 0);
    EXPECT_EQ(headers(), Ints({1, 5, 5}));
    EXPECT_EQ(r.row_count, 8);
}

// Collapsing a section moves the later headers up by its rows; expanding moves them back.
TEST_F(DropBox, CollapseAndExpandShiftTheLaterHeaders) {
    open_box();
    click(r.franchise_collapse_button);
    EXPECT_EQ(r.franchise_open, 0);
    EXPECT_EQ(headers(), Ints({2, 6, 6}));
    EXPECT_EQ(r.row_count, 9);
    EXPECT_EQ(r.franchise_rows[0].head.enabled, 1) << "until the next frame";
    draw_box();
    EXPECT_EQ(r.franchise_rows[0].head.enabled, 0) << "a collapsed section's rows are not clickable";
    click(r.city_sections[BAYTOWN].collapse_button);
    EXPECT_EQ(headers(), Ints({2, 3, 3}));
    EXPECT_EQ(r.row_count, 6);
    click(r.franchise_expand_button);
    EXPECT_EQ(headers(), Ints({4, 5, 5}));
    click(r.city_sections[BAYTOWN].expand_button);
    EXPECT_EQ(headers(), Ints({4, 8, 8}));
    EXPECT_EQ(r.row_count, 11);
}

// 30 rows show 18 at a time: positions 0 to 12. Rows out of view are disabled; a collapse that
// leaves 18 rows or fewer brings the bar back to 0.
TEST_F(DropBox, ThirtyRowsScrollFromZeroToTwelve) {
    fill_to_thirty_rows();
    open_box();
    ASSERT_EQ(r.row_count, 30);
    EXPECT_EQ(r.drop_bar.maximum, 13);
    EXPECT_EQ(r.drop_bar.set_position(99), 12);
    r.drop_bar.set_position(0);
    draw_box();
    // NORTHBAY's header is row 8, so its row m is list row 9 + m; rows 0 to 17 are in view.
    for (int32_t m = 0; m < 21; ++m)
        EXPECT_EQ(row_of(NORTHBAY, m).head.enabled, 9 + m <= 17 ? 1 : 0) << m;
    EXPECT_EQ(r.all_button.head.enabled, 1);
    r.drop_bar.set_position(12);
    draw_box();
    for (int32_t m = 0; m < 21; ++m)
        EXPECT_EQ(row_of(NORTHBAY, m).head.enabled, 9 + m >= 12 ? 1 : 0) << m;
    EXPECT_EQ(row_of(BAYTOWN, 0).head.enabled, 0);
    EXPECT_EQ(r.all_button.head.enabled, 0);
    EXPECT_EQ(row_of(NORTHBAY, 3).y1, y0() + 64) << "list row 12 stands at the top";

    // At position 8 NORTHBAY's header is the top row: collapsing it leaves 9 rows.
    r.drop_bar.set_position(8);
    click(r.city_sections[NORTHBAY].collapse_button);
    EXPECT_EQ(r.row_count, 9);
    EXPECT_EQ(r.drop_bar.maximum, 0);
    EXPECT_EQ(r.drop_bar.position, 0);
}

// The sales bar fills with this month's sales (2,000 a day fill it), cut from the top; the
// result bar shows a loss in red; the cuisine marks 1 to 6 stand at the row's left, none for 7.
TEST_F(DropBox, BarsAndCuisineMarksInPixels) {
    Firm& bistro = *player_firm[1];
    open_box();
    const Button& row = row_of(BAYTOWN, 0);
    struct Case {
        const char* what;
        float sales, food_cost;
        uint32_t sales_top, sales_bottom, result_top, result_bottom;
    };
    const Case cases[] = {
        {"full sales, no costs", 2000, 0, SALES_GREEN, SALES_GREEN, SALES_GREEN, SALES_GREEN},
        {"half sales", 1000, 0, ROW_DARK, SALES_GREEN, SALES_GREEN, SALES_GREEN},
        {"a loss", 0, 1000, ROW_DARK, ROW_DARK, LOSS_RED, LOSS_RED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bistro.account.this_month[LINE_SALES] = c.sales;
        bistro.account.this_month[LINE_FOOD_COST] = c.food_cost;
        bistro.account.this_month[LINE_OTHER_INCOME] = 0;
        draw_box();
        const int32_t top = row.y1;
        ASSERT_EQ(top, y0() + 64 + 16 * 5);
        const Capture f = capture(x0() + 560, top, x0() + 590, top + 15);
        EXPECT_EQ(f.at(x0() + 567, top + 4), c.sales_top);
        EXPECT_EQ(f.at(x0() + 567, top + 12), c.sales_bottom);
        EXPECT_EQ(f.at(x0() + 583, top + 4), c.result_top);
        EXPECT_EQ(f.at(x0() + 583, top + 12), c.result_bottom);
        EXPECT_EQ(f.at(x0() + 567, top + 14), ROW_DARK) << "the bars stand on the row top + 13";
    }
    for (int32_t cuisine = 1; cuisine <= 7; ++cuisine) {
        SCOPED_TRACE(cuisine);
        bistro.cuisine_class = uint8_t(cuisine);
        draw_box();
        const uint32_t at = capture(row.x1 + 3, row.y1, row.x1 + 3, row.y1).rgb[0];
        EXPECT_EQ(at, cuisine <= 6 ? MARKS[cuisine - 1] : ROW_DARK);
    }
    // The second row of a section wears the light stripe.
    EXPECT_EQ(capture(row.x1 + 128, row.y1 + 16 + 8, row.x1 + 128, row.y1 + 16 + 8).rgb[0], ROW_LIGHT);
}

// A single click marks a row and clears every other mark; a double click makes it the selection,
// closes the box and rebuilds the report's sales rows.
TEST_F(DropBox, ClicksMarkAndDoubleClicksSelect) {
    open_box();
    r.select_mode = ReportIn::SELECT_ALL;
    r.all_button.pressed = 1;
    r.franchise_rows[0].pressed = 1;
    row_of(NORTHBAY, 1).pressed = 1;
    Button& diner = row_of(BAYTOWN, 1);
    click(diner);
    EXPECT_EQ(diner.pressed, 1);
    EXPECT_EQ(r.all_button.pressed + r.franchise_rows[0].pressed + row_of(NORTHBAY, 1).pressed, 0);
    EXPECT_EQ(r.select_mode, ReportIn::SELECT_ALL) << "a single click only marks";
    EXPECT_EQ(r.drop_open, 1);

    report_report_panel.sales_line_count = 7; // any count: a rebuild resets it
    const int32_t x = (diner.x1 + diner.x2) / 2, y = (diner.y1 + diner.y2) / 2;
    press(x, y);
    EXPECT_EQ(ask(), 1);
    EXPECT_EQ(r.select_mode, ReportIn::SELECT_FIRM);
    EXPECT_EQ(r.select_firm, 2) << "Bay Diner is the company's second restaurant";
    EXPECT_EQ(r.select_city, BAYTOWN);
    EXPECT_EQ(r.drop_open, 0);
    EXPECT_EQ(diner.pressed, 0);
    EXPECT_EQ(report_report_panel.sales_line_count, -1) << "the sales rows are rebuilt";
    release(x, y);
    ask();

    // The player's second chain is the chain array's third entry.
    r.drop_open = 1;
    report_report_panel.sales_line_count = 7;
    Button& chain = r.franchise_rows[1];
    click(chain);
    EXPECT_EQ(chain.pressed, 1);
    press((chain.x1 + chain.x2) / 2, (chain.y1 + chain.y2) / 2);
    ask();
    EXPECT_EQ(r.select_mode, ReportIn::SELECT_FRANCHISE);
    EXPECT_EQ(r.select_franchise, second_chain);
    EXPECT_EQ(r.drop_open, 0);
    EXPECT_EQ(report_report_panel.sales_line_count, -1) << "the sales rows are rebuilt";
}

// The city's list and the company's list disagree (a restaurant listed by the company under a
// city that does not list it, and one the city lists that the company no longer holds): the
// rows are counted and filled by one walk of the city's list and never run past their section.
TEST_F(DropBox, DisagreeingListsBuildBoundedRows) {
    Firm& unlisted = *extra.emplace_back(std::make_unique<Firm>());
    std::strcpy(unlisted.name, "Ghost Cafe");
    unlisted.city_recno = BAYTOWN;
    unlisted.group_recno = 1;
    enter_test_firm(unlisted);
    group_array.get(1)->add_firm(unlisted.recno); // not in BAYTOWN's list
    Group* company = group_array.get(1);
    company->del_firm(1); // "Corner Bistro" stays in BAYTOWN's list
    open_box();
    const CitySection& bay = r.city_sections[BAYTOWN];
    ASSERT_EQ(bay.rows.size(), 3u);
    EXPECT_EQ(bay.row_total, 3);
    Ints positions;
    for (const Button& row : bay.rows)
        positions.push_back(int32_t(row.user_word_1));
    EXPECT_EQ(positions, Ints({0, 1, 2})) << "the sold restaurant has no position";
    draw_box(); // a row without a restaurant of the company draws no bar and does not fail
    r.update();
    EXPECT_EQ(r.city_rows_built, 1) << "the counts still agree";
}

// The drop box's names are in the sample data: bitmaps, texts and help keys.
TEST_F(DropBox, TheSampleDataHoldsEverythingTheDropBoxLooksUp) {
    for (const char* name : {"dropBox0", "dropBox1", "dropBox2", "dropBox3", "dropBox4", "dropBox5", "dropBox6",
                             "dropBox7", "dropBox8", "listbDa", "listbLi", "listbD", "listbO", "expU", "expD",
                             "expO", "closU", "closD", "closO", "cityname", "SBAR_P", "SBAR_M"})
        EXPECT_NE(report_panel_res.find(name), nullptr) << name;
    EXPECT_GT(std::strlen(t_basic.report_2()), 0u);
    EXPECT_EQ(std::string(t_basic.report_2()).find("Report line"), std::string::npos);
}
