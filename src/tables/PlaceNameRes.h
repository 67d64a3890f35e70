#pragma once
// The named places (table PLACNAME), global `place_name_res`, numbered from 1: the names that
// scripts and the scenario start use, with the entry cell and facing of a visitor.
#include "tables/TableRes.h"

#include <cstdint>

struct PlaceName {
    static constexpr int NAME_LEN = 32, TEXT_LEN = 64;

    int16_t recno;
    char name[NAME_LEN + 1];
    char text[TEXT_LEN + 1];
    int16_t entry_x, entry_y;
    uint8_t entry_dir;
};

class PNameRes : public TableRes<PlaceName> {
public:
    void init();
    PlaceName* get(int32_t n) const { return n >= 1 && n <= rec_count ? &rec_array[n - 1] : nullptr; }
    // The record of exactly that name (letter case counts); 0 when none.
    int32_t find(const char* name) const { return name ? find_first(name, &PlaceName::name) : 0; }
};

extern PNameRes place_name_res;
