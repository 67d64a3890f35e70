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
};

extern GroupArray group_array;
