/*
 * Checks the shared date_info object, which turns calendar dates into consecutive day numbers and
 * back, shifts them by months, and formats dates and clock times. Several tests take a day number
 * from date_to_day and feed it to the method under test, so an error there shows up in many
 * places. The text tests go through a fixture that loads the global t_basic table first and frees
 * it afterwards. A bad date or day number is expected to give -1, or an empty string where a text
 * is asked for.
 */
#include "support/TestPaths.h"
#include "core/DateInfo.h"
#include "tables/T_BASIC.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>

TEST(DateInfo, DayNumbersOfKnownDates) {
    EXPECT_EQ(date_info.date_to_day(2002, 1, 1), 2452276);
    EXPECT_EQ(date_info.day_to_part(2452276, 'Y'), 2002);
    EXPECT_EQ(date_info.day_to_part(2452276, 'M'), 1);
    EXPECT_EQ(date_info.day_to_part(2452276, 'D'), 1);
    // An unknown part letter gives 0, which keeps it apart from the -1 of a day out of range.
    EXPECT_EQ(date_info.day_to_part(2452276, 'X'), 0);
    // Weekdays run from Monday as 1 to Sunday as 7, so 2 is a Tuesday.
    EXPECT_EQ(date_info.weekday(2452276), 2);
    EXPECT_EQ(date_info.date_to_day(1, 1, 1), 1721426);
    EXPECT_EQ(date_info.date_to_day(9999, 12, 31), 5373484);
    EXPECT_EQ(date_info.date_to_day(2000, 1, 1), 2451545);
}

TEST(DateInfo, InvalidDatesAndLeapYears) {
    EXPECT_NE(date_info.date_to_day(2004, 2, 29), -1);
    EXPECT_EQ(date_info.date_to_day(2003, 2, 29), -1);
    // A century year is a leap year only if 400 divides it: 2000 has a February 29, 1900 has none.
    EXPECT_NE(date_info.date_to_day(2000, 2, 29), -1);
    EXPECT_EQ(date_info.date_to_day(1900, 2, 29), -1);
    EXPECT_EQ(date_info.date_to_day(-1, 1, 1), -1);
    EXPECT_EQ(date_info.date_to_day(2002, 0, 1), -1);
    EXPECT_EQ(date_info.date_to_day(2002, 13, 1), -1);
    EXPECT_EQ(date_info.date_to_day(2002, 4, 31), -1);
    EXPECT_EQ(date_info.date_to_day(2002, 4, 0), -1);
    // No year is passed, so February counts 28 days here and the leap day has to be handled by
    // date_to_day.
    EXPECT_EQ(date_info.days_in_month(2), 28);
    EXPECT_EQ(date_info.days_in_month(12), 31);
}

TEST(DateInfo, RangeLimits) {
    // Accepted day numbers run from 1721425 to 5373484; one step outside either end gives -1.
    EXPECT_EQ(date_info.day_to_part(5373485, 'Y'), -1);
    EXPECT_EQ(date_info.day_to_part(1721424, 'Y'), -1);
    EXPECT_EQ(date_info.day_to_part(5373484, 'D'), 31);
    EXPECT_EQ(date_info.day_to_part(1721426, 'M'), 1);
    // The first accepted day is the last of year 0, distinct from 1 January of year 1.
    EXPECT_EQ(date_info.date_to_day(0, 12, 31), 1721425);
    EXPECT_EQ(date_info.day_to_part(1721425, 'Y'), 0);
    EXPECT_EQ(date_info.day_to_part(1721425, 'D'), 31);
    EXPECT_EQ(date_info.day_to_part(1721425, 'M'), 12);
}

TEST(DateInfo, EveryDayRoundTrips) {
    // Each day number of four centuries (a full Gregorian cycle and its edges) maps back to itself.
    int32_t prev_y = 0, prev_m = 0, prev_d = 0;
    for (int32_t n = date_info.date_to_day(1899, 12, 1); n <= date_info.date_to_day(2301, 1, 31); ++n) {
        int32_t y, m, d;
        ASSERT_TRUE(date_info.day_to_date(n, y, m, d));
        ASSERT_EQ(date_info.date_to_day(y, m, d), n) << y << "-" << m << "-" << d;
        // prev_y is still 0 on the first pass, when there is no earlier day to compare with. The
        // round trip alone would miss two conversions that are wrong in the same way, so
        // neighbouring numbers must also be neighbouring dates.
        if (prev_y) {
            ASSERT_TRUE(d == prev_d + 1 || (d == 1 && (m == prev_m + 1 || (m == 1 && y == prev_y + 1))));
        }
        prev_y = y, prev_m = m, prev_d = d;
    }
    // These sit at the ends of the range and at a year change: 1721790 is December 31 of year 1
    // and 1721791 is January 1 of year 2.
    for (int32_t n : {1721425, 1721426, 1721790, 1721791, 5373118, 5373484}) {
        int32_t y, m, d;
        ASSERT_TRUE(date_info.day_to_date(n, y, m, d));
        EXPECT_EQ(date_info.date_to_day(y, m, d), n);
    }
}

TEST(DateInfo, AddMonthsCutsTheDay) {
    struct Case {
        int y, m, d, k, ey, em, ed;
    } cases[] = {{2004, 1, 31, 1, 2004, 2, 28},  {2004, 3, 15, -3, 2003, 12, 15},
                 {2004, 3, 15, 12, 2005, 3, 15}, {2004, 3, 15, -15, 2002, 12, 15},
                 {2002, 12, 31, 2, 2003, 2, 28}, {2002, 5, 31, 0, 2002, 5, 31},
                 {2002, 1, 1, -12, 2001, 1, 1},  {2002, 8, 31, 25, 2004, 9, 30}};
    // August 31, 2002 plus 25 months is two years and one month on, September 2004, where day 31
    // is cut to 30. January 31, 2004 plus one month is expected on February 28, so the cut takes
    // the plain month length even in a leap year.
    for (const Case& c : cases)
        EXPECT_EQ(date_info.add_months(date_info.date_to_day(c.y, c.m, c.d), c.k),
                  date_info.date_to_day(c.ey, c.em, c.ed))
            << c.y << "-" << c.m << "-" << c.d << " + " << c.k;
    // Day 1 lies far below the accepted range, so there is no date to shift.
    EXPECT_EQ(date_info.add_months(1, 1), -1);
}

TEST(DateInfo, DateFields) {
    EXPECT_EQ(date_info.date_field_to_day("20020101"), 2452276);
    EXPECT_EQ(date_info.date_field_to_day("20030229"), -1);
    EXPECT_EQ(date_info.date_field_to_day("        "), -1);
}

namespace {
// The basic texts of the sample game folder, for the tests that show dates and clocks.
class BasicTexts : public ::testing::Test {
protected:
    void SetUp() override { t_basic.load((std::string(MV_GAME_DIR) + "/RESOURCE/T_BASIC.TXR").c_str()); }
    // The table is global, so it is released here to keep its texts from reaching later tests.
    void TearDown() override { t_basic.free(); }
};
} // namespace

TEST_F(BasicTexts, DateTexts) {
    int32_t n = date_info.date_to_day(2004, 2, 29); // a Sunday
    ASSERT_EQ(date_info.weekday(n), 7);
    // The second argument chooses digits or a written month; the third adds a short weekday for 1
    // and a full one for 2, while 0 and 3 add none.
    EXPECT_STREQ(date_info.date_text(n, 0, 0), "2/29/2004");
    EXPECT_STREQ(date_info.date_text(n, 1, 0), "February 29, 2004");
    EXPECT_STREQ(date_info.date_text(n, 0, 1), "2/29/2004 (Sun)");
    EXPECT_STREQ(date_info.date_text(n, 1, 2), "February 29, 2004 (Sunday)");
    EXPECT_STREQ(date_info.date_text(n, 0, 3), "2/29/2004");
    EXPECT_STREQ(date_info.date_text(2452276, 1, 2), "January 1, 2002 (Tuesday)");
    EXPECT_STREQ(date_info.date_text(1721424, 0, 1), "");
}

TEST_F(BasicTexts, ClockTexts) {
    char buf[DateInfo::TIME_TEXT_SIZE];
    struct Case {
        float minutes;
        int seconds, twelve;
        const char* text;
    } cases[] = {{750.5f, 1, 1, "12:30:30 PM"}, {30, 0, 1, "12:30 AM"},  {1500, 0, 0, "25:00"},
                 {719, 0, 1, "11:59 AM"},       {720, 0, 1, "12:00 PM"}, {780, 0, 1, "1:00 PM"},
                 {61.25f, 1, 0, "1:01:15"},     {0, 1, 0, "0:00:00"},    {1439, 0, 0, "23:59"}};
    // 750.5 minutes are 12 hours, 30 minutes and 30 seconds. The 24-hour form does not wrap at
    // midnight, so 1500 minutes read 25:00.
    for (const Case& c : cases) {
        date_info.time_text(buf, c.minutes, c.seconds, c.twelve);
        EXPECT_STREQ(buf, c.text) << c.minutes;
    }
    // 545 minutes are 9 * 60 + 5, hence 0905.
    date_info.hhmm_text(buf, 545);
    EXPECT_STREQ(buf, "0905");
    // The argument here is already clock digits, not minutes: 1230 means 12:30.
    EXPECT_STREQ(date_info.clock_digits(1230), "12:30");
    EXPECT_STREQ(date_info.clock_digits(5), "00:05");
}

TEST(DateInfo, FileTimes) {
    // 2002-01-01 12:34:57 UTC as a file time; the file date keeps even seconds only.
    uint64_t seconds = 11644473600ULL + 1009888497ULL;
    // A file time counts units of 100 ns from 1601, so the Unix seconds are shifted by 11644473600
    // and multiplied by ten million. The extra 1234 units are a fraction of a second that must not
    // alter the result.
    uint64_t ft = seconds * 10000000ULL + 1234;
    EXPECT_FLOAT_EQ(date_info.filetime_to_minutes(ft), 12 * 60 + 34 + 56 / 60.0f);
    time_t unix_time = 1009888497;
    tm local{};
    localtime_r(&unix_time, &local);
    // The day is expected in the local time zone, unlike the minutes above, so the expected date
    // comes from localtime_r and holds in any zone.
    EXPECT_EQ(date_info.filetime_to_day(ft),
              date_info.date_to_day(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday));
    int32_t today = date_info.today();
    EXPECT_GT(today, date_info.date_to_day(2020, 1, 1));
    float now = date_info.now_minutes();
    EXPECT_GE(now, 0.0f);
    EXPECT_LT(now, 1440.0f);
}
