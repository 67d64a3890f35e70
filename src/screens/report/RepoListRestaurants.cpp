// The lists tab's restaurant list: the rows of the player's restaurants city by city, their
// cells per column, the sort by a slot's column, and the city field with its paging and drop-down.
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
#include "game/Help.h"
#include "screens/report/RepoList.h"
#include "screens/report/ReportIn.h"
#include "tables/FirmRes.h"
#include "tables/T_BASIC.h"
#include "ui/BmpRes.h"
#include "ui/Font2D.h"
#include "ui/View2D.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {
constexpr uint32_t LIST_BLACK = 0xFF000000;
constexpr uint32_t LIST_WHITE = 0xFFFFFFFF;
// Indexes into the monthly histories. The sort keys read seat and staff counts at THIS_MONTH and
// the other histories at LAST_MONTH.
constexpr int32_t LAST_MONTH = 118, THIS_MONTH = 119;

void list_bitmap(int32_t x, int32_t y, const char* name) {
    view_2d.draw_bitmap(x, y, name, &report_list_res, LIST_WHITE, 0, 0, 0, -1, -1, -1, -1, 0, -1, -1, 0.0f);
}

void list_text(int32_t x, int32_t y, const char* text, uint32_t colour, int32_t max_x = -1) {
    font_verdana_10_bold.put(int16_t(x), int16_t(y), text, colour, int16_t(max_x), 0, 1, 2, 0, 1.0f, 1.0f);
}

// Never returns null, since callers build a std::string from the result and that is not allowed
// from a null pointer.
const char* city_name_of(int32_t city) {
    const char* name = city_res.name_of(city_array.get_city(city));
    return name ? name : "";
}

// The sort key of a column: a name, or a number.
struct SortKey {
    // Only one of the two is filled, depending on the column; the other keeps its empty or zero
    // default.
    std::string name;
    double number = 0;
};

// Has to list exactly the columns for which sort_key_of fills the name. A name column missing here
// would be compared by number, where every key is 0, and sorting by it would change nothing.
bool is_name_column(int32_t column) {
    return column == 0 || column == 1 || column == 2 || column == 9;
}

// The one source of a column's value for both sorting and most cells; only the icon columns 3 to 8
// and the date read the restaurant directly when drawn. A new column needs a case here, a name in
// get_column_name and, unless a plain whole number will do, a format in disp_restaurant_cell.
SortKey sort_key_of(const Firm& f, int32_t city, int32_t column) {
    SortKey k;
    switch (column) {
    case 0:
        k.name = f.get_name();
        break;
    case 1: {
        const Group* g = group_array.get(f.group_recno);
        k.name = g ? g->name : "";
        break;
    }
    case 2:
        k.name = city_name_of(city);
        break;
    case 9: {
        // The kind is checked against the record count before the lookup; a kind outside the table
        // sorts and shows as an empty name.
        const FirmInfo* info =
            firm_res.rec_count > f.firm_kind ? firm_res.get_firm_info(f.firm_kind) : nullptr;
        k.name = info ? info->name : "";
        break;
    }
    case 3:
        k.number = f.firm_rating;
        break;
    case 4:
        // The cast drops any fraction, so 3.2 and 3.9 count as equal and the stable sort leaves
        // them in their former order. Columns 6 and 8 do the same.
        k.number = int32_t(f.food_rating);
        break;
    case 5:
        k.number = f.environment_rating;
        break;
    case 6:
        k.number = int32_t(f.service_rating);
        break;
    case 7:
        k.number = f.price_rating;
        break;
    case 8:
        k.number = int32_t(f.complaint_level);
        break;
    case 10:
        k.number = f.floors.count;
        break;
    case 11:
        k.number = f.seat_count_history[THIS_MONTH];
        break;
    case 12:
        k.number = f.satisfaction;
        break;
    case 13:
        k.number = f.get_restaurant_attraction();
        break;
    case 14:
        k.number = f.staff_count_history[THIS_MONTH];
        break;
    case 15:
        // A day number, so a larger key is a later opening.
        k.number = f.founding_date;
        break;
    case 16:
        k.number = f.get_last_month_amount(0);
        break;
    case 17:
        k.number = f.get_last_month_profit();
        break;
    case 18:
        k.number = f.customer_count_history[LAST_MONTH];
        break;
    case 19:
        k.number = f.dish_order_history[LAST_MONTH];
        break;
    case 20:
        k.number = f.beverage_order_history[LAST_MONTH];
        break;
    case 21:
        k.number = f.seat_use_history[LAST_MONTH];
        break;
    case 22:
        k.number = f.customers_per_seat_history[LAST_MONTH];
        break;
    case 23:
        k.number = f.courses_ratio_history[LAST_MONTH];
        break;
    case 24:
        k.number = f.account.operating_margin_history[LAST_MONTH];
        break;
    case 25:
        k.number = f.average_spend_history[LAST_MONTH];
        break;
    case 26:
        k.number = f.profit_rate_history[LAST_MONTH];
        break;
    }
    return k;
}
} // namespace

// ---- rows

Firm* RepoList::resolve_row(int32_t row) const {
    // Rows are numbered from 1. Null comes back for a number outside the list or a city that is
    // gone, and callers must check for it.
    if (row < 1 || row > int32_t(restaurant_rows.size())) return nullptr;
    const RestaurantRow& r = restaurant_rows[size_t(row - 1)];
    City* city = city_array.get_city(r.city);
    if (!city) return nullptr;
    // A row stores a place in its city's list, not a pointer. If the city has shrunk since the
    // last rebuild, a place past its end resolves to the first restaurant.
    const int32_t position = r.position > city->get_firm_count() ? 1 : r.position;
    return city->get_firm(position);
}

// The city and group filters must both pass, and 0 switches a filter off. The row can be indexed
// directly because resolve_row has already checked its number.
bool RepoList::is_row_shown(int32_t row) const {
    const Firm* f = resolve_row(row);
    if (!f) return false;
    if (city_filter != 0 && city_filter != restaurant_rows[size_t(row - 1)].city) return false;
    return group_filter == 0 || f->group_recno == group_filter;
}

int32_t RepoList::shown_row_count() const {
    int32_t n = 0;
    for (int32_t r = 1; r <= int32_t(restaurant_rows.size()); ++r)
        n += is_row_shown(r) ? 1 : 0;
    return n;
}

// Collects the restaurants not run by the AI, city by city. Without force, the present rows are
// kept as long as they still hold, and with them the player's sort order and scroll place.
void RepoList::rebuild_restaurant_rows(bool force) {
    std::vector<RestaurantRow> eligible;
    for (int32_t c = 1; c <= city_array.size(); ++c) {
        City* city = city_array.get_city(c);
        if (!city) continue;
        for (int32_t p = 1; p <= city->get_firm_count(); ++p)
            if (const Firm* f = city->get_firm(p); f && !f->is_ai_firm())
                eligible.push_back({int16_t(c), int16_t(p), int16_t(f->recno)});
    }
    // Rows name their restaurant by place: a list whose places now hold other restaurants
    // (one earlier in a city's list removed, a sale and an opening in the same tick) is rebuilt
    // as well as one of another length, or the rows would show other restaurants.
    if (!force && eligible.size() == restaurant_rows.size()) {
        bool same = true;
        // Each row is checked against its own place, not against the same index in the fresh list,
        // because sorting may have reordered the rows. Comparing index by index would undo every
        // sort.
        for (const RestaurantRow& r : restaurant_rows) {
            const City* city = city_array.get_city(r.city);
            const Firm* f =
                city && r.position <= city->get_firm_count() ? city->get_firm(r.position) : nullptr;
            same = same && f && f->recno == r.firm_recno;
        }
        if (same) return;
    }
    // The fresh list is in city order; the last sort is not applied again here.
    restaurant_rows = std::move(eligible);
    const int32_t n = shown_row_count();
    // Counted after the new rows are in place, as shown_row_count reads them. n - 12 is the number
    // of starts for a window of 13 lines: 14 rows give 2, and 13 or fewer give 1.
    row_bar.set_range(0, n < 14 ? 1 : n - 12, 0);
}

// Prepares only the city field; the rows themselves come from rebuild_restaurant_rows.
void RepoList::build_restaurant_list() {
    build_city_choices();
}

// Slot 0 is fixed to the name column. The others look through the column bar: at position 2, slot
// 3 reads entry 5 of column_ids, which is used from 1. For slots 1 to 3 a result of 0 means an
// empty slot, and callers skip it.
int32_t RepoList::slot_column(int32_t slot) const {
    if (slot == 0) return 0;
    const int32_t entry = column_bar.position + slot;
    return entry >= 1 && entry <= COLUMN_COUNT ? column_ids[entry] : 0;
}

// ---- columns

const char* RepoList::get_column_name(int32_t column, int32_t form) {
    const int16_t f = int16_t(form);
    switch (column) {
    case 0:
        return t_basic.report_114(f);
    case 1:
        return t_basic.report_115(f);
    case 2:
        return t_basic.report_117(f);
    case 3:
        return t_basic.report_118(f);
    case 4:
        return t_basic.report_161(f);
    case 5:
        return t_basic.report_162(f);
    case 6:
        return t_basic.report_163(f);
    case 7:
        return t_basic.report_164(f);
    case 8:
        return t_basic.report_165(f);
    case 9:
        return t_basic.report_119(f);
    case 10:
        return t_basic.report_120(f);
    case 11:
        return t_basic.report_121(f);
    case 12:
        return t_basic.report_122(f);
    case 13:
        return t_basic.report_123(f);
    case 14:
        return t_basic.report_132(f);
    case 15:
        return t_basic.report_136(f);
    case 16:
        return t_basic.report_124(f);
    case 17:
        return t_basic.report_125(f);
    case 18:
        return t_basic.report_126(f);
    case 19:
        return t_basic.report_127(f);
    case 20:
        return t_basic.report_128(f);
    case 21:
        return t_basic.report_129(f);
    case 22:
        return t_basic.report_130(f);
    case 23:
        return t_basic.report_131(f);
    case 24:
        return t_basic.report_133(f);
    case 25:
        return t_basic.report_134(f);
    case 26:
        return t_basic.report_135(f);
    }
    return nullptr;
}

void RepoList::draw_icon_row(int32_t x, int32_t y, float value, bool half, int32_t kind) {
    const char* full = kind == 2 ? "dollar" : kind == 3 ? "complain" : "starall";
    const char* part = kind == 2 ? "dollarH" : kind == 3 ? "complaiH" : "starhalf";
    // The half icon takes the place after the whole ones: a value of 3 with a half puts icons at
    // x, x + 15 and x + 30 and the half at x + 45.
    const int32_t whole = int32_t(value);
    for (int32_t i = 0; i < whole; ++i)
        list_bitmap(x + 15 * i, y - 1, full);
    if (half) list_bitmap(x + 15 * whole, y - 1, part);
}

// Draws one cell in the form its column calls for: icons, a name, a date, money, a percentage or a
// plain whole number. Branches that fill the text buffer break to the shared call at the end,
// while the others draw for themselves and return.
void RepoList::disp_restaurant_cell(int32_t x, int32_t y, int32_t column, int32_t row) {
    const Firm* found = resolve_row(row);
    if (!found) return;
    const Firm& f = *found;
    char text[64];
    if (column >= 3 && column <= 8) {
        float v = 0;
        switch (column) {
        case 3:
            v = f.firm_rating;
            break;
        case 4:
            v = f.food_rating;
            break;
        case 5:
            v = f.environment_rating;
            break;
        case 6:
            v = f.service_rating;
            break;
        case 7:
            // The price rating is halved before it becomes icons, so 6 is treated as 3. Sorting
            // uses the unhalved figure, which gives the same order.
            v = float(f.price_rating) / 2;
            break;
        case 8:
            v = f.complaint_level;
            break;
        }
        bool half = false;
        float stars = Game::get_star_rating(v, half);
        // A fixed star count from 0 to 5 replaces the computed one in column 3 only; a value
        // outside that range leaves the rating as it is.
        if (column == 3 && firm_tuning.fixed_stars >= 0 && firm_tuning.fixed_stars <= 5)
            stars = float(firm_tuning.fixed_stars);
        // A rating too low for half an icon reads 0, as the statistics page writes it, rather
        // than leaving the cell empty as though the figure were missing.
        if (int32_t(stars) == 0 && !half) {
            list_text(x, y, misc.format_number(0, 1), LIST_WHITE, -1);
            return;
        }
        draw_icon_row(x, y, stars, half, column == 7 ? 2 : column == 8 ? 3 : 1);
        return;
    }
    const int32_t city = restaurant_rows[size_t(row - 1)].city;
    switch (column) {
    case 0:
    case 1:
    case 2: {
        const std::string name = sort_key_of(f, city, column).name;
        // Names and groups are given a right limit at x + 115 because the next column starts 128
        // pixels on; the city name has no limit.
        list_text(x, y, name.c_str(), LIST_WHITE, column == 2 ? -1 : x + 115);
        return;
    }
    case 9: {
        const std::string name = sort_key_of(f, city, column).name;
        font_verdana_10_bold.put_centre(int16_t(x), int16_t(y), int16_t(x + 117), int16_t(y + 11),
                                        name.c_str(), LIST_WHITE, 0, 1, 2, 0, 1.0f, 1.0f);
        return;
    }
    case 15: {
        const int32_t day = f.founding_date;
        list_text(x, y,
                  t_basic.date_2(date_info.day_to_part(day, 'D'), date_info.day_to_part(day, 'M'),
                                 date_info.day_to_part(day, 'Y')),
                  LIST_WHITE);
        return;
    }
    case 16:
    case 17:
        list_text(x, y, misc.format_float(sort_key_of(f, city, column).number, 2), LIST_WHITE);
        return;
    // These two figures are already percentages and are printed as they are.
    case 12:
    case 13:
        std::snprintf(text, sizeof text, "%d%%", int32_t(sort_key_of(f, city, column).number));
        break;
    // These are ratios, scaled by 100 and cut to a whole number: 0.5 prints as 50% and 0.125 as
    // 12%.
    case 21:
    case 22:
    case 23:
    case 24:
        std::snprintf(text, sizeof text, "%d%%", int32_t(100 * sort_key_of(f, city, column).number));
        break;
    case 25:
    case 26:
        std::snprintf(text, sizeof text, "$%.2f", sort_key_of(f, city, column).number);
        break;
    default:
        std::snprintf(text, sizeof text, "%d", int32_t(sort_key_of(f, city, column).number));
        break;
    }
    list_text(x, y, text, LIST_WHITE);
}

// The name stays in the first column at x + 88, and the three scrolling slots follow at x + 216, x
// + 344 and x + 472.
void RepoList::disp_restaurant_row(int32_t top, int32_t row) {
    const int32_t x = ReportIn::origin_x();
    disp_restaurant_cell(x + 88, top, 0, row);
    for (int32_t k = 1; k <= 3; ++k)
        if (const int32_t c = slot_column(k)) disp_restaurant_cell(x + 88 + 128 * k, top, c, row);
}

// ---- drawing

void RepoList::disp_restaurant_rows() {
    const int32_t x = ReportIn::origin_x(), y = ReportIn::origin_y();
    list_bitmap(x + 380, y + 104, "restName");
    help.set_help_area(x + 400, y + 104, x + 544, y + 120, "TimeBar");
    for (Button& b : sort_buttons)
        b.disp(7);
    const int32_t p = row_bar.position;
    int32_t d = 0;
    for (int32_t r = 1; r <= int32_t(restaurant_rows.size()); ++r) {
        if (!is_row_shown(r)) continue;
        const int32_t s = ++d - 1 - p;
        if (s >= 0 && s < VISIBLE_LINES) list_bitmap(x + 80, y + 152 + 16 * s, r % 2 ? "rtlstDa" : "rtlstLi");
    }
    // Stripes carry on to the bottom of the window when there are few rows. With more shown rows
    // than VISIBLE_LINES this loop does not run.
    for (int32_t i = d; i <= VISIBLE_LINES; ++i) {
        const int32_t s = i - 1 - p;
        if (s >= 0 && s < VISIBLE_LINES) list_bitmap(x + 80, y + 152 + 16 * s, i % 2 ? "rtlstDa" : "rtlstLi");
    }
    row_bar.disp(7);
    column_bar.disp(7);
    customise_button.disp(7);
    city_prev_button.disp(7);
    city_next_button.disp(7);
}

void RepoList::disp_restaurant_texts() {
    const int32_t x = ReportIn::origin_x(), y = ReportIn::origin_y();
    font_verdana_12_bold.put(int16_t(x + 72), int16_t(y + 74), t_basic.report_111(), LIST_BLACK, -1, 0, 1, 2,
                             0, 1.0f, 1.0f);
    list_text(x + 88, y + 130, get_column_name(0, 2), LIST_BLACK);
    for (int32_t k = 1; k <= 3; ++k) {
        const int32_t c = slot_column(k);
        if (!c) continue;
        list_text(x + 88 + 128 * k, y + 130, get_column_name(c, 2), LIST_BLACK);
        const std::string title = get_column_name(c, 1);
        sort_buttons[k].set_help_text(title.c_str(), nullptr);
    }
    const std::string city = city_filter ? city_name_of(city_filter) : t_basic.report_113();
    font_verdana_10_bold.put_centre(int16_t(x + 380), int16_t(y + 104), int16_t(x + 564), int16_t(y + 120),
                                    city.c_str(), LIST_BLACK, 0, 1, 2, 0, 1.0f, 1.0f);
    rows.clear();
    const int32_t p = row_bar.position;
    int32_t d = 0;
    // The same walk as in disp_restaurant_rows. The filter test, the count and the line formula
    // must stay alike in both, or the texts would land on the wrong stripes.
    for (int32_t r = 1; r <= int32_t(restaurant_rows.size()); ++r) {
        if (!is_row_shown(r)) continue;
        const int32_t s = ++d - 1 - p;
        if (s < 0 || s >= VISIBLE_LINES) continue;
        // Two pixels below the top of the stripe, which starts at y + 152; the registered area
        // goes back up by the same two.
        const int32_t top = y + 154 + 16 * s;
        disp_restaurant_row(top, r);
        if (const Firm* f = resolve_row(r)) rows.set(f->get_name(), x + 80, top - 2, x + 592, top + 13);
    }
}

// ---- sorting

void RepoList::sort_rows(int32_t column) {
    sort_column = int16_t(column);
    // The direction is read once, before the sort, because the member is flipped at the end for
    // the next one.
    const bool forward = sort_forward != 0;
    // The keys are read once; the comparison reads the order through its own capture.
    struct Keyed {
        RestaurantRow row;
        SortKey key;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(restaurant_rows.size());
    for (int32_t r = 1; r <= int32_t(restaurant_rows.size()); ++r) {
        const Firm* f = resolve_row(r);
        const RestaurantRow& row = restaurant_rows[size_t(r - 1)];
        // A row whose restaurant cannot be found still gets an entry, with an empty key, so the
        // keyed list stays as long as the row list it is written back to.
        keyed.push_back({row, f ? sort_key_of(*f, row.city, column) : SortKey{}});
    }
    const bool by_name = is_name_column(column);
    // Stable, so equal keys keep the order of the sort before: sorting by name and then by city
    // leaves the names in order within each city.
    std::stable_sort(keyed.begin(), keyed.end(), [forward, by_name](const Keyed& a, const Keyed& b) {
        if (by_name) {
            // Forward means A to Z for names but largest first for numbers. The comparisons must
            // stay strict, since the sort requires that equal keys count as neither before the
            // other.
            const int cmp = std::strcmp(a.key.name.c_str(), b.key.name.c_str());
            return forward ? cmp < 0 : cmp > 0;
        }
        return forward ? a.key.number > b.key.number : a.key.number < b.key.number;
    });
    for (size_t i = 0; i < keyed.size(); ++i)
        restaurant_rows[i] = keyed[i].row;
    // Every sort flips the direction, whichever column comes next: a forward sort by name is
    // followed by a backward one on the next click, even on another column.
    sort_forward = forward ? 0 : 1;
}

// ---- the city field

void RepoList::build_city_choices() {
    // The old buttons are deinitialised before the vector destroys them.
    for (CityChoice& c : city_choices)
        c.button.deinit();
    city_choices.clear();
    // Room for every city plus the entry for all cities, so adding entries never moves buttons
    // that are already set up.
    city_choices.reserve(size_t(city_array.size()) + 1);
    const int32_t x = ReportIn::origin_x(), y = ReportIn::origin_y();
    auto add = [&](int32_t city, bool shown, int32_t row) {
        CityChoice& c = city_choices.emplace_back();
        c.city = int16_t(city);
        c.shown = shown ? 1 : 0;
        c.row = int16_t(row);
        c.button.init(int16_t(x + 394), int16_t(y + 120 + 16 * row), bitmap_set, "periodU", "periodD",
                      "periodO", nullptr, 1, 0, 0, 1, 1, 0, 0, 0);
    };
    // Entry 0 stands for all cities and is offered only while one city is chosen. When hidden it
    // takes row -1, so that the first city starts at row 0.
    add(0, city_filter != 0, city_filter != 0 ? 0 : -1);
    for (int32_t c = 1; c <= city_array.size(); ++c) {
        if (!city_array.get_city(c)) continue;
        const int32_t before = city_choices.back().row;
        // The chosen city is kept in the list for paging but hidden, and it repeats the row before
        // it so that no gap appears. With cities 1 to 3 and city 2 chosen, the rows are 0 for all
        // cities, 1 for city 1, 1 for the hidden city 2 and 2 for city 3.
        if (c == city_filter)
            add(c, false, before);
        else
            add(c, true, before + 1);
    }
}

// A 1-based place, hidden entries included; 0 when the filter names a city that has no entry.
int32_t RepoList::find_city_choice() const {
    for (size_t i = 0; i < city_choices.size(); ++i)
        if (city_choices[i].city == city_filter) return int32_t(i) + 1;
    return 0;
}

// The filter is set first because both rebuilds read it. The row rebuild is forced: a new filter
// leaves the underlying rows unchanged, so an unforced call would return early and the scroll
// range would still fit the old filter.
void RepoList::set_city_filter(int32_t city) {
    city_filter = int16_t(city);
    build_city_choices();
    rebuild_restaurant_rows(true);
}

void RepoList::page_city(bool forward) {
    const int32_t count = int32_t(city_choices.size());
    if (count == 0) return;
    const int32_t e = find_city_choice();
    int32_t next = 0;
    // Paging wraps at both ends: of 4 entries, forward from 4 goes to 1 and back from 1 goes to 4.
    // A filter not found (0) goes to the first entry forwards and to the last one backwards.
    if (forward)
        next = e < count ? e + 1 : 1;
    else
        next = e < 2 ? count : e - 1;
    // The city number is passed by value, which matters because set_city_filter clears the very
    // list it is read from.
    set_city_filter(city_choices[size_t(next - 1)].city);
}

void RepoList::disp_city_choices() {
    for (CityChoice& c : city_choices)
        if (c.shown) c.button.disp(7);
}

void RepoList::disp_city_choice_texts() {
    for (const CityChoice& c : city_choices) {
        if (!c.shown) continue;
        const std::string name = c.city ? city_name_of(c.city) : t_basic.report_113();
        font_verdana_10_bold.put_centre(c.button.x1, c.button.y1, c.button.x2, c.button.y2, name.c_str(),
                                        LIST_WHITE, 0, 1, 2, 0, 1.0f, 1.0f);
    }
}

int32_t RepoList::detect_city_choices() {
    if (!city_drop_open) return 0;
    for (size_t i = 0; i < city_choices.size(); ++i) {
        // Hidden entries still own a button, so they must be ruled out before the hit test.
        if (!city_choices[i].shown || !city_choices[i].button.detect()) continue;
        city_drop_open = 0;
        // This rebuilds city_choices while the loop stands on it, so the method has to return
        // straight after and not touch the list again.
        set_city_filter(city_choices[i].city);
        return 1;
    }
    return 0;
}

// ---- input

int32_t RepoList::detect_restaurant_rows() {
    // Offers the input to the controls in turn, and once one has taken it the following ones are
    // skipped, except for the sort buttons of slots 1 to 3. Returns nonzero when something used
    // it.
    if (list_kind != LIST_RESTAURANTS) return 0;
    const int32_t chooser = detect_chooser();
    // While the column chooser is open it alone gets the input, and nothing behind it reacts.
    if (customise_open) return chooser;
    int32_t taken = chooser;
    if (!taken && customise_button.detect()) {
        customise_open = 1;
        taken = 1;
    }
    if (!taken && (row_bar.detect() || column_bar.detect())) taken = 1;
    if (!taken && city_prev_button.detect(0, 0, -1, 0, 0, 1)) {
        page_city(false);
        taken = 1;
    }
    if (!taken && city_next_button.detect(0, 0, -1, 0, 0, 1)) {
        page_city(true);
        taken = 1;
    }
    if (!taken && detect_city_choices()) taken = 1;
    if (!taken && sort_buttons[0].detect()) {
        sort_rows(0);
        taken = 1;
    }
    // The other sort buttons hear every input, whatever took it.
    for (int32_t k = 1; k <= 3; ++k) {
        if (!sort_buttons[k].detect()) continue;
        // The column is looked up at the moment of the click, so the button sorts by whatever the
        // column bar has scrolled above it. A click on an empty slot sorts nothing and the loop
        // goes on.
        const int32_t c = slot_column(k);
        if (!c) continue;
        sort_rows(c);
        return 1;
    }
    return taken;
}
