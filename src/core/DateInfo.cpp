/*
 * Converts calendar dates to day numbers and back with cumulative month lengths and a closed
 * formula for the days before a year. date_to_day and day_to_date are the two halves; month
 * arithmetic, date texts, file times and today go through one or both, so the range checks and
 * leap-year rules sit there. Times of day are float minutes since midnight. date_text and
 * clock_digits return static buffers, so a result must be used or copied before the next call.
 */
#include "core/DateInfo.h"

#include "core/DateTexts.h"
#include "core/FixedStr.h"
#include "core/Misc.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <thread>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <x86intrin.h>
#endif

namespace {
// Days of a common year up to the end of each month. The leading 0 lets month m run from
// MONTH_END[m - 1] + 1 to MONTH_END[m] without a special case for January.
const int32_t MONTH_END[13] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};

// 1 January 1601 to 1 January 1970 in seconds.
constexpr int64_t FILETIME_UNIX_OFFSET = 11644473600LL;
constexpr int64_t FILETIME_TICKS_PER_SECOND = 10000000LL;

bool is_leap(int32_t y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// Rounds towards minus infinity for b > 0, where plain division rounds towards zero: floor_div(-1,
// 4) is -1, not 0.
int64_t floor_div(int64_t a, int64_t b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// Days from 1 January of year 1 to 1 January of year y. Floor division keeps year 0
// (a leap year) 366 days long, so that its last day does not collide with 1 January 1.
int64_t days_before_year(int32_t y) {
    int64_t a = int64_t(y) - 1;
    // For 2002, a is 2001: 730365 + 500 - 20 + 5 = 730850.
    return a * 365 + floor_div(a, 4) - floor_div(a, 100) + floor_div(a, 400);
}

int32_t year_days(int32_t y) {
    return is_leap(y) ? 366 : 365;
}

char clock_result[6];
} // namespace

int32_t DateInfo::date_to_day(int32_t year, int32_t month, int32_t day) const {
    if (year < 0 || month < 1 || month > 12 || day < 1) return -1;
    int32_t length = MONTH_END[month] - MONTH_END[month - 1] + (month == 2 && is_leap(year) ? 1 : 0);
    if (day > length) return -1;
    // The leap day counts only from March on: 1 March 2004 is 59 + 1 + 1 = day 61 of its year.
    int32_t day_of_year = MONTH_END[month - 1] + day + (month > 2 && is_leap(year) ? 1 : 0);
    return static_cast<int32_t>(day_of_year + days_before_year(year) + FIRST_DAY);
}

int32_t DateInfo::date_field_to_day(const char* field) const {
    int32_t year = misc.field_atoi(field, 4);
    int32_t month = misc.field_atoi(field + 4, 2);
    return date_to_day(year, month, misc.field_atoi(field + 6, 2));
}

bool DateInfo::day_to_date(int32_t n, int32_t& year, int32_t& month, int32_t& day) const {
    if (n < FIRST_DAY || n > LAST_DAY) return false;
    int32_t m = n - FIRST_DAY;
    // The average year length gives only an estimate, which can miss by a year near 1 January; the
    // two corrections below bring r into 1..year_days(year). For FIRST_DAY itself m is 0, the
    // estimate is year 1 and r is 0, so the year steps back to 0 and r becomes 366, 31 December.
    year = static_cast<int32_t>(m / 365.2425) + 1;
    int64_t r = m - days_before_year(year);
    if (r <= 0) {
        --year;
        r = m - days_before_year(year);
    }
    if (r > year_days(year)) {
        r -= year_days(year);
        ++year;
    }
    // Day 60 of a leap year is 29 February. Setting leap earlier would shift the end of January
    // too, and 1 February (r = 32) would come out as 32 January.
    int32_t leap = is_leap(year) && r >= 60 ? 1 : 0;
    month = 1;
    while (month < 12 && MONTH_END[month] + leap < r)
        ++month;
    day = static_cast<int32_t>(r - MONTH_END[month - 1] - (month > 2 ? leap : 0));
    return true;
}

int32_t DateInfo::day_to_part(int32_t n, char part) const {
    int32_t y, m, d;
    if (!day_to_date(n, y, m, d)) return -1;
    switch (part) {
    case 'Y':
        return y;
    case 'M':
        return m;
    case 'D':
        return d;
    default:
        return 0;
    }
}

int32_t DateInfo::days_in_month(int32_t month) const {
    if (month < 1 || month > 12) return 0;
    return MONTH_END[month] - MONTH_END[month - 1];
}

int32_t DateInfo::add_months(int32_t n, int32_t k) const {
    int32_t y, m, d;
    if (!day_to_date(n, y, m, d)) return -1;
    // Summed in 64 bits so that a large k cannot overflow. One month before January 2002 gives
    // month 0; floor_div(-1, 12) is -1, which makes it month 12 of 2001.
    int64_t month = int64_t(m) + k;
    int64_t year = y + floor_div(month - 1, 12);
    month -= floor_div(month - 1, 12) * 12;
    int32_t length = days_in_month(static_cast<int32_t>(month));
    if (d > length) d = length;
    return date_to_day(static_cast<int32_t>(year), static_cast<int32_t>(month), d);
}

const char* DateInfo::date_text(int32_t n, int long_form, int weekday_mode) const {
    static FixedStr text; // shared, overwritten by the next call
    int32_t y, m, d;
    // Cleared before the range check, so a bad day number gives an empty text and not the previous
    // date.
    text.clear();
    if (!day_to_date(n, y, m, d)) return text;
    text = date_texts.date_of(d, m, y, long_form);
    if (weekday_mode == 1 || weekday_mode == 2) {
        text.append(" (");
        text.append(date_texts.weekday_of(weekday(n), weekday_mode == 1 ? 0 : 1));
        text.append(")");
    }
    return text;
}

int32_t DateInfo::filetime_to_day(uint64_t file_time) const {
    // Made signed before the offset comes off, so a file time before 1970 becomes a negative
    // time_t instead of wrapping. The day is then taken in the local time zone.
    time_t t = static_cast<time_t>(int64_t(file_time / FILETIME_TICKS_PER_SECOND) - FILETIME_UNIX_OFFSET);
    tm local{};
    if (!localtime_r(&t, &local)) return -1;
    return date_to_day(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

float DateInfo::filetime_to_minutes(uint64_t file_time) const {
    uint64_t seconds_of_day = (file_time / FILETIME_TICKS_PER_SECOND) % 86400;
    uint32_t h = static_cast<uint32_t>(seconds_of_day / 3600);
    uint32_t mi = static_cast<uint32_t>(seconds_of_day / 60 % 60);
    // Odd seconds drop to the even one below: 12:34:57 counts as 12:34:56, about 754.93 minutes.
    uint32_t s = static_cast<uint32_t>(seconds_of_day % 60) / 2 * 2;
    return h * 60 + mi + s / 60.0f;
}

int32_t DateInfo::today() const {
    time_t t = time(nullptr);
    tm local{};
    localtime_r(&t, &local);
    return date_to_day(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

float DateInfo::now_minutes() const {
    time_t t = time(nullptr);
    tm local{};
    localtime_r(&t, &local);
    return local.tm_hour * 60 + local.tm_min + local.tm_sec / 60.0f;
}

void DateInfo::time_text(char* buffer, float minutes, int with_seconds, int twelve_hour) const {
    int32_t hours = static_cast<int32_t>(minutes / 60);
    int32_t whole = static_cast<int32_t>(minutes);
    int32_t m = whole - hours * 60;
    // The fraction of a minute is cut, not rounded: 785.5 gives 13 hours, 5 minutes and 30
    // seconds.
    int32_t s = static_cast<int32_t>((minutes - whole) * 60);
    if (twelve_hour) {
        // Hour 0 is shown as 12 and 13 as 1, while 12 stays 12 and already takes the pm word.
        int32_t shown = hours == 0 ? 12 : hours > 12 ? hours - 12 : hours;
        const char* suffix = date_texts.am_pm_of(hours > 11);
        if (with_seconds)
            std::snprintf(buffer, TIME_TEXT_SIZE, "%d:%.2d:%.2d %s", shown, m, s, suffix);
        else
            std::snprintf(buffer, TIME_TEXT_SIZE, "%d:%.2d %s", shown, m, suffix);
    } else if (with_seconds) {
        std::snprintf(buffer, TIME_TEXT_SIZE, "%d:%.2d:%.2d", hours, m, s);
    } else {
        std::snprintf(buffer, TIME_TEXT_SIZE, "%d:%.2d", hours, m);
    }
}

void DateInfo::hhmm_text(char* buffer, float minutes) const {
    int32_t hours = static_cast<int32_t>(minutes / 60);
    int32_t m = static_cast<int32_t>(minutes) - hours * 60;
    std::snprintf(buffer, TIME_TEXT_SIZE, "%.2d%.2d", hours, m);
}

const char* DateInfo::clock_digits(int32_t n) const {
    std::memcpy(clock_result, "00:00", 6);
    // Each digit is taken modulo 10, so 1305 gives "13:05" and digits above the thousands are
    // dropped. The colon and the terminator come from the copied pattern.
    clock_result[0] = static_cast<char>('0' + n / 1000 % 10);
    clock_result[1] = static_cast<char>('0' + n / 100 % 10);
    clock_result[3] = static_cast<char>('0' + n / 10 % 10);
    clock_result[4] = static_cast<char>('0' + n % 10);
    return clock_result;
}

int32_t cpu_clock_mhz() {
#if defined(__x86_64__) || defined(__i386__)
    unsigned eax, ebx, ecx, edx;
    // Bit 4 of EDX in CPUID leaf 1 reports the time-stamp counter.
    if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx) || !(edx & (1u << 4))) return -1;
    // Waits for the timer to change, so that the measured second starts at the edge of a tick. The
    // caller is blocked for the whole measurement.
    uint32_t start = Misc::get_time();
    while (Misc::get_time() == start) {
    }
    start = Misc::get_time();
    uint64_t tsc_start = __rdtsc();
    while (Misc::get_time() - start < 1000)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return static_cast<int32_t>((__rdtsc() - tsc_start) / 1000000);
#else
    return -1;
#endif
}
