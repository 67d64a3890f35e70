/*
 * Picks the text for a date or a span of time and fills in its values. `date_span` and `time_span`
 * break a difference into units, then pass them to `day_span_text` and `time_span_text`, which
 * choose the text group and number from the flags and the largest unit present.
 */
#include "tables/T_BASIC.h"

#include "core/DateInfo.h"

#include <cmath>
#include <utility>

void T_BASIC::load_text() {
    load("RESOURCE\\T_BASIC.TXR");
}

std::span<const TextManifestEntry> T_BASIC::manifest() {
    // The rows written out by hand cover methods that compute their group or number, so they must
    // change together with those methods.
    static const TextManifestEntry list[] = {
        T_BASIC_TEXTS(TEXT_MANIFEST, TEXT_MANIFEST_ID){"date_by_flags", "DATE", 3, 3, "w"},
        {"date_by_flags", "DATE", 4, 4, "w"},
        {"date_by_flags", "DATE", 7, 8, "w"},
        {"date_by_flag", "DATE", 5, 6, "w"},
        {"time_span_text", "TS", 1, 3, "www"},
        {"time_span_text", "T", 1, 1, "www"},
        {"time_span_text", "TSA", 1, 3, "www"},
        {"time_span_text", "TSA", 4, 4, "w"},
        {"time_span_text", "T-A", 1, 1, "www"},
        {"day_span_text", "DS", 1, 3, "www"},
        {"day_span_text", "D", 1, 1, "www"},
        {"day_span_text", "DSA", 1, 3, "www"},
        {"day_span_text", "D-A", 1, 1, "www"},
    };
    return list;
}

const char* T_BASIC::date_by_flags(const TextArg& value, int b, int c) const {
    return get_text("DATE", b ? (c ? 7 : 3) : (c ? 8 : 4), value);
}

const char* T_BASIC::date_by_flag(const TextArg& value, int flag) const {
    return get_text("DATE", flag ? 5 : 6, value);
}

// `d` chooses by the largest nonzero unit, otherwise text 1 serves all spans; `f` drops the
// seconds. With `d` and `f` set and `e` clear, 0 hours 5 minutes asks for "TSA" 4 with just the 5.
const char* T_BASIC::time_span_text(int32_t hours, int32_t minutes, int32_t seconds, int d, int e,
                                    int f) const {
    const char* group = e ? (d ? "TS" : "T") : (d ? "TSA" : "T-A");
    if (!d) return f ? get_text(group, 1, hours, minutes) : get_text(group, 1, hours, minutes, seconds);
    if (f) {
        if (hours > 0) return get_text(group, 3, hours, minutes);
        // Minutes alone: the words' text takes them second, the short one first.
        return e ? get_text(group, 2, hours, minutes) : get_text(group, 4, minutes);
    }
    const int32_t number = hours > 0 ? 3 : minutes > 0 ? 2 : 1;
    return get_text(group, number, hours, minutes, seconds);
}

// The text receives years first, the reverse of the parameter order.
const char* T_BASIC::day_span_text(int32_t days, int32_t months, int32_t years, int d, int e) const {
    const char* group = e ? (d ? "DS" : "D") : (d ? "DSA" : "D-A");
    const int32_t number = !d ? 1 : years > 0 ? 3 : months > 0 ? 2 : 1;
    return get_text(group, number, years, months, days);
}

const char* T_BASIC::date_span(int32_t p, int32_t q, int d, int e) const {
    // Puts the earlier day first, so the years cannot end up negative.
    if (p > q) std::swap(p, q);
    int32_t y1 = 0, m1 = 0, d1 = 0, y2 = 0, m2 = 0, d2 = 0;
    date_info.day_to_date(p, y1, m1, d1);
    date_info.day_to_date(q, y2, m2, d2);
    int32_t days = d2 - d1, months = m2 - m1, years = y2 - y1;
    if (months < 0) {
        months += 12;
        --years;
    }
    // Borrowing the length of p's month always suffices, as its day never exceeds that length.
    // From January 31 to March 1 of a common year, -30 + 31 leaves 1 day and the months drop from
    // 2 to 1.
    if (days < 0) {
        // The length of p's month, December running into January of the next year.
        const int32_t next_first =
            m1 == 12 ? date_info.date_to_day(y1 + 1, 1, 1) : date_info.date_to_day(y1, m1 + 1, 1);
        days += next_first - date_info.date_to_day(y1, m1, 1);
        // January 20 to January 10 a year later borrows twice: 21 days, 11 months, 0 years.
        if (--months < 0) {
            months += 12;
            --years;
        }
    }
    return day_span_text(days, months, years, d, e);
}

// Times are in minutes and their order doesn't matter. A difference of 125.5 gives 2 hours, 5
// minutes and 30 seconds; fractions of a second are cut off.
const char* T_BASIC::time_span(double t1, double t2, int d, int e, int f) const {
    const double x = std::fabs(t1 - t2);
    const int32_t whole = int32_t(x);
    const int32_t hours = whole / 60;
    const int32_t minutes = whole - hours * 60;
    const int32_t seconds = int32_t((x - hours * 60 - minutes) * 60);
    return time_span_text(hours, minutes, seconds, d, e, f);
}
