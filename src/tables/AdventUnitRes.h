#pragma once
// Which staff member stands for a place in adventure play (table ADVTUNIT): two key texts and
// the first- and last-name numbers of the person.
#include "tables/TableRes.h"

#include <cstdint>

struct AdventUnitInfo {
    static constexpr int KEY_LEN = 32;

    char first_key[KEY_LEN + 1];
    char second_key[KEY_LEN + 1];
    int16_t first_name; // `unit_name_res` numbers, 0 none
    int16_t last_name;
};

class AdventUnitRes : public TableRes<AdventUnitInfo> {
public:
    void init();
    // The first record whose two keys both equal the texts exactly; 0 when none.
    int32_t find(const char* first_key, const char* second_key) const;
    AdventUnitInfo* operator[](int32_t n) const { return get_unchecked(n); }
};

extern AdventUnitRes advent_unit_res;
