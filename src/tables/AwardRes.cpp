/*
 * Fills the award table from fixed-width rows, doing nothing while the loaded flag is set, and
 * finds an award's number by its code.
 */
#include "tables/AwardRes.h"

void AwardRes::init() {
    if (loaded) return;
    load_rows("AWARD", AwardInfo::CODE_LEN + AwardInfo::TEXT_LEN,
              [](AwardInfo& rec, const uint8_t* row, int32_t n) {
                  rec.number = int16_t(n);
                  read_code(rec.code, row, 0, AwardInfo::CODE_LEN);
                  read_name(rec.text, row, AwardInfo::CODE_LEN, AwardInfo::TEXT_LEN);
              });
    loaded = 1;
}

int32_t AwardRes::find(const char* code) const {
    return find_first(code, &AwardInfo::code);
}
