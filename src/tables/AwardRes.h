#pragma once
// The awards a player can win (table AWARD): each a code that contests and goals find it
// by, and the text the player sees.
#include "tables/TableRes.h"

#include <cstdint>

struct AwardInfo {
    static constexpr int CODE_LEN = 64;
    static constexpr int TEXT_LEN = 128;

    int16_t number; // row number, from 1
    char code[CODE_LEN + 1];
    char text[TEXT_LEN + 1];
};

class AwardRes : public TableRes<AwardInfo> {
public:
    void init();
    // Number of the first award of exactly that code, 0 when none.
    int32_t find(const char* code) const;
    AwardInfo* operator[](int32_t n) const { return get_checked(n, "AwardRes::operator[]"); }
};

extern AwardRes award_res;
