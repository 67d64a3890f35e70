#pragma once
// The list of the companies (1 = the player's), global `group_array`. Only its calendar steps stand here.
#include "core/CallLog.h"

#include <cstdint>

class GroupArray {
public:
    // One day of play covering that many calendar days.
    void new_day(int32_t days) { call_log.add("GroupArray::new_day(%d)", days); }
    void new_month() { call_log.add("GroupArray::new_month()"); }
    void new_year() { call_log.add("GroupArray::new_year()"); }
    // The cash of company n (1 the player's).
    void set_cash(int32_t n, float cash) { call_log.add("GroupArray::set_cash(%d, %.0f)", n, double(cash)); }
};

extern GroupArray group_array;
