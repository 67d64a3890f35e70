// The report's statistics page: the operating figures of the player's company, one chain or one
// restaurant over the period, each a monthly average or a sum of its history.
#include "core/Misc.h"
#include "firm/Firm.h"
#include "firm/Franchise.h"
#include "firm/FranchiseArray.h"
#include "firm/Group.h"
#include "game/Game.h"
#include "screens/report/PeriodSums.h"
#include "screens/report/RepoRepo.h"
#include "screens/report/ReportIn.h"
#include "tables/T_BASIC.h"
#include "ui/BmpRes.h"
#include "ui/Font2D.h"
#include "ui/View2D.h"

#include <cstdio>

namespace {
constexpr uint32_t STAT_BLACK = 0xFF000000;
constexpr uint32_t STAT_WHITE = 0xFFFFFFFF;
// Serves both as the number of rows visible in the window and as the size of label_of in
// draw_stat_texts. Raising it without adding labels would leave null entries there that the label
// loop calls.
constexpr int32_t STAT_LINES = 14;

// The histories of the source the page reads: the company, a chain or a restaurant. A missing
// source reads as all zeros.
struct StatSource {
    // Stays null for a restaurant, which has no such figure; its page starts at the row after this
    // one, so the gap is not seen.
    const int16_t* firm_count = nullptr;
    const uint8_t *rating = nullptr, *attraction = nullptr;
    const float *satisfaction = nullptr, *hourly_profit = nullptr, *spend = nullptr, *seat_turnover = nullptr;
    const float *occupancy = nullptr, *margin = nullptr, *courses_ratio = nullptr;
    const int16_t *dishes = nullptr, *beverages = nullptr, *customers = nullptr, *staff = nullptr,
                  *seats = nullptr;
};

// Works for Group, Franchise and Firm alike because the three share these member names. It copies
// pointers and not the figures, so the result is good only as long as the owner lives;
// draw_stat_values fills it anew on each call. firm_count is left for stat_source to set.
template <class Owner> StatSource stat_source_of(const Owner& o) {
    StatSource s;
    s.rating = o.firm_rating_history;
    s.attraction = o.attraction_history;
    s.satisfaction = o.satisfaction_history;
    s.hourly_profit = o.profit_rate_history;
    s.spend = o.average_spend_history;
    s.seat_turnover = o.customers_per_seat_history;
    s.occupancy = o.seat_use_history;
    s.margin = o.account.operating_margin_history;
    s.courses_ratio = o.courses_ratio_history;
    s.dishes = o.dish_order_history;
    s.beverages = o.beverage_order_history;
    s.customers = o.customer_count_history;
    s.staff = o.staff_count_history;
    s.seats = o.seat_count_history;
    return s;
}

// Follows the chooser's selection in report_panel. False means there is nothing to read: no player
// group, or a chain or restaurant number that yields no object. In that case out keeps its null
// pointers.
bool stat_source(const RepoRepo& r, StatSource& out) {
    if (!r.player_group) return false;
    switch (report_panel.select_mode) {
    case ReportIn::SELECT_ALL:
        out = stat_source_of(*r.player_group);
        out.firm_count = r.player_group->firm_count_history;
        return true;
    case ReportIn::SELECT_FRANCHISE:
        if (const Franchise* chain = franchise_array.get(report_panel.select_franchise)) {
            out = stat_source_of(*chain);
            out.firm_count = chain->firm_count_history;
            return true;
        }
        return false;
    case ReportIn::SELECT_FIRM:
        if (const Firm* firm = r.player_group->get_firm(report_panel.select_firm)) {
            out = stat_source_of(*firm);
            return true;
        }
        return false;
    }
    return false;
}

// Stand in for a missing history so the drawing code needs no null tests. Their 120 entries match
// the highest index, 119, that stat_int_value lets its summing loop reach.
const int16_t STAT_ZERO_SHORTS[120] = {};
const uint8_t STAT_ZERO_BYTES[120] = {};
const float STAT_ZERO_FLOATS[120] = {};

// An integer history's value for the period, the sum kept in 32 bits: a company's customers
// over a year pass the 16-bit range.
template <class T>
int32_t stat_int_value(const T* history, int32_t period, int32_t months_elapsed, bool average) {
    const PeriodRange r = period_range(period, current_period_calendar(months_elapsed));
    // A single month is one entry of the history, so there is nothing to add up or divide and the
    // average flag has no effect.
    if (period == PERIOD_THIS_MONTH || period == PERIOD_LAST_MONTH) return int32_t(history[r.first]);
    int32_t sum = 0;
    // The range is cut to entries 0 to 119, so a period reaching back before the history begins
    // adds only the months that exist.
    for (int32_t i = std::max(r.first, 0); i <= std::min(r.last, 119); ++i)
        sum += int32_t(history[i]);
    if (!average || sum == 0 || r.months <= 0) return sum;
    // Integer division drops the fraction: a sum of 50 over 12 months gives 4.
    return sum / r.months;
}

// Right-aligns the text at 584 pixels from the window's left edge, so values of different lengths
// line up in one column.
void stat_put_value(int32_t y, const char* text) {
    font_verdana_10_bold.put_right(int16_t(ReportIn::origin_x() + 584), int16_t(y), text, STAT_WHITE, 0, 1, 2,
                                   0, 1.0f, 1.0f);
}

// A value in a number format: a percentage scaled by 100 first when asked.
const char* stat_number_text(double v, int32_t number_type, bool hundred) {
    // Ratios kept as fractions become whole percentages here: 0.256 turns into 25.6 and is shown
    // as 25. Other number types ignore the flag.
    if (number_type == 3 && hundred) v *= 100;
    // Truncated toward zero; a value past the integer range shows the range's end.
    const double t = v >= 2147483647.0 ? 2147483647.0 : v <= -2147483647.0 ? -2147483647.0 : v;
    return misc.format_number(int32_t(t), number_type);
}
// An integer row's value: "%d" for number type 0, else in the number format.
void stat_put_int(int32_t y, int32_t v, int32_t number_type, bool hundred) {
    if (number_type != 0) {
        stat_put_value(y, stat_number_text(v, number_type, hundred));
        return;
    }
    // The longest text, "-2147483648", takes 11 characters and the terminator, so 16 bytes hold
    // any 32-bit value.
    char text[16];
    std::snprintf(text, sizeof text, "%d", v);
    stat_put_value(y, text);
}
} // namespace

// Row 0 is the restaurant count, which makes sense only for the company or a chain. Those pages
// have 15 rows and a restaurant's has 14, so the other figures begin at row 1 or row 0. Labels,
// values and stripes must all use this same offset.
int32_t RepoRepo::stat_first_row() const {
    return report_panel.select_mode == ReportIn::SELECT_FIRM ? 0 : 1;
}

void RepoRepo::draw_stat() {
    const int32_t x0 = ReportIn::origin_x(), y0 = ReportIn::origin_y();
    stat_scroll.bar.head.enabled = 1;
    stat_scroll.bar.disp(7);
    const int32_t top = stat_scroll.bar.position, r0 = stat_first_row();
    auto stripe = [&](int32_t r) {
        // Rows scrolled out of the 14-line window are skipped. With the bar at 1, row 0 gives -1
        // and is dropped, while row 1 lands on the first line.
        if (r - top < 0 || r - top >= STAT_LINES) return;
        const int32_t y = y0 + 112 + 16 * (r - top);
        // The colour follows the row number and not the screen line, so a stripe moves with its
        // text when the list scrolls.
        view_2d.draw_panel(x0 + 80, y, x0 + 592, y + 16, r % 2 == 0 ? "statDa1" : "statLi1",
                           &report_report_res, STAT_WHITE, 0, 0, 0, 0.0f);
    };
    if (r0 == 1) stripe(0);
    // Runs two rows past the last figure, r0 + 13, so those lines would still be striped if they
    // came into view.
    for (int32_t r = r0; r <= r0 + 15; ++r)
        stripe(r);
}

void RepoRepo::draw_stat_texts() {
    const int32_t x0 = ReportIn::origin_x(), y0 = ReportIn::origin_y();
    font_verdana_12_bold.put(int16_t(x0 + 72), int16_t(y0 + 74), t_basic.report_57(), STAT_BLACK, -1, 0, 1, 2,
                             0, 1.0f, 1.0f);
    const int32_t top = stat_scroll.bar.position, r0 = stat_first_row();
    // Text sits 2 pixels below the top of its 16-pixel stripe, hence 114 here against 112 in
    // draw_stat.
    auto label = [&](int32_t r, const char* text) {
        if (r - top < 0 || r - top >= STAT_LINES) return;
        font_verdana_10_bold.put(int16_t(x0 + 88), int16_t(y0 + 114 + 16 * (r - top)), text, STAT_WHITE, -1,
                                 0, 1, 2, 0, 1.0f, 1.0f);
    };
    if (r0 == 1) label(0, t_basic.report_58());
    // Each label is asked for when written: text look-ups share a few rotating buffers.
    const char* (*const label_of[STAT_LINES])() = {
        [] { return t_basic.report_60(); }, [] { return t_basic.report_61(); },
        [] { return t_basic.report_74(); }, [] { return t_basic.report_67(); },
        [] { return t_basic.report_62(); }, [] { return t_basic.report_69(); },
        [] { return t_basic.report_68(); }, [] { return t_basic.report_73(); },
        [] { return t_basic.report_65(); }, [] { return t_basic.report_66(); },
        [] { return t_basic.report_63(); }, [] { return t_basic.report_71(); },
        [] { return t_basic.report_64(); }, [] { return t_basic.report_70(); }};
    // The order of label_of must match the rows used in draw_stat_values, since only the row
    // number ties a label to its value.
    for (int32_t k = 0; k < STAT_LINES; ++k)
        label(r0 + k, label_of[k]());
    draw_stat_values();
}

void RepoRepo::draw_stat_values() {
    StatSource s;
    const bool found = stat_source(*this, s);
    const int32_t r0 = stat_first_row();
    // This and the two helpers below swap in the zero arrays when no source was found or the
    // source lacks that history, so the draw calls never receive null.
    auto shorts = [&](const int16_t* h) { return found && h ? h : STAT_ZERO_SHORTS; };
    auto bytes = [&](const uint8_t* h) { return found && h ? h : STAT_ZERO_BYTES; };
    auto floats = [&](const float* h) { return found && h ? h : STAT_ZERO_FLOATS; };
    if (r0 == 1) draw_stat_short(shorts(s.firm_count), 0, 0, true, false);
    draw_stat_byte(bytes(s.rating), r0, 1, true, true, false);
    draw_stat_float(floats(s.satisfaction), r0 + 1, 3, false, true, false);
    draw_stat_float(floats(s.hourly_profit), r0 + 2, 2, false, true, false);
    draw_stat_float(floats(s.spend), r0 + 3, 2, false, true, false);
    draw_stat_byte(bytes(s.attraction), r0 + 4, 3, false, true, false);
    draw_stat_float(floats(s.seat_turnover), r0 + 5, 3, false, true, true);
    draw_stat_float(floats(s.occupancy), r0 + 6, 3, false, true, true);
    draw_stat_float(floats(s.margin), r0 + 7, 3, false, true, true);
    // Orders and customers are added up over the period. Staff and seats below are averaged
    // instead, because summing a monthly headcount would count the same people again for each
    // month.
    draw_stat_short(shorts(s.dishes), r0 + 8, 0, false, false);
    draw_stat_short(shorts(s.beverages), r0 + 9, 0, false, false);
    draw_stat_short(shorts(s.customers), r0 + 10, 0, false, false);
    draw_stat_short(shorts(s.staff), r0 + 11, 1, true, false);
    draw_stat_short(shorts(s.seats), r0 + 12, 1, true, false);
    draw_stat_float(floats(s.courses_ratio), r0 + 13, 3, false, true, true);
}

void RepoRepo::draw_stat_float(const float* history, int32_t row, int32_t number_type, bool stars,
                               bool average, bool hundred) {
    const int32_t at = row - stat_scroll.bar.position;
    if (at < 0 || at >= STAT_LINES) return;
    const int32_t y = ReportIn::origin_y() + 114 + 16 * at;
    const float v = period_value(history, period, current_period_calendar(months_elapsed), average);
    // The star count comes back with a separate half flag. A count of zero has no icon to draw, so
    // a formatted 0 is written in its place.
    if (stars) {
        bool half = false;
        const float count = Game::get_star_rating(v, half);
        if (count != 0) {
            draw_stat_icons(count, y - 1, 1, half);
            return;
        }
        stat_put_value(y, misc.format_number(0, 1));
        return;
    }
    // Type 0 means plain "%d" only in stat_put_int; a float goes through format_number, so 0 is
    // replaced by 1.
    stat_put_value(y, stat_number_text(v, number_type == 0 ? 1 : number_type, hundred));
}

void RepoRepo::draw_stat_byte(const uint8_t* history, int32_t row, int32_t number_type, bool stars,
                              bool average, bool hundred) {
    const int32_t at = row - stat_scroll.bar.position;
    if (at < 0 || at >= STAT_LINES) return;
    const int32_t y = ReportIn::origin_y() + 114 + 16 * at;
    // The average is already cut to a whole number before it is turned into stars, unlike the
    // float version, which rates the unrounded value.
    const int32_t v = stat_int_value(history, period, months_elapsed, average);
    if (stars) {
        bool half = false;
        const float count = Game::get_star_rating(float(v), half);
        if (count != 0) {
            draw_stat_icons(count, y - 1, 1, half);
            return;
        }
        stat_put_value(y, misc.format_number(0, 1));
        return;
    }
    stat_put_int(y, v, number_type, hundred);
}

void RepoRepo::draw_stat_short(const int16_t* history, int32_t row, int32_t number_type, bool average,
                               bool hundred) {
    const int32_t at = row - stat_scroll.bar.position;
    if (at < 0 || at >= STAT_LINES) return;
    const int32_t y = ReportIn::origin_y() + 114 + 16 * at;
    const int32_t v = stat_int_value(history, period, months_elapsed, average);
    stat_put_int(y, v, number_type, hundred);
}

// Icons are 14 pixels apart and end at the same right edge with or without a half. Three full ones
// stand at 546, 560 and 574; three and a half put the full ones at 532, 546 and 560 and the half
// at 574.
void RepoRepo::draw_stat_icons(float count, int32_t y, int32_t kind, bool half) {
    const char* full = kind == 2 ? "satisW" : "starW";
    const char* half_name = kind == 2 ? "satisH" : "starH";
    const int32_t x0 = ReportIn::origin_x();
    const int32_t n = count >= 1 ? int32_t(count) : 0;
    const int32_t right = half ? x0 + 574 : x0 + 588;
    for (int32_t j = n; j >= 1; --j)
        view_2d.draw_bitmap(right - 14 * j, y, full, &report_report_res, STAT_WHITE, 0, 0, 0, -1, -1, -1, -1,
                            0, -1, -1, 0.0f);
    if (half)
        view_2d.draw_bitmap(x0 + 574, y, half_name, &report_report_res, STAT_WHITE, 0, 0, 0, -1, -1, -1, -1,
                            0, -1, -1, 0.0f);
}

// Returns 1 when the scroll bar took the input, and leaves the bar alone while another page is
// shown.
int32_t RepoRepo::detect_stat() {
    if (page != PAGE_STAT) return 0;
    return stat_scroll.bar.detect() != 0 ? 1 : 0;
}
