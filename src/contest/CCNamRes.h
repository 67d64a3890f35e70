#pragma once
// The cooking contests' codes and display names (table CCNAME), global `cook_cont_name_res`.
#include "tables/TableRes.h"

#include <cstdint>

struct CookContNameInfo {
    static constexpr int CODE_LEN = 8;
    static constexpr int NAME_LEN = 100;
    enum : int32_t { AWARD_NONE = 0, AWARD_MEDAL = 1, AWARD_PLAQUE = 2, AWARD_TROPHY = 3 };

    int16_t recno;
    char code[CODE_LEN + 1];
    char name[NAME_LEN + 1];
    int32_t award_kind;
};

class CCNamRes : public TableRes<CookContNameInfo, int32_t> {
public:
    void init();
    // The first record of exactly that code or display name (case counts); 0 when none.
    int32_t find(const char* code) const;
    int32_t find_by_name(const char* name) const;
    // Record n, 1..rec_count; null outside.
    CookContNameInfo* get(int32_t n) const { return n >= 1 && n <= rec_count ? get_unchecked(n) : nullptr; }

    // The award kind of the table's letter (case ignored); 0 for any other.
    static int32_t award_kind_of(uint8_t letter);
};

extern CCNamRes cook_cont_name_res;
