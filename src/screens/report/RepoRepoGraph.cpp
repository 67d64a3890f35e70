// The report's graph page: up to twelve monthly series of the company, one chain or one
// restaurant as coloured lines over the period, switched by the check boxes beside their legend.
#include "core/DateInfo.h"
#include "core/Misc.h"
#include "firm/Firm.h"
#include "firm/Franchise.h"
#include "firm/FranchiseArray.h"
#include "firm/Group.h"
#include "game/GameTime.h"
#include "screens/report/PeriodSums.h"
#include "screens/report/RepoRepo.h"
#include "screens/report/ReportIn.h"
#include "tables/T_BASIC.h"
#include "ui/BmpRes.h"
#include "ui/Font2D.h"
#include "ui/View2D.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {
constexpr uint32_t GRAPH_BLACK = 0xFF000000;
constexpr uint32_t GRAPH_WHITE = 0xFFFFFFFF;
constexpr int32_t GRAPH_MONTHS = 120;

struct GraphSeries {
    const char* legend;
    uint32_t rgb; // 0xRRGGBB
    // Lines take their colour with red in the low byte, opaque.
    uint32_t line_colour() const {
        return 0xFF000000u | (rgb & 0xFF) << 16 | (rgb & 0xFF00) | (rgb >> 16 & 0xFF);
    }
};
// Boxes 1 to 12: profit, income, expense, satisfaction, guests per seat, guests seated, and the
// overall, food, service, environment, price and complaint ratings.
constexpr GraphSeries GRAPH_SERIES[RepoRepo::CHECK_BOX_COUNT + 1] = {
    {nullptr, 0},         {"yellow", 0xFFFF66}, {"red", 0xE00000},      {"green", 0x00E000},
    {"purple", 0xFF66FF}, {"orange", 0xFF8000}, {"darkblue", 0x5D18B2}, {"black", 0x808080},
    {"brown", 0x603913},  {"brown2", 0xC69C6D}, {"blue", 0x0000FF},     {"blue2", 0x0099FF},
    {"green2", 0x00FF00},
};
// The scale groups, by their first and last box.
constexpr int32_t GRAPH_GROUPS[5][2] = {{1, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 12}};

// Entry i of series n of a source, as a whole number: floats truncated toward zero, the rating
// bytes read unsigned.
template <class T> void graph_copy(const T* history, int32_t* out) {
    for (int32_t i = 0; i < GRAPH_MONTHS; ++i)
        out[i] = int32_t(history[i]);
}

template <class Owner> void graph_ratings_and_counts(const Owner& o, int32_t n, int32_t* out) {
    switch (n) {
    case 4:
        return graph_copy(o.satisfaction_history, out);
    case 5:
        return graph_copy(o.customers_per_seat_history, out);
    case 6:
        return graph_copy(o.customer_count_history, out);
    case 7:
        return graph_copy(o.firm_rating_history, out);
    case 8:
        return graph_copy(o.food_rating_history, out);
    case 9:
        return graph_copy(o.service_rating_history, out);
    case 10:
        return graph_copy(o.environment_rating_history, out);
    case 11:
        return graph_copy(o.price_rating_history, out);
    case 12:
        return graph_copy(o.complaint_history, out);
    }
    std::fill(out, out + GRAPH_MONTHS, 0);
}

// A float that a 32-bit integer cannot hold ends at the range's end.
int32_t graph_whole(float v) {
    if (!std::isfinite(v)) return 0;
    const double t = std::trunc(double(v));
    return t >= 2147483647.0 ? 2147483647 : t <= -2147483647.0 ? -2147483647 : int32_t(t);
}

template <class Owner> void graph_money(const Owner& o, int32_t n, int32_t* out) {
    for (int32_t i = 0; i < GRAPH_MONTHS; ++i)
        out[i] = graph_whole(n == 2 ? o.get_monthly_income(i - 119) : o.get_monthly_expense(i - 119));
}

// The 120 values of series n of a chain or a restaurant; false when there is none.
template <class Owner> bool graph_values_of(const Owner* o, int32_t n, int32_t* out) {
    if (!o) return false;
    if (n == 1)
        for (int32_t i = 0; i < GRAPH_MONTHS; ++i)
            out[i] = graph_whole(o->get_monthly_profit(i - 119));
    else if (n <= 3)
        graph_money(*o, n, out);
    else
        graph_ratings_and_counts(*o, n, out);
    return true;
}

// The 120 values of series n of the selection; false without a source.
bool graph_values(const RepoRepo& r, int32_t n, int32_t* out) {
    if (!r.player_group) return false;
    switch (report_panel.select_mode) {
    case ReportIn::SELECT_ALL: {
        const Group& g = *r.player_group;
        if (n == 1)
            for (int32_t i = 0; i < GRAPH_MONTHS; ++i)
                out[i] = graph_whole(g.profit_history[i]);
        else if (n <= 3)
            graph_money(g, n, out);
        else
            graph_ratings_and_counts(g, n, out);
        return true;
    }
    case ReportIn::SELECT_FRANCHISE:
        return graph_values_of(franchise_array.get(report_panel.select_franchise), n, out);
    case ReportIn::SELECT_FIRM:
        return graph_values_of(r.player_group->get_firm(report_panel.select_firm), n, out);
    }
    return false;
}

const char* graph_legend_text(int32_t n) {
    switch (n) {
    case 1:
        return t_basic.report_105();
    case 2:
        return t_basic.report_106();
    case 3:
        return t_basic.report_107();
    case 4:
        return t_basic.report_108();
    case 5:
        return t_basic.report_109();
    case 6:
        return t_basic.report_110();
    case 7:
        return t_basic.report_173();
    case 8:
        return t_basic.report_161(1);
    case 9:
        return t_basic.report_163(1);
    case 10:
        return t_basic.report_162(1);
    case 11:
        return t_basic.report_164(1);
    case 12:
        return t_basic.report_165(1);
    }
    return "";
}
} // namespace

void RepoRepo::get_graph_range(int32_t* first, int32_t* last) const {
    graph_period_range(period, current_period_calendar(months_elapsed), 118, first, last);
}

bool RepoRepo::is_only_series(int32_t n) const {
    for (int32_t i = 1; i <= CHECK_BOX_COUNT; ++i)
        if (i != n && check_boxes[i].pressed) return false;
    return true;
}

void RepoRepo::draw_graph() {
    const int32_t x0 = ReportIn::origin_x(), y0 = ReportIn::origin_y();
    BmpRes* set = &report_report_res;
    view_2d.draw_panel(x0 + 160, y0 + 112, x0 + 520, y0 + 272, "graph", set, GRAPH_WHITE, 0, 0, 0, 0.0f);
    for (int32_t i = 1; i <= CHECK_BOX_COUNT; ++i) {
        const int32_t k = (i - 1) % 6;
        view_2d.draw_bitmap(i <= 6 ? x0 + 160 : x0 + 375, y0 + LEGEND_STRIP_Y + 16 * k, GRAPH_SERIES[i].legend, set,
                            GRAPH_WHITE, 0, 0, 0, -1, -1, -1, -1, 0, -1, -1, 0.0f);
    }
    for (int32_t k = 0; k <= 5; ++k)
        for (int32_t x : {x0 + 176, x0 + 391})
            view_2d.draw_bitmap(x, y0 + 280 + 16 * k, "checkbox", set, GRAPH_WHITE, 0, 0, 0, -1, -1, -1, -1,
                                0, -1, -1, 0.0f);
    for (int32_t i = 1; i <= CHECK_BOX_COUNT; ++i)
        check_boxes[i].disp(7);
    plot_graph();
}

void RepoRepo::plot_graph() {
    const int32_t x0 = ReportIn::origin_x(), y0 = ReportIn::origin_y();
    int32_t first = 0, last = 0;
    get_graph_range(&first, &last);
    int32_t values[GRAPH_MONTHS];
    float plotted[GRAPH_MONTHS];
    if (!graph_values(*this, 1, values)) return;
    for (const auto& group : GRAPH_GROUPS) {
        int32_t top = 0, bottom = 0;
        bool ticked = false;
        for (int32_t n = group[0]; n <= group[1]; ++n) {
            if (!check_boxes[n].pressed) continue;
            ticked = true;
            graph_values(*this, n, values);
            for (int32_t v : values)
                top = std::max(top, v), bottom = std::min(bottom, v);
        }
        if (!ticked) continue;
        for (int32_t n = group[0]; n <= group[1]; ++n) {
            if (!check_boxes[n].pressed) continue;
            graph_values(*this, n, values);
            graph_scale_top = top;
            graph_scale_bottom = bottom;
            if (first == last || top == bottom) continue;
            for (int32_t i = 0; i < GRAPH_MONTHS; ++i)
                plotted[i] = float(values[i]);
            graph_zero_y = ReportIn::draw_graph(x0 + 169, y0 + 121, x0 + 509, y0 + 257, plotted, first, last,
                                                top, bottom, GRAPH_SERIES[n].line_colour());
        }
    }
}

void RepoRepo::draw_graph_texts() {
    const int32_t x0 = ReportIn::origin_x(), y0 = ReportIn::origin_y();
    font_verdana_12_bold.put(int16_t(x0 + 72), int16_t(y0 + 74), t_basic.report_104(), GRAPH_BLACK, -1, 0, 1,
                             2, 0, 1.0f, 1.0f);
    // Each name stands on its legend strip (drawn from y0 + 281): written from the strip's top,
    // as the other pages write on theirs, no letter reaches the light gap above it.
    for (int32_t i = 1; i <= CHECK_BOX_COUNT; ++i) {
        const int32_t k = (i - 1) % 6;
        font_verdana_10_bold.put(int16_t(i <= 6 ? x0 + 192 : x0 + 407), int16_t(y0 + RepoRepo::LEGEND_TEXT_Y + 16 * k),
                                 graph_legend_text(i), GRAPH_WHITE, -1, 0, 1, 2, 0, 1.0f, 1.0f);
    }

    // The period's first and last month.
    const int32_t m = game_time.month, y = game_time.year, ys = game_time.start_year, d = game_time.day;
    int32_t sy = 0, sm = 0, sd = 0;
    date_info.day_to_date(game_time.start_day_no, sy, sm, sd);
    const int32_t before = m == 1 ? 1 : m - 1;
    int32_t from[3] = {}, to[3] = {}; // day, month, year
    bool dates = true;
    auto set = [](int32_t* out, int32_t day, int32_t month, int32_t year) {
        out[0] = day, out[1] = month, out[2] = year;
    };
    switch (period) {
    case 2:
        if (y == ys)
            set(from, sd, sm, sy);
        else
            set(from, 1, 1, y);
        set(to, d, before, y);
        break;
    case 3:
        if (y == ys) {
            dates = false;
        } else if (y - ys == 1) {
            set(from, sd, sm, sy);
            set(to, 1, 12, ys);
        } else {
            set(from, 1, 1, y - 1);
            set(to, 1, 12, y - 1);
        }
        break;
    case 4:
        set(from, sd, sm, sy);
        set(to, d, before, y);
        break;
    default:
        dates = false;
        break;
    }
    if (dates) {
        // Look-ups share rotating buffers: the first date is kept before the second is asked.
        const std::string first = t_basic.date_2(from[0], from[1], from[2]);
        font_verdana_10_bold.put(int16_t(x0 + 169), int16_t(y0 + 259), first.c_str(), GRAPH_WHITE, -1, 0, 1,
                                 2, 0, 1.0f, 1.0f);
        font_verdana_10_bold.put_right(int16_t(x0 + 510), int16_t(y0 + 259),
                                       t_basic.date_2(to[0], to[1], to[2]), GRAPH_WHITE, 0, 1, 2, 0, 1.0f,
                                       1.0f);
    }

    // The scale's labels, only when every ticked series shares one scale. They stand left of the
    // graph on the frame's light ground, where white would not read.
    bool money = false, other = false, ratings = false, low = false;
    for (int32_t i = 1; i <= CHECK_BOX_COUNT; ++i) {
        if (!check_boxes[i].pressed) continue;
        money |= i <= 3;
        other |= i >= 4;
        ratings |= i >= 7;
        low |= i <= 6;
    }
    bool one_scale = (money && !other) || (ratings && !low);
    for (int32_t n = 4; n <= 6; ++n)
        one_scale |= check_boxes[n].pressed && is_only_series(n);
    if (!one_scale) return;
    auto label = [&](int32_t value, int32_t at) {
        font_verdana_10_bold.put_right(int16_t(x0 + 154), int16_t(at), misc.format_number(value, 1),
                                       GRAPH_BLACK, 0, 1, 2, 0, 1.0f, 1.0f);
    };
    label(graph_scale_top, y0 + 121);
    label(graph_scale_bottom, y0 + 247);
    if (graph_zero_y > y0 + 131 && graph_zero_y < y0 + 247) label(0, graph_zero_y);
}

int32_t RepoRepo::detect_graph() {
    if (page != PAGE_GRAPH) return 0;
    for (int32_t i = 1; i <= CHECK_BOX_COUNT; ++i)
        if (check_boxes[i].detect()) return 1;
    return 0;
}
