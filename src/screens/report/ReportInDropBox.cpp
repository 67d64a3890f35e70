// The report centre's drop box: the open form of the restaurant chooser. One scrolled column of
// 16-pixel rows lists all restaurants, the player's chains and, city by city, the player's
// restaurants with their sales and result bars and cuisine marks. A click marks a row, a double
// click makes it the selection. The restaurant pane builds its lists with the same sections.
#include "city/City.h"
#include "city/CityArray.h"
#include "city/CityRes.h"
#include "firm/Firm.h"
#include "firm/Franchise.h"
#include "firm/FranchiseArray.h"
#include "firm/Group.h"
#include "screens/report/RepoRepo.h"
#include "screens/report/ReportIn.h"
#include "tables/T_BASIC.h"
#include "ui/BmpRes.h"
#include "ui/Font2D.h"
#include "ui/View2D.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {
constexpr uint32_t DROP_WHITE = 0xFFFFFFFF;
constexpr uint32_t DROP_BLACK = 0xFF000000;
constexpr int32_t ROW_H = 16;
constexpr const char* CUISINE_MARK_NAMES[6] = {"_AM", "_FR", "_IT", "_GE", "_CF", "_DS"};

// Moves a button so that its top left corner stands at (x, y), `height` pixels high.
void place_button(Button& b, int32_t x, int32_t y, int32_t height) {
    // Coordinates are inclusive, so x2 - x1 is carried over unchanged and the bottom is y + height
    // - 1. Callers that only scroll pass the button's own x1, which leaves its horizontal place as
    // it was.
    const int32_t width = b.x2 - b.x1;
    b.move(int16_t(x), int16_t(y), int16_t(x + width), int16_t(y + height - 1), 0);
}

// m is the zero-based place within the section, so shades alternate from "listbDa" for row 0 to
// "listbLi" for row 1, starting afresh in each section.
void make_row(Button& b, int32_t x, int32_t y, int32_t m, BmpRes* set) {
    b.init(int16_t(x), int16_t(y), set, m % 2 ? "listbLi" : "listbDa", "listbD", "listbO", nullptr, 0, 0, 0, 1,
           1, 0, 0, 0);
}

// Both buttons are set up on the same spot. disp_header enables at most one of them, which is what
// keeps them from competing for the same click.
void make_headers(Button& expand, Button& collapse, int32_t x, int32_t y, BmpRes* set) {
    expand.init(int16_t(x), int16_t(y), set, "expU", "expD", "expO", nullptr, 1, 0, 0, 1, 1, 0, 0, 0);
    collapse.init(int16_t(x), int16_t(y), set, "closU", "closD", "closO", nullptr, 1, 0, 0, 1, 1, 0, 0, 0);
}

void put_text(int32_t x, int32_t y, const char* text, uint32_t colour, int32_t max_x = -1) {
    font_verdana_10_bold.put(int16_t(x), int16_t(y), text, colour, int16_t(max_x), 0, 1, 2, 0, 1.0f, 1.0f);
}

// The header of a section in view: its buttons moved, the "cityname" bar drawn and the button
// that applies enabled and drawn; out of view or without rows, both disabled.
void disp_header(Button& expand, Button& collapse, bool open, bool has_rows, int32_t h, int32_t p,
                 int32_t visible_rows, int32_t bar_x, int32_t top, BmpRes* set) {
    // h is the header's list row and p the scroll position, so h - p is its row on screen. The 4
    // centres the 8-pixel button in the 16-pixel row.
    const int32_t y = top + 4 + ROW_H * (h - p);
    place_button(expand, expand.x1, y, 8);
    place_button(collapse, collapse.x1, y, 8);
    const bool in_view = h - p >= 0 && h - p < visible_rows;
    // Both are switched off before the early return, so a header that scrolls out of view or has
    // no rows doesn't keep a state left from an earlier draw.
    expand.head.enabled = collapse.head.enabled = 0;
    if (!in_view || !has_rows) return;
    view_2d.draw_bitmap(bar_x, top + ROW_H * (h - p), "cityname", set, DROP_WHITE, 0, 0, 0, -1, -1, -1, -1, 0,
                        -1, -1, 0.0f);
    Button& shown = open ? collapse : expand;
    shown.head.enabled = 1;
    shown.disp(7);
}

// A row of the list at list row `r`: moved, and enabled and drawn only while in view.
bool disp_row(Button& b, int32_t r, int32_t p, int32_t visible_rows, int32_t top) {
    // With r = 5 and p = 3 the row lands 32 pixels below the top of the list. The button is moved
    // even when out of view, so its rectangle follows the scroll position.
    const int32_t y = top + ROW_H * (r - p);
    place_button(b, b.x1, y, ROW_H);
    const bool in_view = y >= top && y <= top + ROW_H * (visible_rows - 1);
    b.head.enabled = in_view ? 1 : 0;
    if (in_view) b.disp(7);
    return in_view;
}
} // namespace

// Each button is deinitialised before the vector drops it. The expanded flag and header_row keep
// their values; build_city_rows sets both again on fresh sections.
void CitySection::free() {
    for (Button& b : rows)
        b.deinit();
    rows.clear();
    expand_button.deinit();
    collapse_button.deinit();
    row_total = mine = 0;
}

// Classes count from 1 and the table from 0: class 1 gives "_AM", class 6 "_DS". Callers must test
// for null before drawing.
const char* ReportIn::cuisine_mark(int32_t cuisine_class) {
    return cuisine_class >= 1 && cuisine_class <= 6 ? CUISINE_MARK_NAMES[cuisine_class - 1] : nullptr;
}

// Group number 1 is the player's. A null city counts as 0, since the loop condition tests the
// pointer before using it.
int32_t ReportIn::count_player_firms(const City* city) {
    int32_t n = 0;
    for (int32_t i = 1; city && i <= city->get_firm_count(); ++i)
        if (const Firm* f = city->get_firm(i); f && f->group_recno == 1) ++n;
    return n;
}

// The chain's first restaurant decides the owner. A missing chain, or one without a first
// restaurant, counts as not the player's.
bool ReportIn::is_player_franchise(int32_t n) {
    const Franchise* f = franchise_array.get(n);
    const Firm* first = f ? f->get_firm(1) : nullptr;
    return first && first->group_recno == 1;
}

// j falls only on the player's chains. If those stand at 2 and 5 in the array, j = 1 gives 2, j =
// 2 gives 5 and j = 3 gives 0. Chain rows store no index of their own, so drawing and clicks both
// map row numbers through here, in the same ascending order that build_franchise_rows counts in.
int32_t ReportIn::player_franchise(int32_t j) {
    for (int32_t n = 1; j >= 1 && n <= franchise_array.size(); ++n)
        if (is_player_franchise(n) && --j == 0) return n;
    return 0;
}

// 25 rows with 18 visible make 7 the last position, so the list ends flush with the bottom of the
// box. A position of 10 is lowered to 7. When everything fits, the position returns to 0.
void ReportIn::set_list_range(VScrollBar& bar, int32_t rows, int32_t visible) {
    if (rows > visible) {
        const int32_t last = rows - visible;
        bar.set_range(0, last + 1, std::min(bar.position, last));
    } else {
        bar.set_range(0, 0, 0);
    }
}

// A share of 0.25 gives 10 * 0.75 = 7.5, cut to 7, so 3 pixel rows remain. The clamp turns a
// negative share into a full cut of 10.
int32_t ReportIn::bar_cut(float f) {
    return std::clamp(int32_t(10 * (1 - f)), 0, 10);
}

// The sales figure is 30 times amount 0 and fills its bar at 60000, so 30000 shows half a bar. The
// result is sales less running cost plus 30 times amount 12, and is full at 30000 in either
// direction.
void ReportIn::draw_row_bars(const Firm& firm, int32_t sales_x, int32_t result_x, int32_t row_top, BmpRes* set) {
    const float s = firm.get_this_month_amount(0) * 30;
    const float c = firm.get_running_cost_estimate();
    const float o = firm.get_this_month_amount(12);
    auto bar = [&](int32_t x, const char* name, float f) {
        // The cut moves the bar down and is also passed on to the drawing call, so the bar's foot
        // stays put while its top sinks. A cut of 10 leaves nothing to draw.
        const int32_t t = bar_cut(f);
        if (t < 10)
            view_2d.draw_bitmap(x, row_top + 3 + t, name, set, DROP_WHITE, 0, 0, 1, -1, t, -1, -1, 0, -1, -1,
                                0.0f);
    };
    bar(sales_x, "SBAR_P", std::min(1.0f, s / 60000));
    const float g = (s - c + 30 * o) / 30000;
    // The sign picks the bitmap and the size the height: a g of -0.5 draws half of "SBAR_M", and
    // anything below -1 is held at a full bar.
    if (g >= 0)
        bar(result_x, "SBAR_P", std::min(1.0f, g));
    else
        bar(result_x, "SBAR_M", -std::max(-1.0f, g));
}

// ---- building

void ReportIn::build_franchise_rows() {
    // Must run before build_city_rows, which takes franchise_row_count from here to place the city
    // headers. Old buttons are deinitialised first, so the method can be called again to rebuild.
    for (Button& b : franchise_rows)
        b.deinit();
    franchise_rows.clear();
    franchise_row_count = 0;
    franchise_expand_button.deinit();
    franchise_collapse_button.deinit();
    franchise_open = 0;
    // List row 0 belongs to the entry for all restaurants when that is allowed, which pushes the
    // chain header to row 1. Otherwise the header takes row 0.
    franchise_row = allow_all ? 1 : 0;
    row_count = allow_all ? 1 : 0;
    int32_t count = 0;
    for (int32_t n = 1; n <= franchise_array.size(); ++n)
        if (is_player_franchise(n)) ++count;
    // Without chains there is no header either, so row_count stays at the 1 or 0 set above.
    if (count == 0) return;
    const int32_t x0 = origin_x(), y0 = origin_y();
    franchise_rows.resize(size_t(count));
    for (int32_t m = 0; m < count; ++m)
        make_row(franchise_rows[size_t(m)], x0 + 432, y0 + 64 + ROW_H * (m + 1), m, bitmap_set);
    make_headers(franchise_expand_button, franchise_collapse_button, x0 + 547, y0 + 64, bitmap_set);
    franchise_row_count = int16_t(count);
    // Only the header is counted here. The chain rows are added by build_city_rows when it opens
    // the section.
    ++row_count;
}

void ReportIn::build_city_rows() {
    // Lays the sections out collapsed, then opens them one by one, adding each section's rows to
    // row_count and to the headers below it. Relies on build_franchise_rows having run.
    for (CitySection& s : city_sections)
        s.free();
    city_sections.clear();
    const int32_t cities = city_array.size();
    city_section_count = int16_t(cities);
    // One entry more than there are cities, so that sections can be indexed by the city's number
    // from 1; entry 0 stays empty.
    city_sections.resize(size_t(cities + 1));
    const int32_t x0 = origin_x(), y0 = origin_y();
    const bool chains = franchise_row_count > 0;
    row_count = int16_t((allow_all ? 1 : 0) + (chains ? 1 : 0));
    // Holds the list row of the last header placed, and starts at -1 when nothing stands above the
    // cities. With the all entry and chains it starts at 1, so the first city with restaurants
    // gets row 2.
    int32_t header = -1 + (allow_all ? 1 : 0) + (chains ? 1 : 0);
    for (int32_t k = 1; k <= cities; ++k) {
        CitySection& s = city_sections[size_t(k)];
        const City* city = city_array.get_city(k);
        // One walk both counts the rows and fills them, so the two can never disagree.
        const int32_t total = count_player_firms(city);
        s.rows.resize(size_t(total));
        int32_t m = 0;
        for (int32_t i = 1; city && i <= city->get_firm_count() && m < total; ++i) {
            const Firm* f = city->get_firm(i);
            if (!f || f->group_recno != 1) continue;
            Button& row = s.rows[size_t(m)];
            make_row(row, x0 + 432, y0 + 64 + ROW_H * (m + 1), m, bitmap_set);
            // Linear search for the restaurant's place in the player's group. It stays 0 when
            // there is no group or no match, and a click on the row later copies it into
            // select_firm.
            int32_t position = 0;
            for (int32_t p = 1; player_group && p <= player_group->firm_count() && !position; ++p)
                if (player_group->get_firm(p) == f) position = p;
            row.user_word_1 = uint32_t(position);
            row.user_word_2 = uint32_t(i);
            ++m;
        }
        s.row_total = s.mine = int16_t(total);
        make_headers(s.expand_button, s.collapse_button, x0 + 547, y0 + 68 + ROW_H * (k - 1), bitmap_set);
        s.expanded = 0;
        if (total > 0) {
            ++header;
            ++row_count;
        }
        s.header_row = int16_t(header);
    }
    // Everything starts expanded: the chains first, then each city in turn.
    row_count = int16_t(row_count + franchise_row_count);
    for (int32_t k = 1; k <= cities; ++k)
        city_sections[size_t(k)].header_row = int16_t(city_sections[size_t(k)].header_row + franchise_row_count);
    franchise_open = 1;
    // This first range leaves out the city rows, so an old scroll position beyond the shorter list
    // is lowered here and isn't restored as the list grows.
    set_list_range(drop_bar, row_count, visible_rows);
    franchise_rows_built = 1;
    for (int32_t k = 1; k <= cities; ++k) {
        CitySection& s = city_sections[size_t(k)];
        row_count = int16_t(row_count + s.row_total);
        set_list_range(drop_bar, row_count, visible_rows);
        s.expanded = 1;
        for (int32_t l = k + 1; l <= cities; ++l)
            city_sections[size_t(l)].header_row = int16_t(city_sections[size_t(l)].header_row + s.row_total);
    }
    align_empty_headers();
    city_rows_built = 1;
}

// A city without the player's restaurants takes no row: its header row repeats the preceding
// section's.
void ReportIn::align_empty_headers() {
    // Starts at 2 because section 1 has no city before it. Going upwards lets a run of empty
    // cities take over the same row one after another.
    for (int32_t k = 2; k < int32_t(city_sections.size()); ++k)
        if (city_sections[size_t(k)].row_total <= 0)
            city_sections[size_t(k)].header_row = city_sections[size_t(k - 1)].header_row;
}

void ReportIn::free_drop_box() {
    // Afterwards the section loops, which start at 1 and stop at the vector's size, make no pass
    // until the box is built again.
    for (Button& b : franchise_rows)
        b.deinit();
    franchise_rows.clear();
    franchise_row_count = 0;
    for (CitySection& s : city_sections)
        s.free();
    city_sections.clear();
    city_section_count = 0;
}

void ReportIn::clear_row_marks() {
    // pressed serves as the single-click mark; the all entry and restaurant names turn black while
    // it is set.
    all_button.pressed = 0;
    for (Button& row : franchise_rows)
        row.pressed = 0;
    for (CitySection& s : city_sections)
        for (Button& row : s.rows)
            row.pressed = 0;
}

// ---- drawing

int32_t ReportIn::disp_drop_box(uint8_t layer) {
    if (!drop_open || current_tab == TAB_GOAL) return 0;
    const int32_t x0 = origin_x(), y0 = origin_y();
    const int32_t p = drop_bar.position;
    // Bit 1 draws the backing and the rows, with their buttons drawn in full at once. The texts
    // need a separate call with bit 4 set and bit 1 clear, so a call with both bits draws no
    // texts.
    if (layer & 1) {
        view_2d.draw_panel(x0 + 424, y0 + 40, x0 + 608, y0 + 360, "dropBox", bitmap_set, DROP_WHITE, 0, 0, 0,
                           0.0f);
        disp_franchise_rows();
        disp_city_rows();
    }
    // The all entry is list row 0, so it scrolls out as soon as the position is above 0 and is
    // then disabled.
    const int32_t all_top = y0 + 64 - ROW_H * p;
    const bool all_in_view = all_top >= y0 + 64 && all_top <= y0 + 64 + ROW_H * (visible_rows - 1);
    if (allow_all) place_button(all_button, all_button.x1, all_top, ROW_H);
    if (!(layer & 1) && (layer & 4)) {
        if (allow_all && all_in_view)
            put_text(x0 + 437, y0 + 67 - ROW_H * p, t_basic.report_1(), all_button.pressed ? DROP_BLACK : DROP_WHITE);
        disp_franchise_texts();
        disp_city_texts();
    }
    if (allow_all) {
        all_button.head.enabled = all_in_view ? 1 : 0;
        if (all_in_view) all_button.disp(layer);
    }
    drop_bar.disp(layer);
    return 1;
}

void ReportIn::disp_franchise_rows() {
    if (franchise_row_count <= 0) return;
    const int32_t y0 = origin_y(), p = drop_bar.position, top = y0 + 64;
    const int32_t h = franchise_row;
    for (int32_t m = 0; m < int32_t(franchise_rows.size()); ++m) {
        Button& row = franchise_rows[size_t(m)];
        if (franchise_open)
            disp_row(row, h + 1 + m, p, visible_rows, top);
        else
            row.head.enabled = 0;
    }
    disp_header(franchise_expand_button, franchise_collapse_button, franchise_open != 0, true, h, p,
                visible_rows, origin_x() + 432, top, bitmap_set);
}

void ReportIn::disp_city_rows() {
    const int32_t x0 = origin_x(), y0 = origin_y(), p = drop_bar.position, top = y0 + 64;
    for (int32_t k = 1; k < int32_t(city_sections.size()); ++k) {
        CitySection& s = city_sections[size_t(k)];
        for (int32_t m = 0; m < int32_t(s.rows.size()); ++m) {
            Button& row = s.rows[size_t(m)];
            // For a collapsed section disp_row isn't called, so the row must be disabled here. For
            // an expanded one disp_row has already set the flag, and the bars and mark are skipped
            // for rows out of view.
            if (!s.expanded || !disp_row(row, s.header_row + 1 + m, p, visible_rows, top)) {
                if (!s.expanded) row.head.enabled = 0;
                continue;
            }
            const Firm* r = player_group ? player_group->get_firm(int32_t(row.user_word_1)) : nullptr;
            if (!r) continue;
            // row.y1 is current only because disp_row has just moved the button.
            draw_row_bars(*r, x0 + 564, x0 + 580, row.y1, bitmap_set);
            if (const char* mark = cuisine_mark(r->cuisine_class))
                view_2d.draw_bitmap(row.x1 + 2, row.y1 - 2, mark, bitmap_set, DROP_WHITE, 0, 0, 0, -1, -1, -1, -1,
                                    0, -1, -1, 0.0f);
        }
        disp_header(s.expand_button, s.collapse_button, s.expanded != 0, s.row_total > 0, s.header_row, p,
                    visible_rows, x0 + 432, top, bitmap_set);
    }
}

void ReportIn::disp_franchise_texts() {
    if (franchise_row_count <= 0) return;
    const int32_t x0 = origin_x(), y0 = origin_y(), p = drop_bar.position, h = franchise_row;
    if (h - p >= 0 && h - p < visible_rows) put_text(x0 + 437, y0 + 65 + ROW_H * (h - p), t_basic.report_2(), DROP_BLACK);
    if (!franchise_open) return;
    for (int32_t j = 1; j <= int32_t(franchise_rows.size()); ++j) {
        const Franchise* f = franchise_array.get(player_franchise(j));
        if (!f) continue;
        Button& row = franchise_rows[size_t(j - 1)];
        // Names over 16 characters are shown as their first 16 plus three dots, with the full name
        // as help text. The help is set before the view test, so rows out of view get it too.
        const bool long_name = std::strlen(f->name) > 16;
        if (long_name) row.set_help_text(f->name, nullptr);
        // The text starts 2 pixels below the top of its row, hence y - 2 in the test. j counts
        // from 1, so h + j is the same list row that disp_franchise_rows uses.
        const int32_t y = y0 + 66 + ROW_H * (h + j - p);
        if (y - 2 < y0 + 64 || y - 2 > y0 + 64 + ROW_H * (visible_rows - 1)) continue;
        const std::string shown = long_name ? std::string(f->name, 16) + "..." : std::string(f->name);
        put_text(x0 + 437, y, shown.c_str(), DROP_WHITE);
    }
}

void ReportIn::disp_city_texts() {
    const int32_t x0 = origin_x(), y0 = origin_y(), p = drop_bar.position;
    for (int32_t k = 1; k < int32_t(city_sections.size()); ++k) {
        CitySection& s = city_sections[size_t(k)];
        const City* city = city_array.get_city(k);
        if (!city || s.row_total <= 0) continue;
        const int32_t h = s.header_row;
        if (h - p >= 0 && h - p < visible_rows)
            if (const char* name = city_res.name_of(city))
                put_text(x0 + 437, y0 + 65 + ROW_H * (h - p), name, DROP_BLACK);
        if (!s.expanded) continue;
        for (int32_t j = 1; j <= int32_t(s.rows.size()); ++j) {
            Button& row = s.rows[size_t(j - 1)];
            // Looks the restaurant up by its place in the city's list, whereas the bars use its
            // place in the player's group. Both numbers date from the last build_city_rows.
            const Firm* f = city->get_firm(int32_t(row.user_word_2));
            if (!f || !f->get_name()[0]) continue;
            if (std::strlen(f->get_name()) > 13) row.set_help_text(f->get_name(), nullptr);
            const int32_t r = h + j - p;
            if (r < 0 || r >= visible_rows) continue;
            // The limit x0 + 552 ends the name before the sales bar at x0 + 564, and the start at
            // x0 + 457 leaves the row's left edge to the cuisine mark.
            put_text(x0 + 457, y0 + 66 + ROW_H * r, f->get_name(), row.pressed ? DROP_BLACK : DROP_WHITE, x0 + 552);
        }
    }
}

// ---- input

// A clicked row is marked alone; on a double click it closes the box, which the caller's
// selection then fills (the report's rows are rebuilt for it). True on the double click.
bool ReportIn::mark_row(Button& row) {
    // Clearing comes first, or it would wipe the mark just set. On true the caller must still
    // store the selection, as nothing here does.
    clear_row_marks();
    row.pressed = 1;
    if (!row.detect_double_click(0)) return false;
    drop_open = 0;
    row.pressed = 0;
    return true;
}

int32_t ReportIn::detect_franchise_rows() {
    if (!drop_open || current_tab == TAB_GOAL || franchise_row_count <= 0) return 0;
    if (franchise_open ? franchise_collapse_button.detect() : franchise_expand_button.detect()) {
        // Closing 3 open chains gives a step of -3: row_count falls by 3 and each city header
        // moves up 3 rows. The chain header stands above the change and keeps its row.
        const int32_t step = franchise_open ? -franchise_row_count : franchise_row_count;
        row_count = int16_t(row_count + step);
        set_list_range(drop_bar, row_count, visible_rows);
        franchise_open = franchise_open ? 0 : 1;
        for (CitySection& s : city_sections)
            s.header_row = int16_t(s.header_row + step);
        return 1;
    }
    if (!franchise_open) return 0;
    for (int32_t j = 1; j <= int32_t(franchise_rows.size()); ++j) {
        Button& row = franchise_rows[size_t(j - 1)];
        if (!row.detect()) continue;
        if (mark_row(row)) {
            // The row number is turned into an index in the franchise array, which also holds
            // chains that aren't the player's.
            select_franchise = int16_t(player_franchise(j));
            select_mode = SELECT_FRANCHISE;
            report_report_panel.build_sales_rows();
        }
        return 1;
    }
    return 0;
}

int32_t ReportIn::detect_city_rows() {
    if (!drop_open || current_tab == TAB_GOAL) return 0;
    // The old position is kept because a change of position counts as handled input even when
    // detect returns 0.
    const int32_t old_position = drop_bar.position;
    if (drop_bar.detect() || drop_bar.position != old_position) return 1;
    const int32_t sections = int32_t(city_sections.size());
    for (int32_t k = 1; k < sections; ++k) {
        CitySection& s = city_sections[size_t(k)];
        if (s.row_total <= 0) continue;
        // Taken before expanded is flipped, so the sign matches the change to come. Headers of all
        // sections are tried before any restaurant row.
        const int32_t step = s.expanded ? -s.row_total : s.row_total;
        if (s.expanded ? s.collapse_button.detect() : s.expand_button.detect()) {
            row_count = int16_t(row_count + step);
            set_list_range(drop_bar, row_count, visible_rows);
            s.expanded = s.expanded ? 0 : 1;
            // Only sections below this one move. The step also shifts empty cities that share this
            // header's row, so they are realigned afterwards: with headers 4, 4, 8 and 3 rows
            // closing, they become 4, 1, 5 and then 4, 4, 5.
            for (int32_t l = k + 1; l < sections; ++l)
                city_sections[size_t(l)].header_row = int16_t(city_sections[size_t(l)].header_row + step);
            align_empty_headers();
            return 1;
        }
    }
    for (int32_t k = 1; k < sections; ++k) {
        CitySection& s = city_sections[size_t(k)];
        if (!s.expanded) continue;
        for (Button& row : s.rows) {
            if (!row.detect()) continue;
            if (mark_row(row)) {
                // The selection is stored before the report's rows are rebuilt for it. A single
                // click gets only the mark and leaves the selection alone.
                select_firm = int16_t(row.user_word_1);
                select_city = int16_t(k);
                select_mode = SELECT_FIRM;
                report_report_panel.build_sales_rows();
            }
            return 1;
        }
    }
    return 0;
}
