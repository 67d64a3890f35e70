#pragma once
// The city table, global `city_res`. Only the find by name and the name look-up of a shown
// city stand here.
#include "core/CallLog.h"

#include <cstdint>

class City;

class CityRes {
public:
    // The city of the name; 0 when none.
    int32_t find(const char* name) const {
        call_log.add("CityRes::find(%s)", name);
        return 0;
    }
    // The name of that city's record, or null when it has none.
    const char* name_of(const City*) const {
        call_log.add("CityRes::name_of()");
        return nullptr;
    }
};

extern CityRes city_res;
