#pragma once
// The names of the city's places, global `place_name_res`, numbered from 1. Only the find by
// name stands here; the list stays empty until the table is built.
#include "core/CallLog.h"

#include <cstdint>
#include <string>
#include <vector>

class PlaceNameRes : public StandIn {
public:
    PlaceNameRes() : StandIn("PlaceNameRes") {}
    std::vector<std::string> names;

    // Number of the exact name, 0 when none.
    int32_t find(const char* name) const {
        call_log.add("PlaceNameRes::find(%s)", name);
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i] == name) return int32_t(i + 1);
        return 0;
    }
};

extern PlaceNameRes place_name_res;
