/*
 * Loads the CCNAME table into records and turns a code or a display name into a record number.
 * Each row's award letter becomes an award kind while loading, and a null key finds nothing and
 * gives 0.
 */
#include "contest/CCNamRes.h"

namespace {
constexpr int32_t NAME_AT = 8;
constexpr int32_t AWARD_AT = 308;
} // namespace

int32_t CCNamRes::award_kind_of(uint8_t letter) {
    switch (letter) {
    case 'M':
    case 'm':
        return CookContNameInfo::AWARD_MEDAL;
    case 'P':
    case 'p':
        return CookContNameInfo::AWARD_PLAQUE;
    case 'T':
    case 't':
        return CookContNameInfo::AWARD_TROPHY;
    default:
        return CookContNameInfo::AWARD_NONE;
    }
}

void CCNamRes::init() {
    deinit();
    load_rows("CCNAME", AWARD_AT + 1, [](CookContNameInfo& rec, const uint8_t* row, int32_t n) {
        rec.recno = int16_t(n);
        read_code(rec.code, row, 0, CookContNameInfo::CODE_LEN);
        read_name(rec.name, row, NAME_AT, CookContNameInfo::NAME_LEN);
        // The award letter is the single byte at offset 308, so a row must span 309 bytes.
        rec.award_kind = award_kind_of(row[AWARD_AT]);
    });
    loaded = 1;
}

int32_t CCNamRes::find(const char* code) const {
    return code ? find_first(code, &CookContNameInfo::code) : 0;
}

int32_t CCNamRes::find_by_name(const char* name) const {
    return name ? find_first(name, &CookContNameInfo::name) : 0;
}
