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
    // A chain founded by the firm of that occupier for the group; its id, 0 when none was made.
    int32_t add(int32_t occupier_id, int32_t group) {
        call_log.add("FranchiseArray::add(%d, %d)", occupier_id, group);
        return 0;
    }
    void set_name(int32_t franchise, const char* name) {
        call_log.add("FranchiseArray::set_name(%d, %s)", franchise, name);
    }
};

extern FranchiseArray franchise_array;
