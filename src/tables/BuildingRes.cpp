/*
 * Loads the BUILDING table and searches its kinds by name or by firm kind and size. While a row
 * loads, its name is looked up in `texture_effect_res` and its code in `firm_res`, so both must be
 * filled before init runs.
 */
#include "tables/BuildingRes.h"

#include "render/TextureEffectRes.h"
#include "tables/FirmRes.h"

namespace {
// Code 8, name 32, one digit, two three-digit numbers and two digits: 8 + 32 + 1 + 3 + 3 + 1 + 1 =
// 49.
constexpr int32_t ROW_WIDTH = 49;
} // namespace

void BuildingRes::init() {
    load_rows("BUILDING", ROW_WIDTH, [](BuildingKind& rec, const uint8_t* row, int32_t n) {
        read_code(rec.name, row, 8, BuildingKind::NAME_LEN);
        rec.digit_value = uint8_t(read_digit(row, 40));
        rec.floor_width = int16_t(read_whole(row, 41, 3));
        rec.floor_height = int16_t(read_whole(row, 44, 3));
        rec.width = uint8_t(read_digit(row, 47));
        rec.height = uint8_t(read_digit(row, 48));
        rec.recno = int16_t(n);
        rec.texture_effect = texture_effect_res.find(rec.name);
        char code[FirmInfo::CODE_LEN + 1];
        read_code(code, row, 0, FirmInfo::CODE_LEN);
        rec.firm_kind = int16_t(firm_res.find_code(code));
        rec.after_load();
    });
    loaded = 1;
}

int32_t BuildingRes::find(const char* name) const {
    return find_last_nocase(name, &BuildingKind::name);
}

int32_t BuildingRes::find_by_firm_kind(int32_t firm_kind, int32_t width, int32_t height) const {
    // Runs down from the last record, so when kinds 3 and 7 both match the answer is 7.
    for (int32_t n = rec_count; n >= 1; --n) {
        const BuildingKind& b = rec_array[n - 1];
        if (b.firm_kind == firm_kind && b.width == width && b.height == height) return n;
    }
    return 0;
}
