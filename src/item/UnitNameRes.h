#pragma once
// The first and last names of people, global `unit_name_res`. Only the find by name stands
// here.
#include "core/CallLog.h"

#include <cstdint>

class UnitNameRes {
public:
    // The first record of exactly that name; 0 when none.
    int32_t find(const char* name) const {
        call_log.add("UnitNameRes::find(%s)", name);
        return 0;
    }
};

extern UnitNameRes unit_name_res;
