/*
 * Loads the UNIT table into one record per row and answers questions about a unit type from it.
 * The lookups need init to have run. A type outside the table gives an empty name and no limit,
 * and can_add takes no limit as permission.
 */
#include "unit/UnitRes.h"

namespace {
constexpr int32_t NAME_AT = UnitInfo::CODE_LEN;
// Three limits of LIMIT_LEN characters start here and end the row: 68 + 3 * 3 = 77, which is
// ROW_WIDTH.
constexpr int32_t LIMITS_AT = 68;
constexpr int32_t LIMIT_LEN = 3;
} // namespace

void UnitRes::init() {
    deinit();
    load_rows("UNIT", UnitInfo::ROW_WIDTH, [](UnitInfo& rec, const uint8_t* row, int32_t n) {
        rec.recno = int16_t(n);
        read_code(rec.code, row, 0, UnitInfo::CODE_LEN);
        read_name(rec.name, row, NAME_AT, UnitInfo::NAME_LEN);
        rec.max_small = int16_t(read_whole(row, LIMITS_AT, LIMIT_LEN));
        rec.max_medium = int16_t(read_whole(row, LIMITS_AT + LIMIT_LEN, LIMIT_LEN));
        rec.max_large = int16_t(read_whole(row, LIMITS_AT + 2 * LIMIT_LEN, LIMIT_LEN));
    });
    if (rec_array) loaded = 1;
}

int32_t UnitRes::find_code(const char* code) const {
    return find_first_nocase(code, &UnitInfo::code);
}

const char* UnitRes::get_name(int32_t recno) const {
    const UnitInfo* info = get(recno);
    return info ? info->name : "";
}

int32_t UnitRes::get_limit(int32_t unit_type, int32_t width, int32_t height) const {
    const UnitInfo* info = get(unit_type);
    if (!info) return NO_LIMIT;
    if (width == 3 && height == 3) return info->max_small;
    if ((width == 3 && height == 4) || (width == 4 && height == 3)) return info->max_medium;
    if (width == 4 && height == 4) return info->max_large;
    return NO_LIMIT;
}

bool UnitRes::can_add(int32_t unit_type, int32_t count, int32_t width, int32_t height) const {
    const int32_t limit = get_limit(unit_type, width, height);
    // The count excludes the newcomer: with a limit of 3, 2 passes and 3 does not.
    return limit == NO_LIMIT || count < limit;
}
