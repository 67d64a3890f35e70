#pragma once
// Named dates of the calendar (table SDATE); no day of the game is named yet, so the
// calendar's query answers none.
#include "tables/TableRes.h"

#include <cstdint>

struct SDateInfo {
    static constexpr int NAME_LEN = 32;

    char name[NAME_LEN + 1];
    int32_t year;
    int32_t month;
    int32_t day;
    int32_t digit;
    int16_t number; // row number, from 1
};

class SDateRes : public TableRes<SDateInfo> {
public:
    // Loads once; a second call while loaded does nothing.
    void init();
    // The named date of a calendar day: none.
    int32_t get_day_date(int32_t day_no) const;
};

extern SDateRes s_date_res;
