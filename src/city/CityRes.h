#pragma once
// The city table, global `city_res`. Only the find by name stands here.
#include "core/CallLog.h"

#include <cstdint>

class CityRes {
public:
    // The city of the name; 0 when none.
    int32_t find(const char* name) const {
        call_log.add("CityRes::find(%s)", name);
        return 0;
    }
};

extern CityRes city_res;
