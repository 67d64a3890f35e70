#pragma once
// The names of the city's streets (table ROADNAME), global `road_name_res`, numbered from 1:
// sites and restaurants keep the number, the map records and the scripts find it by its code.
#include "tables/TableRes.h"

#include <cstdint>

struct RoadNameInfo {
    static constexpr int CODE_LEN = 8;
    static constexpr int NAME_LEN = 64;

    int16_t id; // from 1
    char code[CODE_LEN + 1];
    char name[NAME_LEN + 1];
};

class RoadNameRes : public TableRes<RoadNameInfo> {
public:
    void init();
    // Number of the first record of exactly that code (case counts), 0 when none.
    int32_t find(const char* code) const { return code ? find_first(code, &RoadNameInfo::code) : 0; }
    // The name of record n; empty for 0 (a site without a street) and numbers out of range.
    const char* get_name(int32_t n) const { return n >= 1 && n <= rec_count ? rec_array[n - 1].name : ""; }
};

extern RoadNameRes road_name_res;
