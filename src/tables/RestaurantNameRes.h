#pragma once
// The names restaurants carry in campaigns, maps and scripts (table RESTNAME): the key they
// are found by and the name a restaurant shows.
#include "tables/TableRes.h"

#include <cstdint>

struct RestaurantNameInfo {
    static constexpr int NAME_LEN = 32;
    static constexpr int DISPLAY_LEN = 64;

    int16_t number; // row number, from 1
    char name[NAME_LEN + 1];
    char display_name[DISPLAY_LEN + 1];
};

class RestaurantNameRes : public TableRes<RestaurantNameInfo> {
public:
    void init();
    // Number of the first record of exactly that name (case counts), 0 when none.
    int32_t find(const char* name) const;
    // Record n, for numbers a find or a stored reference gave.
    RestaurantNameInfo* operator[](int32_t n) const { return get_unchecked(n); }
};

extern RestaurantNameRes restaurant_name_res;
