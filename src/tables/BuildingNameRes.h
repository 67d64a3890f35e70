#pragma once
// Building names: a table with no records, loaded from nothing.
#include "tables/TableRes.h"

#include <cstdint>

struct BuildingNameInfo {
    static constexpr int NAME_LEN = 32;
    int16_t recno;
    char name[NAME_LEN + 1];
};

class BuildingNameRes : public TableRes<BuildingNameInfo> {
public:
    // Releases what is loaded and sets the loaded flag; nothing is read.
    void init() {
        deinit();
        loaded = 1;
    }
    // The first record of exactly that name; 0 when none.
    int32_t find(const char* name) const { return find_first(name, &BuildingNameInfo::name); }
};

extern BuildingNameRes building_name_res;
