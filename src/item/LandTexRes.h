#pragma once
// The land textures that paint a city's ground (table LAND_T), global `land_tex_res`: a
// texture image and a rectangle of it, numbered from 1 (at most 254).
#include "tables/TableRes.h"

#include <cstdint>

struct LandTexture {
    static constexpr int NAME_LEN = 32;

    uint8_t recno;
    char name[NAME_LEN + 1]; // also the image's name
    int16_t value_1, value_2;
    int16_t rect_x1, rect_y1, rect_x2, rect_y2; // pixels of the image
    int16_t value_3, value_4;
};

class LandTex : public TableRes<LandTexture, uint8_t> {
public:
    static constexpr int32_t MAX_COUNT = 254;

    // Reads LAND_T; a table of more than 254 rows stops the program, naming it.
    void init();
    const LandTexture* get(int32_t n) const { return n >= 1 && n <= rec_count ? &rec_array[n - 1] : nullptr; }
    // The first record of that name without regard to case; 0 when none.
    uint8_t find(const char* name) const;
    // The record of that name and rectangle; else, unless `exact_only`, the one of that name
    // whose rectangle comes nearest (the lowest number on a tie); 0 when none.
    uint8_t find_best(const char* name, int32_t x1, int32_t y1, int32_t x2, int32_t y2, bool exact_only) const;
};

extern LandTex land_tex_res;
