// The report periods' entry ranges and month counts over the calendar, and the sums and
// averages over a history.
#include "screens/report/PeriodSums.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {
// A history whose entry i holds i + 1, so a sum names the range it covered.
struct Ramp {
    float floats[120];
    int16_t shorts[120];
    int8_t bytes[120];
    Ramp() {
        for (int i = 0; i < 120; ++i) {
            floats[i] = float(i + 1);
            shorts[i] = int16_t(i + 1);
            bytes[i] = int8_t(i % 100 + 1);
        }
    }
};
} // namespace

// (period, calendar) -> (first, last, c)
TEST(PeriodSums, RangesAndMonthCountsFollowTheCalendar) {
    struct Case {
        const char* what;
        int32_t period, month, year, start_month, start_year, elapsed;
        int32_t first, last, months;
    };
    const Case cases[] = {
        {"this month", 0, 6, 2002, 6, 2002, 0, 119, 119, 0},
        {"last month", 1, 6, 2002, 6, 2002, 0, 118, 118, 0},
        {"first month: this year is empty", 2, 6, 2002, 6, 2002, 0, 119, 118, 0},
        {"first month: since the start is empty", 4, 6, 2002, 6, 2002, 0, 119, 118, 0},
        {"this year, begun in March", 2, 7, 2002, 3, 2002, 4, 115, 118, 4},
        {"January of a later year: this year is empty", 2, 1, 2004, 3, 2002, 22, 119, 118, 0},
        {"this year, a later year", 2, 5, 2004, 3, 2002, 26, 115, 118, 4},
        {"last year, begun in March of it", 3, 5, 2003, 3, 2002, 14, 105, 114, 10},
        {"last year, begun this year: the months before the start", 3, 5, 2002, 3, 2002, 2, 103, 114, 12},
        {"last year, a later year", 3, 1, 2005, 3, 2002, 34, 107, 118, 12},
        {"since the start", 4, 5, 2003, 3, 2002, 14, 105, 118, 14},
        {"since the start, capped", 4, 1, 2020, 3, 2002, 119, 0, 118, 119},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PeriodRange r =
            period_range(c.period, {c.month, c.year, c.start_month, c.start_year, c.elapsed});
        EXPECT_EQ(r.first, c.first);
        EXPECT_EQ(r.last, c.last);
        EXPECT_EQ(r.months, c.months);
    }
}

// The graphs' spans: the goal score's graph ends on the month so far, the report's graph on
// last month; last year in the first year is one entry, so neither draws a line.
TEST(PeriodSums, GraphSpansEndOnTheNewestMonthTheGraphShows) {
    struct Case {
        const char* what;
        int32_t period, month, year, start_month, start_year, elapsed, newest;
        int32_t first, last;
    };
    const Case cases[] = {
        {"this month", 0, 6, 2002, 3, 2002, 3, 118, 119, 119},
        {"last month", 1, 6, 2002, 3, 2002, 3, 119, 118, 118},
        {"this year, first year, score graph", 2, 7, 2002, 3, 2002, 4, 119, 115, 119},
        {"this year, first year, report graph", 2, 7, 2002, 3, 2002, 4, 118, 115, 118},
        {"this year, a later year", 2, 5, 2004, 3, 2002, 26, 118, 115, 118},
        {"last year in the first year", 3, 6, 2002, 3, 2002, 3, 119, 0, 0},
        {"last year in the second year", 3, 5, 2003, 3, 2002, 14, 118, 105, 114},
        {"last year in a later year", 3, 5, 2005, 3, 2002, 38, 119, 103, 114},
        {"since the start, score graph", 4, 5, 2003, 3, 2002, 14, 119, 105, 119},
        {"since the start, report graph", 4, 5, 2003, 3, 2002, 14, 118, 105, 118},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int32_t first = -1, last = -1;
        graph_period_range(c.period, {c.month, c.year, c.start_month, c.start_year, c.elapsed}, c.newest,
                           &first, &last);
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(last, c.last);
    }
}

TEST(PeriodSums, SumsAveragesAndEmptyRanges) {
    const Ramp h;
    const PeriodCalendar march_start = {5, 2003, 3, 2002, 14}; // last year: entries 105-114, 10 months
    // Float averages divide as floats, integer ones truncate toward zero.
    EXPECT_FLOAT_EQ(period_value(h.floats, 3, march_start, false), 1105.0f);
    EXPECT_FLOAT_EQ(period_value(h.floats, 3, march_start, true), 110.5f);
    EXPECT_EQ(period_value(h.shorts, 3, march_start, true), 110);
    EXPECT_EQ(period_value(h.bytes, 1, march_start, false), 19) << "entry 118 of the byte ramp";
    EXPECT_FLOAT_EQ(period_value(h.floats, 0, march_start, true), 120.0f) << "the month so far, no average";
    // An empty range sums to 0 and is not divided.
    const PeriodCalendar first_month = {6, 2002, 6, 2002, 0};
    for (int32_t period : {2, 4}) {
        EXPECT_EQ(period_value(h.floats, period, first_month, true), 0.0f);
        EXPECT_EQ(period_value(h.shorts, period, first_month, true), 0);
        EXPECT_EQ(period_value(h.bytes, period, first_month, true), 0);
    }
    EXPECT_EQ(sum_floats(h.floats, 119, 118), 0.0f);
    EXPECT_EQ(sum_shorts(h.shorts, 10, 9), 0);
    EXPECT_EQ(sum_bytes(h.bytes, 1, 0), 0);
    EXPECT_EQ(sum_shorts(h.shorts, 0, 118), 119 * 120 / 2);
    // A range that would leave the history reads only what lies inside it.
    EXPECT_EQ(sum_shorts(h.shorts, -5, 1), 3);
}

TEST(PeriodSums, TheCountedFormsSkipZerosAndNaN) {
    float f[120] = {};
    int8_t b[120] = {};
    f[100] = 2.5f, f[101] = -1.0f, f[102] = std::numeric_limits<float>::quiet_NaN(), f[103] = 0.0f;
    b[100] = 3, b[101] = -3, b[103] = 0;
    int32_t count = -1;
    const float sum = sum_floats_counted(f, 100, 103, &count);
    EXPECT_EQ(count, 2) << "the NaN is added but not counted";
    EXPECT_TRUE(std::isnan(sum));
    EXPECT_FLOAT_EQ(sum_floats_counted(f, 100, 101, &count), 1.5f);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(sum_bytes_counted(b, 100, 103, &count), 0);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(sum_floats_counted(f, 50, 49, &count), 0.0f);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(sum_bytes_counted(b, 50, 49, &count), 0);
    EXPECT_EQ(count, 0);
}
