#pragma once
// Named restaurants per firm kind (table FIRMNAME).
#include "tables/TableRes.h"

#include <cstdint>

struct FirmNameInfo {
    static constexpr int CODE_LEN = 8;
    static constexpr int NAME_LEN = 48;

    int16_t recno;
    int16_t firm_kind; // from 0, -1 none
    char code[CODE_LEN + 1];
    char name[NAME_LEN + 1];
};

class FirmNameRes : public TableRes<FirmNameInfo> {
public:
    void init();
    // The first record of exactly that code (case counts); 0 when none.
    int32_t find(const char* code) const;
    FirmNameInfo* operator[](int32_t n) const { return get_unchecked(n); }
};

extern FirmNameRes firm_name_res;
