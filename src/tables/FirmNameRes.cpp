/*
 * Loads the FIRMNAME rows, each a firm kind code, the record's own code at 8 and its name at 16.
 * Kind codes are resolved through `firm_res`, whose first phase must have run.
 */
#include "tables/FirmNameRes.h"

#include "tables/FirmRes.h"

void FirmNameRes::init() {
    deinit();
    load_rows("FIRMNAME", 16 + FirmNameInfo::NAME_LEN, [](FirmNameInfo& rec, const uint8_t* row, int32_t n) {
        rec.recno = int16_t(n);
        char kind[FirmInfo::CODE_LEN + 1];
        read_code(kind, row, 0, FirmInfo::CODE_LEN);
        rec.firm_kind = int16_t(firm_res.find_code(kind));
        read_code(rec.code, row, 8, FirmNameInfo::CODE_LEN);
        read_name(rec.name, row, 16, FirmNameInfo::NAME_LEN);
    });
    loaded = 1;
}

int32_t FirmNameRes::find(const char* code) const {
    return find_first(code, &FirmNameInfo::code);
}
