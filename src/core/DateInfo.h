#pragma once
// Calendar dates as day numbers: the Julian day number of the proleptic Gregorian calendar
// (1 January 2002 is 2452276). Every date the game keeps is one such 32-bit number; this
// object turns it into year, month, day and weekday, does month arithmetic and makes date
// and clock texts. It keeps no state.
#include <cstdint>

class DateInfo {
public:
    static constexpr int32_t FIRST_DAY = 1721425; // 31 December of year 0
    static constexpr int32_t LAST_DAY = 5373484;  // 31 December 9999
    // Size of the buffers given to the clock-text writers.
    static constexpr int TIME_TEXT_SIZE = 64;

    // -1 for a negative year, a month outside 1..12 or a day outside the month.
    int32_t date_to_day(int32_t year, int32_t month, int32_t day) const;
    // An 8-character date field of a table: YYYYMMDD.
    int32_t date_field_to_day(const char* field) const;
    // 'Y' year, 'M' month, 'D' day of the month, 0 for other letters; -1 outside the range.
    int32_t day_to_part(int32_t n, char part) const;
    // 1 Monday .. 7 Sunday.
    int32_t weekday(int32_t n) const { return n % 7 + 1; }
    // Length of the month in a common year.
    int32_t days_in_month(int32_t month) const;
    // k months later (k may be negative); the day is cut to the month's common-year length.
    int32_t add_months(int32_t n, int32_t k) const;
    // The date as a screen text, with the weekday name in brackets for weekday_mode 1
    // (short name) or 2 (long name). Shared result, overwritten by the next call; empty
    // outside the range.
    const char* date_text(int32_t n, int long_form, int weekday_mode) const;

    // A file time: 100-nanosecond intervals since 1 January 1601 (UTC).
    int32_t filetime_to_day(uint64_t file_time) const;
    // The time of day of a file time as it stands, at the 2-second precision of a file date.
    float filetime_to_minutes(uint64_t file_time) const;
    int32_t today() const;
    float now_minutes() const;

    // Clock texts; buffer holds TIME_TEXT_SIZE bytes. Hours are not reduced modulo 24.
    void time_text(char* buffer, float minutes, int with_seconds, int twelve_hour) const;
    void hhmm_text(char* buffer, float minutes) const;
    // "HH:MM" from n = hours * 100 + minutes; shared result.
    const char* clock_digits(int32_t n) const;

    // Breaks a day number into its date; false outside the range.
    bool day_to_date(int32_t n, int32_t& year, int32_t& month, int32_t& day) const;
};

// The processor clock in MHz, measured over one second; -1 without a time-stamp counter.
int32_t cpu_clock_mhz();

extern DateInfo date_info;
