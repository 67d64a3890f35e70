#pragma once
// The unit table, global `unit_res`. Only the lookup of a unit by its code stands here.
#include "core/CallLog.h"

#include <cstdint>

class UnitRes : public StandIn {
public:
    UnitRes() : StandIn("UnitRes") {}
    // The record number of the unit with the code; 0 when there is none.
    int32_t find_code(const char* code) const {
        call_log.add("UnitRes::find_code(%s)", code);
        return 0;
    }
};

extern UnitRes unit_res;
