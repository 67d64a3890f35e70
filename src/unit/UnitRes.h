#pragma once
// The unit kinds, global `unit_res` (table UNIT): one row per unit type, the row number being
// the type code everywhere else. Each gives a code, a shown name and how many units of the
// kind a restaurant may have for the size of its building.
#include "tables/TableRes.h"

#include <cstdint>

struct UnitInfo {
    static constexpr int CODE_LEN = 8;
    static constexpr int NAME_LEN = 20;
    static constexpr int ROW_WIDTH = 77;

    int16_t recno;
    char code[CODE_LEN + 1];
    char name[NAME_LEN + 1];
    int16_t max_small;  // building of 3 by 3 cells
    int16_t max_medium; // 3 by 4 or 4 by 3
    int16_t max_large;  // 4 by 4
};

class UnitRes : public TableRes<UnitInfo> {
public:
    // `get_limit` for a building size without a limit.
    static constexpr int32_t NO_LIMIT = -1;

    UnitRes() = default;
    ~UnitRes() { deinit(); }

    void init();
    void deinit() { TableRes::deinit(); }

    // The type of the unit with that code, case ignored; 0 when there is none.
    int32_t find_code(const char* code) const;
    // The shown name of a type; empty for a number outside the table (saved games carry
    // these numbers, so they are not trusted).
    const char* get_name(int32_t recno) const;
    UnitInfo* get(int32_t recno) const {
        return recno >= 1 && recno <= rec_count ? get_unchecked(recno) : nullptr;
    }
    // The most units of that type for a building of width by height cells; NO_LIMIT for any
    // other size (and for a type outside the table).
    int32_t get_limit(int32_t unit_type, int32_t width, int32_t height) const;
    // Whether a restaurant that has `count` units of the type may hire one more.
    bool can_add(int32_t unit_type, int32_t count, int32_t width, int32_t height) const;
};

extern UnitRes unit_res;
