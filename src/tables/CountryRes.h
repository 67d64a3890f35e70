#pragma once
// The countries (table COUNTRY) that cities and people's names belong to.
#include "tables/TableRes.h"

#include <cstdint>

struct CountryInfo {
    static constexpr int CODE_LEN = 8;
    static constexpr int NAME_LEN = 20;

    int16_t recno;
    char code[CODE_LEN + 1];
    char name[NAME_LEN + 1];
};

class CountryRes : public TableRes<CountryInfo, int32_t> {
public:
    void init();
    // The first country of that code, case ignored; 0 when none.
    int32_t find(const char* code) const;
    CountryInfo* operator[](int32_t n) const { return get_unchecked(n); }
};

extern CountryRes country_res;
