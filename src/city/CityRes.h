#pragma once
// The city table, global `city_res`. Only the name look-up of a shown city stands here.
#include "core/CallLog.h"

class City;

class CityRes {
public:
    // The name of that city's record, or null when it has none.
    const char* name_of(const City*) const {
        call_log.add("CityRes::name_of()");
        return nullptr;
    }
};

extern CityRes city_res;
