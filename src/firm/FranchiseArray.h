#pragma once
// The list of the restaurant chains, global `franchise_array`. Only its calendar steps stand here.
#include "core/CallLog.h"

#include <cstdint>

class FranchiseArray : public StandIn {
public:
    FranchiseArray() : StandIn("FranchiseArray") {}
    // One day of play covering that many calendar days.
    void new_day(int32_t days) { call_log.add("FranchiseArray::new_day(%d)", days); }
    void new_month() { call_log.add("FranchiseArray::new_month()"); }
    void new_year() { call_log.add("FranchiseArray::new_year()"); }
};

extern FranchiseArray franchise_array;
