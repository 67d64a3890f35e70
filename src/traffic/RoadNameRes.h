#pragma once
// The names of the city's roads, global `road_name_res`, numbered from 1. Only the find by name
// stands here, over names a caller may add; the list stays empty until the table is built.
#include "core/CallLog.h"

#include <cstdint>
#include <string>
#include <vector>

class RoadNameRes : public StandIn {
public:
    RoadNameRes() : StandIn("RoadNameRes") {}
    std::vector<std::string> names; // name n at n - 1

    // Number of the exact name, 0 when none.
    int32_t find(const char* name) const {
        call_log.add("RoadNameRes::find(%s)", name);
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i] == name) return int32_t(i + 1);
        return 0;
    }
};

extern RoadNameRes road_name_res;
