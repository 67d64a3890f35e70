/*
 * Turns a report period into a span of a 120-entry month history and reduces that span to one
 * figure. The current month and year are compared with the game's start to get the first and last
 * entry and the month count. The sum or average is then taken over the entries inside the history.
 * Graphs use their own variant of the mapping, which lets the caller choose the newest entry. The
 * only state read is the game clock, when a calendar is built, and the text table, for labels.
 */
#include "screens/report/PeriodSums.h"

#include "core/DateInfo.h"
#include "game/GameTime.h"
#include "tables/T_BASIC.h"

const char* report_period_label(int32_t period) {
    switch (period) {
    case PERIOD_THIS_MONTH:
        return t_basic.report_44();
    case PERIOD_LAST_MONTH:
        return t_basic.report_45();
    case PERIOD_THIS_YEAR:
        return t_basic.report_46();
    case PERIOD_LAST_YEAR:
        return t_basic.report_47();
    case PERIOD_SINCE_START:
        return t_basic.report_48();
    }
    return "";
}

// Entry 119 is the running month, so January of this year sits at 120 - month. In April of a later
// year, this year is 116 to 118 with 3 months and last year is 104 to 115 with 12. A game started
// in October of last year narrows last year to 113 to 115, 3 months.
PeriodRange period_range(int32_t period, const PeriodCalendar& c) {
    const int32_t m = c.month, ms = c.start_month;
    switch (period) {
    case PERIOD_THIS_MONTH:
        return {119, 119, 0};
    case PERIOD_LAST_MONTH:
        return {118, 118, 0};
    case PERIOD_THIS_YEAR:
        // In the start month itself this gives 119 to 118 with 0 months, an empty range that sums
        // to 0.
        if (c.year == c.start_year) return {119 - (m - ms), 118, m - ms};
        return {120 - m, 118, m - 1};
    case PERIOD_LAST_YEAR:
        if (c.year - c.start_year == 1) return {107 - m + ms, 119 - m, 13 - ms};
        return {108 - m, 119 - m, 12};
    case PERIOD_SINCE_START:
        return {119 - c.months_elapsed, 118, c.months_elapsed};
    }
    // An unknown period also yields first above last, so it sums to 0.
    return {1, 0, 0};
}

void graph_period_range(int32_t period, const PeriodCalendar& c, int32_t newest, int32_t* first,
                        int32_t* last) {
    const int32_t m = c.month, ms = c.start_month;
    const int32_t years_in = c.year - c.start_year;
    switch (period) {
    case PERIOD_THIS_MONTH:
        *first = *last = 119;
        return;
    case PERIOD_LAST_MONTH:
        *first = *last = 118;
        return;
    case PERIOD_THIS_YEAR:
        *first = years_in == 0 ? 119 - (m - ms) : 120 - m;
        *last = newest;
        return;
    case PERIOD_LAST_YEAR:
        if (years_in == 0)
            *first = *last = 0;
        else
            *first = years_in == 1 ? 107 - m + ms : 108 - m, *last = 119 - m;
        return;
    case PERIOD_SINCE_START:
        *first = 119 - c.months_elapsed;
        *last = newest;
        return;
    }
    *first = *last = 119;
}

PeriodCalendar current_period_calendar(int32_t months_elapsed) {
    PeriodCalendar c;
    c.month = game_time.month;
    c.year = game_time.year;
    // The start month is derived from the day number, while the start year is stored directly.
    c.start_month = date_info.day_to_part(game_time.start_day_no, 'M');
    c.start_year = game_time.start_year;
    c.months_elapsed = months_elapsed;
    return c;
}

namespace {
// Keeps a range inside the 120 entries, so a calendar that names months outside the history
// reads nothing there.
bool clip_to_history(int32_t& first, int32_t& last) {
    if (first < 0) first = 0;
    if (last > 119) last = 119;
    return first <= last;
}

template <class Value, class Sum> Sum sum_history_range(const Value* values, int32_t first, int32_t last) {
    Sum sum = 0;
    // Clipping changes only this function's own copies of first and last. Null and empty input
    // both leave before the loop.
    if (!values || !clip_to_history(first, last)) return 0;
    for (int32_t i = first; i <= last; ++i)
        sum += Sum(values[i]);
    return sum;
}

template <class Value, class Sum>
Sum period_value_of(const Value* history, int32_t period, const PeriodCalendar& c, bool average) {
    if (!history) return 0;
    // A single month is read directly and ignores the average flag; its index is the constant 119
    // or 118, so it needs no clipping.
    if (period == PERIOD_THIS_MONTH || period == PERIOD_LAST_MONTH)
        return Sum(history[period_range(period, c).first]);
    const PeriodRange r = period_range(period, c);
    const Sum sum = sum_history_range<Value, Sum>(history, r.first, r.last);
    // The month count is 0 in a game's first month, so this test also prevents a division by zero.
    // For integers, -7 over 2 months gives -3.
    if (!average || sum == 0 || r.months == 0) return sum;
    return sum / Sum(r.months);
}
} // namespace

float sum_floats(const float* values, int32_t first, int32_t last) {
    return sum_history_range<float, float>(values, first, last);
}

int32_t sum_shorts(const int16_t* values, int32_t first, int32_t last) {
    return sum_history_range<int16_t, int32_t>(values, first, last);
}

int32_t sum_bytes(const int8_t* values, int32_t first, int32_t last) {
    return sum_history_range<int8_t, int32_t>(values, first, last);
}

float sum_floats_counted(const float* values, int32_t first, int32_t last, int32_t* count) {
    float sum = 0;
    int32_t n = 0;
    // Null or an empty range leaves both results at 0, and count is still written. A NaN is not
    // counted but does turn the sum into NaN.
    if (values && clip_to_history(first, last))
        for (int32_t i = first; i <= last; ++i) {
            sum += values[i];
            // Counted without a branch: pages sum these for every item of every restaurant.
            n += int32_t(values[i] > 0) | int32_t(values[i] < 0);
        }
    if (count) *count = n;
    return sum;
}

int32_t sum_bytes_counted(const int8_t* values, int32_t first, int32_t last, int32_t* count) {
    int32_t sum = 0, n = 0;
    if (values && clip_to_history(first, last))
        for (int32_t i = first; i <= last; ++i) {
            sum += values[i];
            if (values[i] != 0) ++n;
        }
    if (count) *count = n;
    return sum;
}

float period_value(const float* history, int32_t period, const PeriodCalendar& c, bool average) {
    return period_value_of<float, float>(history, period, c, average);
}

int32_t period_value(const int16_t* history, int32_t period, const PeriodCalendar& c, bool average) {
    return period_value_of<int16_t, int32_t>(history, period, c, average);
}

int32_t period_value(const int8_t* history, int32_t period, const PeriodCalendar& c, bool average) {
    return period_value_of<int8_t, int32_t>(history, period, c, average);
}
