/*
 * Runs a pane with two pages, a list of the player's restaurants grouped by city and a detail page
 * for one of them. `init` must come first. After it `update` keeps the row lists in step with the
 * cities, `disp` draws the current page layer by layer and `detect` handles its input. Drawing
 * also places the list's buttons and sets their enabled flags, so a click is tested against the
 * last drawn layout. The pair `shown_city` and `shown_firm` names the restaurant on the detail
 * page; list clicks, the stepping buttons and a new selection in the city view all write it.
 */
#include "screens/report/RestPane.h"

#include "city/Building.h"
#include "city/City.h"
#include "city/CityArray.h"
#include "city/CityRes.h"
#include "core/DateInfo.h"
#include "core/Misc.h"
#include "firm/Firm.h"
#include "firm/FirmTuning.h"
#include "firm/Group.h"
#include "firm/GroupArray.h"
#include "game/Game.h"
#include "game/GameTime.h"
#include "game/Help.h"
#include "game/Tutorial.h"
#include "screens/TutorialGate.h"
#include "screens/hud/TopBar.h"
#include "screens/report/RepoRepo.h"
#include "shell/DisplayMode.h"
#include "shell/InputDevice.h"
#include "shell/Sys.h"
#include "tables/FirmRes.h"
#include "tables/T_RESTIN.h"
#include "traffic/RoadNameRes.h"
#include "ui/BmpRes.h"
#include "ui/Font2D.h"
#include "ui/View2D.h"
#include "view/CityView.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

namespace {
constexpr uint32_t PANE_WHITE = 0xFFFFFFFF;
constexpr uint32_t PANE_BLACK = 0xFF000000;
constexpr int32_t PANE_ESCAPE = 27;
constexpr int32_t LIST_TOP = 80;
constexpr int32_t LIST_ROW_H = 16;

void pane_bitmap(int32_t x, int32_t y, const char* name, BmpRes* set, int32_t x2 = -1, int32_t y2 = -1) {
    view_2d.draw_bitmap(x, y, name, set, PANE_WHITE, 0, 0, 0, -1, -1, -1, -1, 0, x2, y2, 0.0f);
}

// Keeps the button's width and gives it a new place; the bottom edge is inclusive, so y 96 with
// height 16 ends at 111.
void move_button(Button& b, int32_t x, int32_t y, int32_t height) {
    const int32_t width = b.x2 - b.x1;
    b.move(int16_t(x), int16_t(y), int16_t(x + width), int16_t(y + height - 1), 0);
}

bool tutorial_running() {
    return tutorial_state.tutorial_number != 0;
}

// Returns a position counted from 1. A null argument or a firm outside the group gives 0, which
// `open_report` uses as "not found".
int32_t group_position(const Group* group, const Firm* firm) {
    for (int32_t p = 1; group && firm && p <= group->firm_count(); ++p)
        if (group->get_firm(p) == firm) return p;
    return 0;
}

Group* current_player_group() {
    Group* g = group_array.get(1);
    return g ? g->as_player_group() : nullptr;
}

// Restaurants in the city's list (entries that hold one).
int32_t listed_firms(const City* city) {
    // Slots in a city's list can be empty, so this may be less than `get_firm_count()`. A null
    // city counts as 0.
    int32_t n = 0;
    for (int32_t i = 1; city && i <= city->get_firm_count(); ++i)
        if (city->get_firm(i)) ++n;
    return n;
}

void label(int32_t y, const char* text) {
    font_verdana_10_bold.put(24, int16_t(y), text, PANE_WHITE, -1, 0, 1, 2, 0, 1.0f, 1.0f);
}

void value(int32_t y, const char* text) {
    font_verdana_10_bold.put_right(191, int16_t(y), text, PANE_WHITE, 0, 1, 2, 0, 1.0f, 1.0f);
}
} // namespace

// Heights between the classes go up to the next one: 600 gives 599, while 720 gives 767.
int32_t RestPane::screen_bottom_for(int32_t screen_height) {
    return screen_height <= 480 ? 479 : screen_height <= 600 ? 599 : 767;
}

RestPane* RestPane::init() {
    screen_y2 = screen_bottom_for(cur_display_mode.height);
    screen_x1 = screen_y1 = 0;
    screen_x2 = screen_y2 == 479 ? 639 : screen_y2 == 599 ? 799 : 1023;
    // The row count must fit between LIST_TOP and `bar_bottom`: on the smallest screen 21 rows of
    // 16 end at 80 + 336 = 416, above the bar's bottom of 419.
    visible_rows = int16_t(screen_y2 == 479 ? 21 : screen_y2 == 599 ? 28 : 35);
    panel_bottom = int16_t(screen_y2 - 72);
    shown_firm = shown_city = 0;
    page = PAGE_LIST;
    visible = lists_built = 0;
    city = nullptr;
    player_group = nullptr;
    bitmap_set = &restaurant_panel_res;
    texture.release_all();
    texture.close_time = 0;
    // Drops rows left by an earlier `init` and clears `lists_built`, so the next `load_textures`
    // or visible `update` builds them anew.
    free_lists();

    BmpRes* set = bitmap_set;
    close_button.init(190, 32, set, "CLOSEU", "CLOSED", "CLOSEO", nullptr, 1, 0, 0, 1, 1, 0, 0, 0);
    close_button.set_help_key("CloseRes");
    switch_button.init(169, 49, set, "switchU", "switchD", "switchO", "switchDi", 1, 0, 0, 0, 1, 0, 0, 0);
    switch_button.set_help_key("ResSwit");
    back_button.init(23, 79, set, "back_u", "back_d", "back_o", nullptr, 1, 0, 0, 1, 1, 0, 0, 0);
    back_button.set_help_key("BackRest");
    next_button.init(175, 79, set, "next_u", "next_d", "next_o", nullptr, 1, 0, 0, 1, 1, 0, 0, 0);
    next_button.set_help_key("NextRest");
    report_button.init(24, 395, set, "reportU", "reportD", "reportO", nullptr, 1, 0, 0, 1, 1, 0, 0, 0);
    report_button.set_help_key("ResRepo");
    profit_button.init(131, 395, set, "profitU", "profitD", "profitO", nullptr, 0, 1, 0, 1, 1, 0, 0, 0);
    revenue_button.init(163, 395, set, "revenU", "revenD", "revenO", nullptr, 0, 1, 0, 1, 1, 0, 0, 0);

    // The scroll bar, its wheel area and `list_area` share this bottom edge and should change
    // together.
    bar_bottom = int16_t(screen_y2 - 60);
    list_bar.init(187, LIST_TOP, 196, bar_bottom, 2, &RestPane::draw_vscroll_skin, 0, 1, 1);
    list_bar.wheel_enabled = 1;
    list_bar.set_wheel_area(24, LIST_TOP, 197, bar_bottom);
    list_bar.set_range(0, 1, 0);
    row_count = 0;
    list_area = {24, LIST_TOP, 197, bar_bottom};
    sync_list_shown();
    return this;
}

// Clearing `bitmap_set` at the end also stops `update` from rebuilding the lists, since it tests
// that pointer first.
void RestPane::deinit() {
    texture.release_all();
    texture.close_time = 0;
    for (Button* b : {&switch_button, &close_button, &back_button, &next_button, &profit_button, &revenue_button,
                      &report_button})
        b->deinit();
    list_bar.deinit();
    free_lists();
    bitmap_set = nullptr;
}

// Each section is freed before the vector is emptied. `row_count` and the scroll range keep their
// old values until `layout_lists` runs.
void RestPane::free_lists() {
    for (CitySection& s : city_sections)
        s.free();
    city_sections.clear();
    city_section_count = 0;
    lists_built = 0;
}

// `list_shown` is derived from `visible` and `page`, so this must follow any change to either.
// `disp` and `update` call it as well, which picks up changes made to those public fields from
// outside.
void RestPane::sync_list_shown() {
    list_shown = visible && page == PAGE_LIST ? 1 : 0;
}

// The player's group is fetched before the lists are built because `build_lists` stores each
// restaurant's position in that group. The layout runs even when the lists already exist.
void RestPane::load_textures() {
    city = city_view.get_city();
    player_group = current_player_group();
    texture.take(0, "RESTPANE");
    if (!lists_built) build_lists();
    layout_lists();
}

// Leaves `page` alone, so the pane reopens on the page it was closed on. Missing lists are built
// by the next `update`.
void RestPane::open() {
    visible = 1;
    texture.close_time = 0;
    sync_list_shown();
}

// The close time recorded here is what `update` measures TEXTURE_DELAY against before the texture
// may go.
void RestPane::close() {
    visible = 0;
    texture.closed(sys.frame_time_ms);
    sync_list_shown();
}

// Makes a row for every firm in each city, not just the player's; `mine` counts the player's and
// the drawing code hides the rest. With slots holding a rival, nothing and a player's restaurant,
// the section gets two rows, `row_total` 2 and `mine` 1, and the second row's `user_word_2` is 3.
// Section 0 stays empty so that sections share the cities' numbering from 1.
void RestPane::build_lists() {
    free_lists();
    const int32_t cities = city_array.size();
    city_section_count = int16_t(cities);
    city_sections.resize(size_t(cities + 1));
    BmpRes* set = bitmap_set;
    for (int32_t k = 1; k <= cities; ++k) {
        CitySection& s = city_sections[size_t(k)];
        const City* c = city_array.get_city(k);
        // Reserving the exact number of filled slots keeps `emplace_back` from reallocating and
        // moving buttons already set up.
        s.rows.reserve(size_t(listed_firms(c)));
        for (int32_t i = 1; c && i <= c->get_firm_count(); ++i) {
            const Firm* f = c->get_firm(i);
            if (!f) continue;
            const int32_t m = int32_t(s.rows.size());
            Button& row = s.rows.emplace_back();
            // The place and stripe given here are provisional; `disp_list_bitmaps` sets both again
            // for the rows it shows.
            row.init(24, int16_t(96 + LIST_ROW_H * m), set, m % 2 ? "listLi" : "listDa", "listD", "listO", nullptr, 0,
                     0, 0, 1, 1, 0, 0, 0);
            // The slot in the city's list, which differs from the row's index once an empty slot
            // precedes it. Drawing and clicks look the firm up through it.
            row.user_word_2 = uint32_t(i);
            if (f->group_recno == 1) {
                row.user_word_1 = uint32_t(group_position(player_group, f));
                ++s.mine;
            }
        }
        s.row_total = int16_t(s.rows.size());
        // City 1 gives y 84, four pixels into the first list row, the same offset that
        // `disp_list_bitmaps` uses when it moves the button.
        s.expand_button.init(139, int16_t(68 + LIST_ROW_H * k), set, "expU", "expD", "expO", nullptr, 1, 0, 0, 1,
                             1, 0, 0, 0);
        s.collapse_button.init(139, int16_t(68 + LIST_ROW_H * k), set, "closU", "closD", "closO", nullptr, 1, 0, 0,
                               1, 1, 0, 0, 0);
        // A rebuild opens every section again, so collapsed cities do not stay collapsed across
        // it.
        s.expanded = 1;
    }
    lists_built = 1;
}

// Assigns list rows from 0, one for a header plus one for each of the player's restaurants if the
// section is expanded. Three cities with 2 restaurants expanded, none, and 3 collapsed get headers
// 0, 0 and 3, and `row_count` becomes 4. Must run after any change to `mine` or `expanded`.
void RestPane::layout_lists() {
    // A city without the player's restaurants takes no row and repeats the preceding header.
    int32_t next = 0, header = -1;
    for (int32_t k = 1; k < int32_t(city_sections.size()); ++k) {
        CitySection& s = city_sections[size_t(k)];
        if (s.mine >= 1) {
            header = next;
            next += 1 + (s.expanded ? s.mine : 0);
        }
        s.header_row = int16_t(header);
    }
    row_count = int16_t(next);
    ReportIn::set_list_range(list_bar, row_count, visible_rows);
}

// Looks the firm up afresh on each call instead of keeping a pointer that could outlive it, so
// callers have to check for null.
Firm* RestPane::shown_restaurant() const {
    const City* c = city_array.get_city(shown_city);
    return c ? c->get_firm(shown_firm) : nullptr;
}

// ---- drawing

int32_t RestPane::disp(uint8_t layer) {
    // The same condition guards `detect`, so the pane takes no input while it is not drawn.
    if (!visible || tutorial_gate_closed()) return 0;
    sync_list_shown();
    if (layer & 1) {
        pane_bitmap(8, 32, "panelTp", bitmap_set);
        pane_bitmap(8, panel_bottom, "panelBt", bitmap_set);
        // The middle piece reaches down to the bottom piece, so this is the part that grows with
        // the screen: it ends at 406 on the smallest class and at 526 on the next.
        pane_bitmap(8, 184, "panelCt", bitmap_set, 247, panel_bottom - 1);
        if (page == PAGE_LIST)
            disp_list_bitmaps();
        else
            disp_detail_bitmaps();
    } else if (layer & 2) {
        if (page == PAGE_DETAIL) disp_detail_lines();
    } else if (layer & 4) {
        font_verdana10_bold_outline.put(18, 36, page == PAGE_LIST ? t_restin.restin_10() : t_restin.restin_11(),
                                        PANE_WHITE, -1, 0, 0, 0, 0, 1.0f, 1.0f);
        if (page == PAGE_LIST)
            disp_list_texts();
        else
            disp_detail_texts();
    }
    disp_buttons(layer);
    return page == PAGE_LIST ? list_bar.disp(layer) : 1;
}

void RestPane::disp_buttons(uint8_t layer) {
    close_button.disp(layer);
    if (page != PAGE_DETAIL) return;
    const bool tutorial = tutorial_running();
    // The enabled flags are set anew on every draw, so the end of a tutorial takes effect without
    // any other call.
    switch_button.head.enabled = tutorial ? 0 : 1;
    if (tutorial) switch_button.set_disabled_help_key("ResSwitD");
    switch_button.disp(layer);
    report_button.disp(layer);
    profit_button.set_help_key(profit_button.pressed ? "ResProOn" : "ResProOf");
    revenue_button.set_help_key(revenue_button.pressed ? "ResRevOn" : "ResRevOf");
    profit_button.disp(layer);
    revenue_button.disp(layer);
    int32_t restaurants = 0;
    for (int32_t k = 1; k <= city_array.size(); ++k)
        restaurants += listed_firms(city_array.get_city(k));
    // Stepping needs two restaurants counted over all cities and all owners, not just the
    // player's.
    const uint8_t stepping = restaurants >= 2 && !tutorial ? 1 : 0;
    back_button.head.enabled = next_button.head.enabled = stepping;
    if (stepping) {
        back_button.disp(layer);
        next_button.disp(layer);
    }
}

// Places, enables and draws rows and headers for the current scroll position. Every row gets its
// enabled flag here, so rows that are collapsed, out of view, gone or not the player's are
// switched off for `detect_list`.
void RestPane::disp_list_bitmaps() {
    const int32_t p = list_bar.position;
    // The top of the last visible row: with 21 rows, 64 + 336 = 400, which is 80 + 20 * 16.
    const int32_t last_top = 64 + LIST_ROW_H * visible_rows;
    for (int32_t k = 1; k < int32_t(city_sections.size()); ++k) {
        CitySection& s = city_sections[size_t(k)];
        const City* c = city_array.get_city(k);
        const int32_t h = s.header_row;
        int32_t o = 0;
        for (Button& row : s.rows) {
            const Firm* f = c ? c->get_firm(int32_t(row.user_word_2)) : nullptr;
            if (!s.expanded || !f || f->group_recno != 1) {
                row.head.enabled = 0;
                continue;
            }
            // The 1 skips the header row. With header 0, scroll position 3 and the fifth
            // restaurant (`o` = 4), the row is at 80 + 16 * 2 = 112.
            const int32_t top = LIST_TOP + LIST_ROW_H * (h + 1 + o - p);
            move_button(row, row.x1, top, LIST_ROW_H);
            const bool in_view = top >= LIST_TOP && top <= last_top;
            row.head.enabled = in_view ? 1 : 0;
            if (in_view) {
                // Stripes follow `o`, the count of the player's rows, so hidden rows of other
                // owners do not break the alternation.
                row.set_state_bitmap(0, o % 2 ? "listLi" : "listDa", PANE_WHITE, 0, 0, 0);
                row.disp(7);
                ReportIn::draw_row_bars(*f, 156, 172, top, bitmap_set);
                if (const char* mark = ReportIn::cuisine_mark(f->cuisine_class))
                    pane_bitmap(29, top, mark, bitmap_set, 49, top + LIST_ROW_H - 1);
            }
            // Rows scrolled out of view are counted too; otherwise the ones after them would move
            // up.
            ++o;
        }
        const bool in_view = h - p >= 0 && h - p < visible_rows;
        s.expand_button.head.enabled = s.collapse_button.head.enabled = 0;
        // The test on `mine` matters because a city without the player's restaurants carries the
        // preceding city's header row and would draw over it.
        if (!in_view || s.mine < 1) continue;
        const int32_t y = LIST_TOP + LIST_ROW_H * (h - p);
        move_button(s.expand_button, s.expand_button.x1, y + 4, 8);
        move_button(s.collapse_button, s.collapse_button.x1, y + 4, 8);
        pane_bitmap(24, y, "cityname", bitmap_set);
        Button& shown = s.expanded ? s.collapse_button : s.expand_button;
        shown.head.enabled = 1;
        shown.disp(7);
        help.set_help_area(152, y, 166, y + LIST_ROW_H, "ReReve");
        help.set_help_area(166, y, 180, y + LIST_ROW_H, "ReProf");
    }
}

// Repeats the row arithmetic of `disp_list_bitmaps`, with `f_no` counted from 1 in place of `o +
// 1`. The two must stay in step or names will drift off their bars.
void RestPane::disp_list_texts() {
    const int32_t p = list_bar.position;
    for (int32_t k = 1; k < int32_t(city_sections.size()); ++k) {
        CitySection& s = city_sections[size_t(k)];
        const City* c = city_array.get_city(k);
        if (!c || s.mine < 1) continue;
        const int32_t h = s.header_row;
        if (h - p >= 0 && h - p < visible_rows)
            if (const char* name = city_res.name_of(c))
                font_verdana_10_bold.put(29, int16_t(81 + LIST_ROW_H * (h - p)), name, PANE_BLACK, -1, 0, 1, 2, 0,
                                         1.0f, 1.0f);
        if (!s.expanded) continue;
        int32_t f_no = 0;
        for (const Button& row : s.rows) {
            const Firm* f = c->get_firm(int32_t(row.user_word_2));
            if (!f || f->group_recno != 1) continue;
            ++f_no;
            const int32_t r = h + f_no - p;
            // The row number has already been advanced, so a restaurant with an empty name still
            // keeps its row.
            if (r < 0 || r >= visible_rows || !f->get_name()[0]) continue;
            font_verdana_10_bold.put(54, int16_t(82 + LIST_ROW_H * r), f->get_name(),
                                     row.pressed ? PANE_BLACK : PANE_WHITE, 144, 0, 1, 2, 0, 1.0f, 1.0f);
        }
    }
}

void RestPane::disp_detail_bitmaps() {
    pane_bitmap(24, 80, "namebar", bitmap_set);
    pane_bitmap(24, 112, "addbox", bitmap_set);
    pane_bitmap(24, 296, "graph", bitmap_set);
    const City* c = city_array.get_city(shown_city);
    // The list may have shrunk since the restaurant was chosen; the page then falls back to the
    // city's first slot.
    if (c && shown_firm > c->get_firm_count()) shown_firm = 1;
    const Firm* r = shown_restaurant();
    if (!r) return;
    if (const char* mark = ReportIn::cuisine_mark(r->cuisine_class)) pane_bitmap(68, 158, mark, bitmap_set);
    bool half = false;
    float stars = Game::get_star_rating(float(r->firm_rating), half);
    // A tuning value from 0 to 5 replaces the computed number of stars; any other value leaves the
    // rating in charge.
    if (firm_tuning.fixed_stars >= 0 && firm_tuning.fixed_stars <= 5) stars = float(firm_tuning.fixed_stars);
    const int32_t whole = int32_t(stars);
    // The stars are aligned to the right. Three whole stars stand at 152, 166 and 180; with a half
    // star they shift to 138, 152 and 166 and the half takes 180.
    const int32_t right = half ? 180 : 194;
    for (int32_t i = whole; i >= 1; --i)
        pane_bitmap(right - 14 * i, 213, "STAR_W", bitmap_set);
    if (half) pane_bitmap(180, 213, "STAR_H", bitmap_set);
}

void RestPane::disp_detail_lines() {
    for (const auto& l : {std::array<int32_t, 4>{24, 104, 192, 104}, std::array<int32_t, 4>{24, 210, 192, 210},
                          std::array<int32_t, 4>{32, 382, 184, 382}, std::array<int32_t, 4>{32, 304, 32, 382}})
        view_2d.draw_line(l[0], l[1], l[2], l[3], PANE_WHITE, PANE_WHITE);
    disp_graph();
}

// History index `i` is the month at offset `i - 119`, so the graph ends at 118, the month before
// the current one. It normally starts at 107 and covers twelve months. In the first twelve months
// of the game it starts later: a start in month 1 and a current month of 4 give 116, thus three
// points.
void RestPane::disp_graph() {
    const Firm* r = shown_restaurant();
    if (!r) return;
    const int32_t start_month = date_info.day_to_part(game_time.start_day_no, 'M');
    int32_t first = 107;
    if (game_time.year == game_time.start_year)
        first = 119 - (game_time.month - start_month);
    else if (game_time.year == game_time.start_year + 1 && game_time.month < start_month)
        first = 119 - (game_time.month + 12 - start_month);
    // In the starting month the sum gives 119, past the last drawn month, and is brought back to
    // 118.
    first = std::clamp(first, 0, 118);
    auto line = [&](bool profit, uint32_t colour) {
        float values[Firm::HISTORY_MONTHS];
        // Both bounds start at 0, so zero is within the scale. They cover the whole history, not
        // just the months drawn, and each line has its own, so the heights of the two lines cannot
        // be compared.
        int32_t maximum = 0, minimum = 0;
        for (int32_t i = 0; i < Firm::HISTORY_MONTHS; ++i) {
            const float v = profit ? r->get_monthly_profit(i - 119) : r->get_monthly_income(i - 119);
            values[i] = float(int32_t(v));
            maximum = std::max(maximum, int32_t(values[i]));
            minimum = std::min(minimum, int32_t(values[i]));
        }
        view_2d.draw_line(32, 382, 184, 382, PANE_WHITE, PANE_WHITE);
        view_2d.draw_line(32, 304, 32, 382, PANE_WHITE, PANE_WHITE);
        // An all-zero history has no range to scale by, and a single month gives no line to draw.
        if (maximum != minimum && first != 118)
            ReportIn::draw_graph(32, 304, 184, 382, values, first, 118, maximum, minimum, colour);
    };
    if (profit_button.pressed) line(true, PROFIT_COLOUR);
    if (revenue_button.pressed) line(false, REVENUE_COLOUR);
}

void RestPane::disp_detail_texts() {
    const City* c = city_array.get_city(shown_city);
    const Firm* r = shown_restaurant();
    if (!c || !r) return;
    font_verdana_10_bold.put_centre(42, 80, 174, 96, r->get_name(), PANE_BLACK, 0, 1, 2, 0, 1.0f, 1.0f);
    char text[160];
    const char* city_name = city_res.name_of(c);
    std::snprintf(text, sizeof text, "%s, %s", road_name_res.get_name(r->road_name_id), city_name ? city_name : "");
    font_verdana_10.put_paragraph(32, 115, 182, 138, text, PANE_BLACK, 0, 0, 1, 1, 2, 0, 1.0f, 1.0f, 0, -1);
    // The position within the group, such as "2/5", is shown for the player's own restaurants
    // alone.
    if (r->group_recno == 1 && player_group) {
        label(146, t_restin.restin_1());
        std::snprintf(text, sizeof text, "%d/%d", group_position(player_group, r), player_group->firm_count());
        value(146, text);
    }
    label(161, t_restin.restin_2());
    if (const FirmInfo* kind = r->firm_kind < firm_res.rec_count ? firm_res.get_firm_info(r->firm_kind) : nullptr) {
        // Short names are right-aligned like the other values. Wider ones are put in the box from
        // 92 to 191 instead, so that they do not run into the label.
        if (font_verdana_10_bold.text_width(kind->name, -1, 0, 0, 1.0f) < 100)
            value(161, kind->name);
        else
            font_verdana_10_bold.put_centre(92, 161, 191, int16_t(161 + font_verdana_10_bold.line_height),
                                            kind->name, PANE_WHITE, 0, 1, 2, 0, 1.0f, 1.0f);
    }
    label(178, t_restin.restin_3());
    value(178, misc.format_number(r->first_storey, 1));
    label(193, t_restin.restin_4());
    std::snprintf(text, sizeof text, "%dx%d", r->get_height(), r->get_width() - 1);
    value(193, text);
    // This label has no text value: `disp_detail_bitmaps` draws the stars beside it at the same
    // height.
    label(213, t_restin.restin_5());
    label(230, t_restin.restin_6());
    value(230, misc.format_number(r->get_restaurant_attraction(), 3));
    label(246, t_restin.restin_7());
    value(246, misc.format_number(int32_t(r->satisfaction), 3));
    label(262, t_restin.restin_8());
    value(262, misc.format_number(int32_t(float(r->get_daily_demand()) * r->get_open_hours() / 24), 1));
    // Scales the daily demand to the opening hours: 120 a day with 12 hours open shows 60. The
    // conversion to float comes first, so the division by 24 loses nothing before the final cut.
    label(278, t_restin.restin_9());
    // The seat use is a fraction shown as a percentage, so 0.75 gives 75.
    value(278, misc.format_number(int32_t(r->calc_seat_use() * 100), 3));
}

// ---- input

int32_t RestPane::detect() {
    if (!visible || tutorial_gate_closed()) return 0;
    // Esc closes the pane at once, as its close button does on its release.
    if (close_button.detect(PANE_ESCAPE) || input_device.event_char == PANE_ESCAPE) {
        close();
        return 1;
    }
    return page == PAGE_LIST ? detect_list() : detect_detail();
}

// Asks the scroll bar first, then the section toggles, then the rows, and stops at the first that
// responds.
int32_t RestPane::detect_list() {
    const int32_t old_position = list_bar.position;
    // The position is compared as well, so a scroll counts as handled even if `detect` returns 0.
    if (list_bar.detect() || list_bar.position != old_position) return 1;
    for (int32_t k = 1; k < int32_t(city_sections.size()); ++k) {
        CitySection& s = city_sections[size_t(k)];
        if (s.mine < 1) continue;
        if (s.expanded ? s.collapse_button.detect() : s.expand_button.detect()) {
            s.expanded = s.expanded ? 0 : 1;
            // Toggling moves the headers below and changes the number of rows, so the layout and
            // scroll range are renewed at once.
            layout_lists();
            return 1;
        }
    }
    for (int32_t k = 1; k < int32_t(city_sections.size()); ++k) {
        CitySection& s = city_sections[size_t(k)];
        if (!s.expanded) continue;
        for (Button& row : s.rows) {
            if (!row.detect()) continue;
            // Clears the mark in every city first, which leaves a single row pressed in the whole
            // list.
            for (CitySection& other : city_sections)
                for (Button& b : other.rows)
                    b.pressed = 0;
            row.pressed = 1;
            shown_firm = int16_t(row.user_word_2);
            shown_city = int16_t(k);
            // A single click moves the camera without selecting. The double click below calls this
            // again with 1, which also selects the restaurant.
            focus_firm(0);
            if (row.detect_double_click(0)) {
                city = city_view.get_city();
                page = PAGE_DETAIL;
                switch_button.head.enabled = 1;
                // Unmarks the row so that it does not appear pressed on return to the list.
                row.pressed = 0;
                sync_list_shown();
                focus_firm(1);
            }
            return 1;
        }
    }
    return 0;
}

int32_t RestPane::detect_detail() {
    if (switch_button.detect()) {
        page = PAGE_LIST;
        switch_button.head.enabled = 0;
        sync_list_shown();
        return 1;
    }
    const bool next = next_button.detect(0, 0, -1, 0, 0, 1) != 0;
    if (next || back_button.detect(0, 0, -1, 0, 0, 1)) {
        // The top bar does the stepping and keeps its own selection; the pane then copies the
        // resulting slot and city.
        if (next)
            top_menu_bar.select_next_firm();
        else
            top_menu_bar.select_prev_firm();
        shown_firm = top_menu_bar.selected_index;
        shown_city = top_menu_bar.current_city;
        return 1;
    }
    if (report_button.detect()) {
        open_report();
        return 1;
    }
    // No further action is needed, as `disp_graph` reads the two buttons' `pressed` state when it
    // draws.
    if (profit_button.detect() || revenue_button.detect()) return 1;
    return 0;
}

// Works from the firm selected in the city view, not from `shown_firm`. With none selected it
// returns and the pane stays open.
void RestPane::open_report() {
    const Firm* selected = city_view.get_selected_firm();
    if (!selected) return;
    // Position 0 means the firm is not in the player's group; the report then opens with its
    // earlier selection untouched.
    if (const int32_t p = group_position(player_group, selected)) {
        report_panel.select_firm = int16_t(p);
        report_panel.select_mode = ReportIn::SELECT_FIRM;
    }
    close();
    after_close();
    report_panel.current_tab = ReportIn::TAB_REPORT;
    report_panel.open();
    report_panel.open_tab();
    report_report_panel.page = 0;
    report_report_panel.open();
    report_report_panel.show();
}

// Moves the view to the shown restaurant, passing through the currently selected firm first if
// there is one. A non-zero `select` also selects the restaurant, provided it belongs to the
// player.
void RestPane::focus_firm(uint8_t select) {
    const City* c = city_array.get_city(shown_city);
    if (c && shown_firm > c->get_firm_count()) shown_firm = 1;
    Firm* r = shown_restaurant();
    if (!r) return;
    if (const Firm* selected = city_view.get_selected_firm()) {
        city_view.set_city(selected->city_recno);
        city_view.stop_camera_follow();
        city_view.focus_on_occupier(selected->recno, false, false);
    }
    // Tested after the step above, because that step may have put the view on another city.
    if (city_view.city_index != r->city_recno) {
        city_view.set_city(r->city_recno);
        city_view.stop_camera_follow();
    }
    if (r->group_recno == 1 && select) city_view.select_occupier(r->recno, r->get_floor_count());
    city_view.stop_camera_follow();
    city_view.focus_on_occupier(r->recno, false, false);
}

// ---- the tick

void RestPane::update() {
    // Fetched on each tick so that the pointer does not outlast a change of the group.
    player_group = current_player_group();
    texture.update(visible != 0, sys.frame_time_ms, TEXTURE_DELAY, ScreenTextureHold::AT_LEAST);
    if (city_section_count != city_array.size()) lists_built = 0;
    // `free_lists` empties the vector being walked. That is allowed here because it also clears
    // `lists_built`, which the loop tests before it touches a section again.
    for (int32_t k = 1; lists_built && k < int32_t(city_sections.size()); ++k)
        if (listed_firms(city_array.get_city(k)) != city_sections[size_t(k)].row_total) free_lists();
    // An open list follows the city's restaurants at once rather than going blank.
    if (!lists_built && visible && bitmap_set) {
        build_lists();
        layout_lists();
    }
    if (visible && page == PAGE_DETAIL) {
        const Firm* selected = city_view.get_selected_firm();
        const City* c = city_view.get_city();
        // When another firm is selected in the view, the detail page switches to it. The search
        // covers the view's current city; if the firm is not there, the page stays as it is.
        if (selected && c && selected != shown_restaurant())
            for (int32_t i = c->get_firm_count(); i >= 1; --i)
                if (c->get_firm(i) == selected) {
                    shown_city = city_view.city_index;
                    shown_firm = int16_t(i);
                    break;
                }
    }
    sync_list_shown();
}
