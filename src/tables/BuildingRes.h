#pragma once
// The kinds of building that restaurants occupy (table BUILDING): their size on the city
// grid and inside, their firm kind and texture effect.
#include "tables/TableRes.h"

#include <cstdint>

struct BuildingKind {
    static constexpr int NAME_LEN = 32;

    char name[NAME_LEN + 1];
    uint8_t digit_value;
    int16_t floor_width, floor_height; // cells of the interior floor grid
    uint8_t width, height;             // cells of the city grid
    int16_t recno;
    int16_t firm_kind;      // from 0, -1 none
    int32_t texture_effect; // `texture_effect_res` number of the same name, 0 none

    // Nothing to do after loading.
    void after_load() {}
};

class BuildingRes : public TableRes<BuildingKind> {
public:
    void init();
    // The last kind of that name, case ignored; 0 when none.
    int32_t find(const char* name) const;
    // The last kind of that firm kind and city-grid size; 0 when none.
    int32_t find_by_firm_kind(int32_t firm_kind, int32_t width, int32_t height) const;
    // Kind n, for numbers a find or a stored reference gave.
    BuildingKind* operator[](int32_t n) const { return get_unchecked(n); }
};

extern BuildingRes building_res;
