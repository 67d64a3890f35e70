#pragma once
// The city table, global `city_res`. Only the find by name and the name look-up of a shown
// city stand here.
#include "core/CallLog.h"

#include <cstdint>
#include <string>
#include <vector>

class City;

class CityRes {
public:
    std::vector<std::string> names; // the cities a caller put in, city n at n - 1

    // The city of the name; 0 when none.
    int32_t find(const char* name) const {
        call_log.add("CityRes::find(%s)", name);
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i] == name) return int32_t(i + 1);
        return 0;
    }
    // The name of that city's record, or null when it has none.
    const char* name_of(const City* city) const;
    // The land-price factor of city record n; 1 until the table is read.
    float get_land_price_factor(int32_t n) const {
        call_log.add("CityRes::get_land_price_factor(%d)", n);
        return 1.0f;
    }
};

extern CityRes city_res;
