/*
 * Keeps the state of a six-page report panel and routes its ticks, clicks and drawing to the code
 * of the current page. init() builds the widgets, open() loads the texture and the lists, and
 * show() makes the panel visible. From then on update() refreshes what depends on the calendar and
 * the selection, detect() turns clicks into a new page or period, and disp() draws the page with
 * its buttons. draw_overlay() adds the open period list in a separate pass. The parts meet in
 * page, period and period_list_open, and the period list has to be rebuilt whenever one of the
 * first two changes what it may offer.
 */
#include "screens/report/RepoRepo.h"

#include "core/DateInfo.h"
#include "core/FixedStr.h"
#include "firm/Group.h"
#include "firm/GroupArray.h"
#include "game/GameTime.h"
#include "screens/TutorialGate.h"
#include "screens/report/PeriodSums.h"
#include "screens/report/ReportIn.h"
#include "shell/InputDevice.h"
#include "shell/Sys.h"
#include "tables/T_BASIC.h"
#include "tables/T_HELP.h"
#include "ui/BmpRes.h"
#include "ui/Font2D.h"
#include "ui/View2D.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {
constexpr uint32_t REPO_BLACK = 0xFF000000;
constexpr uint32_t REPO_WHITE = 0xFFFFFFFF;
// Highest month count update() lets through.
constexpr int32_t MONTHS_CAP = 119;

// x is counted from the report's origin. The help key does double duty: it sets the button's help
// and names its rectangle in note_button_rects().
struct ReportPageLook {
    int16_t x;
    const char *up, *down, *over, *help;
};
// The page buttons in page order; the statistics, income and graph buttons show each other's
// pictures as the data set names them.
constexpr ReportPageLook PAGES[RepoRepo::PAGE_COUNT] = {
    {184, "ratingU", "ratingD", "ratingO", "ReResRt"}, {224, "salesU", "salesD", "salesO", "ReSales"},
    {264, "incomeU", "incomeD", "incomeO", "ReStat"},  {304, "graphU", "graphD", "graphO", "ReIncome"},
    {344, "statU", "statD", "statO", "ReGraph"},       {384, "compU", "compD", "compO", "ReComp"},
};

// Null when the array has no entry 1, so update() tests the result before asking it for
// restaurants.
Group* report_tab_player_group() {
    Group* g = group_array.get(1);
    return g ? g->as_player_group() : nullptr;
}

// The name of check box i (1 to 12) for its hover help; the boxes past 6 have none.
const char* graph_check_box_name(int32_t i) {
    switch (i) {
    case 1:
        return t_help.reporepo_3();
    case 2:
        return t_help.reporepo_4();
    case 3:
        return t_help.reporepo_5();
    case 4:
        return t_help.reporepo_6();
    case 5:
        return t_help.reporepo_7();
    case 6:
        return t_help.reporepo_8();
    }
    return nullptr;
}

// The b rectangle is the bar itself, the a rectangle the area in which the mouse wheel moves it.
// The range set here only holds until the page knows its rows; build_complaints(), for one, sets
// the maximum of its own bar.
void init_report_list_bar(RepoRepo::ListBar& list, int32_t bx1, int32_t by1, int32_t bx2, int32_t by2,
                          int32_t ax1, int32_t ay1, int32_t ax2, int32_t ay2, int16_t lines) {
    VScrollBar& bar = list.bar;
    bar.init(int16_t(bx1), int16_t(by1), int16_t(bx2), int16_t(by2), 2, &RepoRepo::draw_vscroll_skin, 0, 1,
             1);
    bar.set_range(0, 1, 0);
    bar.wheel_enabled = 1;
    bar.set_wheel_area(int16_t(ax1), int16_t(ay1), int16_t(ax2), int16_t(ay2));
    list.visible_lines = lines;
}

} // namespace

RepoRepo::~RepoRepo() {
    if (created) destroy();
    // deinit() leaves this pointer null after its own delete, so the array is freed here only if
    // deinit() has not already done it.
    delete complaint_rows;
}

int32_t RepoRepo::init() {
    const int32_t x = ReportIn::origin_x(), y = ReportIn::origin_y();
    visible = 0;
    bitmap_set = &report_report_res;
    texture.release_all();
    texture.close_time = 0;
    page = PAGE_RATING;
    period = other_period = 0;
    // Has to lie between 2 and 4, the periods the graph page offers, because detect() copies it
    // into period when that page opens.
    graph_period = 4;
    // No real mode was seen yet, so the first update() resets the statistics scroll.
    seen_select_mode = -1;
    period_list_open = 0;
    has_chain_rating = 0;
    player_group = nullptr;
    sales_line_count = -1;
    auto at = [](int32_t v) { return int16_t(v); };
    BmpRes* set = bitmap_set;
    for (int32_t p = 0; p < PAGE_COUNT; ++p) {
        const ReportPageLook& look = PAGES[p];
        page_buttons[p].init(at(x + look.x), at(y + 24), set, look.up, look.down, look.over, nullptr, 0, 0, 0,
                             1, 1, 0, 0, 0);
        page_buttons[p].set_help_key(look.help);
    }
    back_button.init(at(x + 344), at(y + 88), set, "back_u", "back_d", "back_o", nullptr, 1, 0, 0, 1, 1, 0, 0,
                     0);
    next_button.init(at(x + 512), at(y + 88), set, "next_u", "next_d", "next_o", nullptr, 1, 0, 0, 1, 1, 0, 0,
                     0);
    back_button.set_help_key("LstPeri");
    next_button.set_help_key("NxtPeri");
    for (int32_t i = 1; i <= CHECK_BOX_COUNT; ++i) {
        // Two columns of six, 16 apart. Box 8 stands in the right column at x + 391, y + 280 + 16
        // * (8 - 7) = y + 296.
        const int32_t bx = i <= 6 ? x + 176 : x + 391;
        const int32_t by = y + 280 + 16 * (i <= 6 ? i - 1 : i - 7);
        Button& box = check_boxes[i];
        box.init(at(bx), at(by), set, nullptr, "check", nullptr, nullptr, 0, i <= 3 ? 1 : 0, 0, 1, 1, 0, 0,
                 0);
        box.drawn = 1;
        if (const char* name_text = graph_check_box_name(i)) {
            const FixedStr name(name_text);
            const FixedStr title(t_help.reporepo_1(static_cast<const char*>(name)));
            box.set_help_text(title, t_help.reporepo_2(static_cast<const char*>(name)));
        }
    }
    // The bar heights match the line counts at 16 a line: 336 - 112 = 224 for 14 lines, 328 - 136
    // = 192 for 12.
    init_report_list_bar(stat_scroll, x + 595, y + 112, x + 604, y + 336, x + 80, y + 112, x + 592, y + 336,
                         14);
    init_report_list_bar(sales_scroll, x + 595, y + 136, x + 604, y + 328, x + 80, y + 112, x + 592, y + 328,
                         12);
    init_report_list_bar(complaint_scroll, x + 587, y + 136, x + 596, y + 328, x + 88, y + 136, x + 600,
                         y + 328, 12);
    // An array left from an earlier init() is kept. The allocation may yield null, which is why
    // the complaints code tests the pointer before touching rows.
    if (!complaint_rows) complaint_rows = new (std::nothrow) DynArray(sizeof(void*), 30, 0);
    // Needs the page buttons created above; it gives the tutorial their places before the first
    // draw.
    note_button_rects();
    return 1;
}

int32_t RepoRepo::deinit() {
    bitmap_set = nullptr;
    texture.release_all();
    for (Button& b : page_buttons)
        b.deinit();
    back_button.deinit();
    next_button.deinit();
    for (int32_t i = 1; i <= CHECK_BOX_COUNT; ++i)
        check_boxes[i].deinit();
    for (ListBar* list : {&sales_scroll, &stat_scroll, &complaint_scroll})
        list->bar.deinit();
    free_sales_rows();
    if (complaint_rows) {
        // The array holds only pointers to blocks taken with mem_alloc, so the blocks go back
        // before it does. This call also clears the key and the used count, which makes the next
        // build start from nothing.
        free_complaint_rows();
        delete complaint_rows;
        complaint_rows = nullptr;
    }
    buttons.clear();
    return 1;
}

// ---- opening, showing, closing and the tick

void RepoRepo::open() {
    // Prepares the data without showing anything; visible stays as it is until show().
    player_group = report_tab_player_group();
    texture.take(0, "REPOREPO");
    period_list_open = 0;
    build_period_list();
    build_sales_rows();
}

void RepoRepo::show() {
    visible = 1;
    drawn = 0;
    report_panel.set_allow_all(1);
}

void RepoRepo::close() {
    // Only a visible panel reports its closing time, so closing it twice does not hand the texture
    // a later one.
    if (visible) texture.closed(sys.frame_time_ms);
    visible = 0;
    drawn = 0;
}

int32_t RepoRepo::count_months_elapsed() {
    const int32_t m = game_time.month, y = game_time.year;
    const int32_t ys = game_time.start_year;
    const int32_t ms = date_info.day_to_part(game_time.start_day_no, 'M');
    if (y == ys) return m - ms;
    // Whole years between, plus the months of this year, plus those left in the start year. From
    // October 2000 to February 2002: (2002 - 2000 - 1) * 12 + 2 + (12 - 10) = 16. A date before
    // the start gives a negative number, which update() raises to 0.
    return (y - ys - 1) * 12 + m + (12 - ms);
}

void RepoRepo::update() {
    player_group = report_tab_player_group();
    texture.update(visible != 0, sys.frame_time_ms, TEXTURE_DELAY, ScreenTextureHold::AFTER);
    if (seen_select_mode != report_panel.select_mode) {
        reset_stat_scroll();
        seen_select_mode = report_panel.select_mode;
    }
    // Bars of the pages not shown are switched off here; drawing switches them on again, as
    // draw_complaints() does for its own.
    if (page != PAGE_SALES) sales_scroll.bar.head.enabled = 0;
    if (page != PAGE_STAT) stat_scroll.bar.head.enabled = 0;
    if (page != PAGE_COMPLAINT) complaint_scroll.bar.head.enabled = 0;
    // A calendar before the start counts no month; the cap keeps every range inside a history.
    months_elapsed = int16_t(std::clamp(count_months_elapsed(), 0, MONTHS_CAP));
    const int16_t selection[3] = {report_panel.select_mode, report_panel.select_franchise,
                                  report_panel.select_firm};
    // The new selection is remembered only while the player's group has a restaurant. Without one
    // the difference stays pending, and the sales scroll range is reset on the first tick that
    // finds one.
    if (std::memcmp(selection, last_selection, sizeof selection) != 0 && player_group &&
        player_group->firm_count() >= 1) {
        sales_line_count = -1;
        std::memcpy(last_selection, selection, sizeof selection);
    }
    // Runs on whichever page is open, not just the complaints page; build_complaints() returns
    // early while its key is unchanged.
    if (visible) build_complaints();
    // The pressed look is derived from page on each tick, so exactly one button stays down
    // whatever the clicks did to them.
    for (int32_t p = 0; p < PAGE_COUNT; ++p)
        page_buttons[p].pressed = p == page ? 1 : 0;
}

// ---- input

void RepoRepo::step_period(bool forward) {
    // Both directions wrap around. The graph page cycles through 2, 3 and 4 only, so forward from
    // 4 gives 2 there and 0 elsewhere.
    if (page == PAGE_GRAPH) {
        if (forward)
            period = int16_t(period < 4 ? period + 1 : 2);
        else
            period = int16_t(period > 2 ? period - 1 : 4);
    } else {
        if (forward)
            period = int16_t(period < 4 ? period + 1 : 0);
        else
            period = int16_t(period > 0 ? period - 1 : 4);
    }
    // The list leaves out the current period, so its entries change with each step.
    build_period_list();
    build_sales_rows();
}

int32_t RepoRepo::detect(uint8_t) {
    if (!visible || tutorial_gate_closed()) return 0;
    const int32_t x = ReportIn::origin_x(), y = ReportIn::origin_y();
    // A click on the label between back and next opens the list. The rating and complaints pages
    // have no period, and an open drop-down of the report centre takes precedence.
    if (page != PAGE_RATING && page != PAGE_COMPLAINT && !report_panel.drop_open && !period_list_open &&
        input_device.get_press_count_in_area(x + 364, y + 89, x + 508, y + 103, BUTTON_LEFT) != 0) {
        period_list_open = 1;
        return 1;
    }
    for (int32_t p = 0; p < PAGE_COUNT; ++p) {
        if (!page_buttons[p].detect()) continue;
        // Leaving the graph page swaps the periods back, before the switch below can change period
        // again. With 1 on the other pages and 3 on the graph, entering stores 1 and shows 3;
        // leaving stores 3 and restores 1.
        if (page == PAGE_GRAPH && p != PAGE_GRAPH) {
            graph_period = period;
            period = other_period;
        }
        switch (p) {
        case PAGE_RATING:
            page = PAGE_RATING;
            period_list_open = 0;
            break;
        case PAGE_SALES:
        case PAGE_STAT:
        case PAGE_INCOME:
            page = int16_t(p);
            build_period_list();
            break;
        case PAGE_GRAPH:
            // Clicking the graph button while already there must not store the graph's own period
            // as that of the other pages.
            if (page != PAGE_GRAPH) {
                other_period = period;
                page = PAGE_GRAPH;
                period = graph_period;
            }
            build_period_list();
            break;
        case PAGE_COMPLAINT:
            page = PAGE_COMPLAINT;
            period_list_open = 0;
            // The earlier choice is dropped here, so a sales, statistics or income page opened
            // next starts at period 0.
            period = 0;
            build_complaints();
            break;
        }
        return 1;
    }
    if (back_button.detect(0, 0, -1, 0, 0, 1)) {
        step_period(false);
        return 1;
    }
    if (next_button.detect(0, 0, -1, 0, 0, 1)) {
        step_period(true);
        return 1;
    }
    // The area is four entries of 16 high, 104 to 168: five periods less the current one. A click
    // elsewhere closes the list and is used up, but the page, back and next buttons were asked
    // first and still work while it is open.
    if (period_list_open && input_device.get_press_count(BUTTON_LEFT) != 0 &&
        !input_device.get_press_count_in_area(x + 344, y + 104, x + 528, y + 168, BUTTON_LEFT)) {
        period_list_open = 0;
        return 1;
    }
    // The period list comes first, so a click on an entry does not reach the rows lying under it.
    if (detect_period_list() || detect_sales() || detect_stat() || detect_graph() || detect_complaints())
        return 1;
    return 0;
}

// ---- drawing

void RepoRepo::draw_page(uint8_t layer) {
    // Layer 1 takes the pictures and layer 4 the writing. Sales and graph texts rely on figures
    // left by the bitmap pass, so layer 1 has to come first within a frame.
    const bool bitmaps = layer == 1;
    if (layer != 1 && layer != 4) return;
    switch (page) {
    case PAGE_RATING:
        bitmaps ? draw_rating() : draw_rating_texts();
        break;
    case PAGE_SALES:
        bitmaps ? draw_sales() : draw_sales_texts();
        break;
    case PAGE_STAT:
        bitmaps ? draw_stat() : draw_stat_texts();
        break;
    case PAGE_INCOME:
        bitmaps ? draw_income() : draw_income_texts();
        break;
    case PAGE_GRAPH:
        bitmaps ? draw_graph() : draw_graph_texts();
        break;
    case PAGE_COMPLAINT:
        bitmaps ? draw_complaints() : draw_complaints_texts();
        break;
    }
}

int32_t RepoRepo::disp(uint8_t layer) {
    if (!visible || tutorial_gate_closed()) return 0;
    const int32_t x = ReportIn::origin_x(), y = ReportIn::origin_y();
    const bool with_period = page_has_period(page);
    draw_page(layer);
    if (layer == 1 && with_period)
        view_2d.draw_bitmap(x + 344, y + 88, "period", bitmap_set, REPO_WHITE, 0, 0, 0, -1, -1, -1, -1, 0, -1,
                            -1, 0.0f);
    if (layer == 4 && with_period)
        font_verdana_10_bold.put_centre(int16_t(x + 344), int16_t(y + 88), int16_t(x + 528), int16_t(y + 104),
                                        report_period_label(period), REPO_BLACK, 0, 1, 2, 0, 1.0f, 1.0f);
    // On a page without a period the two step buttons are disabled and marked as not drawn.
    for (Button* b : {&back_button, &next_button}) {
        b->head.enabled = with_period ? 1 : 0;
        if (with_period)
            b->disp(layer);
        else
            b->drawn = 0;
    }
    for (Button& b : page_buttons)
        b.disp(layer);
    note_button_rects();
    return 1;
}

void RepoRepo::note_button_rects() {
    buttons.clear();
    for (int32_t p = 0; p < PAGE_COUNT; ++p) {
        const Button& b = page_buttons[p];
        // A button that was not created gets no entry, so a reader of these rectangles may find a
        // key absent.
        if (b.created) buttons.set(PAGES[p].help, b.x1, b.y1, b.x2, b.y2);
    }
}

void RepoRepo::draw_overlay(uint8_t layer) {
    if (!visible || tutorial_gate_closed()) return;
    if (layer == 1) draw_period_buttons();
    if (layer == 4) draw_period_texts();
}

// ---- the period list

void RepoRepo::build_period_list() {
    for (PeriodEntry& e : period_entries) {
        // Entries move to other rows or drop out, so the old buttons are taken down before new
        // ones are made.
        if (e.button.created) e.button.deinit();
        e.row = 0;
        e.shown = 0;
    }
    const int32_t x = ReportIn::origin_x(), y = ReportIn::origin_y();
    int32_t handled = 0;
    for (int32_t i = 0; i < PERIOD_COUNT; ++i) {
        // Keeps the graph's list to the same periods 2 to 4 that step_period() cycles through.
        if (page == PAGE_GRAPH && i < 2) continue;
        if (i == period) continue; // the current period is never listed
        PeriodEntry& e = period_entries[i];
        // Entries are indexed by period, but rows are counted without gaps. With period 1 on the
        // sales page, periods 0, 2, 3 and 4 get rows 0 to 3, at y + 104, 120, 136 and 152.
        e.row = int16_t(handled++);
        e.shown = 1;
        e.button.init(int16_t(x + 358), int16_t(y + 104 + 16 * e.row), bitmap_set, "periodU", "periodD",
                      "periodO", nullptr, 1, 0, 0, 1, 1, 0, 0, 0);
    }
}

void RepoRepo::draw_period_buttons() {
    // The first index is 2 on the graph page because build_period_list() leaves entries 0 and 1
    // there without a button.
    if (period_list_open)
        disp_period_entry_buttons(period_entries, page == PAGE_GRAPH ? 2 : 0, PERIOD_COUNT - 1);
}

void RepoRepo::draw_period_texts() {
    if (period_list_open)
        disp_period_entry_labels(period_entries, page == PAGE_GRAPH ? 2 : 0, PERIOD_COUNT - 1);
}

int32_t RepoRepo::detect_period_list() {
    if (!period_list_open) return 0;
    const int32_t chosen = detect_period_entry(period_entries, page == PAGE_GRAPH ? 2 : 0, PERIOD_COUNT - 1);
    // A negative result means no entry was chosen; the list stays open and detect() goes on to the
    // page's own handlers.
    if (chosen < 0) return 0;
    period = int16_t(chosen);
    period_list_open = 0;
    // Puts the former period back into the list and takes the new one out.
    build_period_list();
    return 1;
}
