#pragma once
// The words a date or a clock time is written with: the game's basic text table hands them in
// with the program's globals, so the calendar builds and tests without the game; unset, a date
// is written as nothing and the clock without its am/pm word.
#include <cstdint>

struct DateTexts {
    // The date of day, month and year in its short or long form.
    const char* (*date)(int32_t day, int32_t month, int32_t year, int long_form) = nullptr;
    // The name of a weekday (1 to 7 as `DateInfo::weekday` numbers them) in one of its two forms.
    const char* (*weekday)(int32_t weekday, int form) = nullptr;
    // "am" or "pm".
    const char* (*am_pm)(int pm) = nullptr;

    const char* date_of(int32_t day, int32_t month, int32_t year, int long_form) const {
        return date ? date(day, month, year, long_form) : "";
    }
    const char* weekday_of(int32_t n, int form) const { return weekday ? weekday(n, form) : ""; }
    const char* am_pm_of(int pm) const { return am_pm ? am_pm(pm) : ""; }
};

extern DateTexts date_texts;
