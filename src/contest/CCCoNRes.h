#pragma once
// The contest competitors' codes, display names and unit models (table CCCOMNAM), global
// `cook_cont_comp_name_res`.
#include "tables/TableRes.h"

#include <cstdint>

struct CookContCompInfo {
    static constexpr int CODE_LEN = 8;
    static constexpr int NAME_LEN = 100;
    static constexpr int MODEL_LEN = 20;

    int16_t recno;
    int16_t model; // the unique unit model, 0 when the look tables lack it
    char code[CODE_LEN + 1];
    char name[NAME_LEN + 1];
};

class CCCoNRes : public TableRes<CookContCompInfo, int32_t> {
public:
    void init();
    // The first record of exactly that code (case counts); 0 when none.
    int32_t find(const char* code) const;
    // Record n, 1..rec_count; null outside.
    CookContCompInfo* get(int32_t n) const { return n >= 1 && n <= rec_count ? get_unchecked(n) : nullptr; }
};

extern CCCoNRes cook_cont_comp_name_res;
