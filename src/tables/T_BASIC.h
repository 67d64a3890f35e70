#pragma once
// The basic screen texts, RESOURCE\T_BASIC.TXR. Each accessor names its text by group and
// number and hands its values to the formatter; the result is shared and overwritten by
// later text requests. Until the table is loaded every text is empty.
#include "core/TxtRes.h"

#include <cstdint>

class T_BASIC : public TxtRes {
public:
    using TxtRes::load;
    void load() { TxtRes::load("RESOURCE\\T_BASIC.TXR"); }
    // "DATE" 1 (short) and 2 (long) with day, month and year.
    const char* date_1(int32_t day, int32_t month, int32_t year) const {
        return get_text("DATE", 1, day, month, year);
    }
    const char* date_2(int32_t day, int32_t month, int32_t year) const {
        return get_text("DATE", 2, day, month, year);
    }
    // "DATE" 5 when the flag is set, else "DATE" 6, with one value (a weekday 1..7 for the
    // calendar's date texts).
    const char* date_by_flag(int32_t value, int flag) const { return get_text("DATE", flag ? 5 : 6, value); }
    // "AMPM" 1 (before noon) and 2 (after noon).
    const char* ampm_1() const { return get_text("AMPM", 1); }
    const char* ampm_2() const { return get_text("AMPM", 2); }
};

extern T_BASIC t_basic;
