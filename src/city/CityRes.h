#pragma once
// The city table (CITY), global `city_res`: names, country, population, market percentages,
// land-price factor and map folder of every city, numbered from 1.
#include "tables/TableRes.h"

#include <cstdint>

class City;

struct CityInfo {
    static constexpr int NAME_LEN = 24;
    static constexpr int MAP_NAME_LEN = 8;
    static constexpr int ROW_WIDTH = 314; // the bytes of a table row the columns read
    // Positions of the percentages read by the market (17.102 numbering, from 0).
    static constexpr int FIRST_SPLIT = 9, SECOND_SPLIT = 10, THIRD_SPLIT = 11, EATING_OUT = 12;

    int16_t recno;
    int16_t country; // `country_res` id
    char name[NAME_LEN + 1];
    char display_name[NAME_LEN + 1];
    int8_t percentages[13];
    int32_t population;
    int32_t value_a; // the budget multiplier of the city's visitors
    int16_t value_b;
    float land_price_factor;
    int8_t general_share; // percentage of the base demand for pool 0
    int8_t kind_share;    // percentage of the base demand for pools 1 to 5
    int8_t group12[12];
    // Group 1 of the seven-value groups is the local visitors' class percentages, group 1 of
    // the four-value groups the tourists'; the first percentage is the pedestrian share.
    int8_t group7[3][7];
    int8_t group4[3][4];
    char map_name[MAP_NAME_LEN + 1]; // folder under MAP
};

class CityRes : public TableRes<CityInfo, int32_t> {
public:
    void init();
    void load();
    // The first record of exactly that name, case counting; 0 when none.
    int32_t find(const char* name) const;
    // The first record whose name, case ignored, begins `text` ("PARIS2.MAP" finds PARIS); 0
    // when none.
    int32_t find_prefix(const char* text) const;
    // Record n, or null outside 1..count.
    CityInfo* get(int32_t n) const { return n >= 1 && n <= rec_count ? rec_array + (n - 1) : nullptr; }
    // The name of the city's record, or null when it has none.
    const char* name_of(const City* city) const;
    // The land-price factor of record n; 1 for a record the table lacks.
    float get_land_price_factor(int32_t n) const {
        const CityInfo* info = get(n);
        return info ? info->land_price_factor : 1.0f;
    }
};

extern CityRes city_res;
