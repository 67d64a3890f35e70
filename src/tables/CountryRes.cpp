/*
 * Fills the country records from COUNTRY rows, an 8-character code followed by a 20-character
 * name, and finds a country's number by its code.
 */
#include "tables/CountryRes.h"

void CountryRes::init() {
    deinit();
    load_rows("COUNTRY", CountryInfo::CODE_LEN + CountryInfo::NAME_LEN,
              [](CountryInfo& rec, const uint8_t* row, int32_t n) {
                  rec.recno = int16_t(n);
                  read_code(rec.code, row, 0, CountryInfo::CODE_LEN);
                  read_name(rec.name, row, 8, CountryInfo::NAME_LEN);
              });
    loaded = 1;
}

int32_t CountryRes::find(const char* code) const {
    return find_first_nocase(code, &CountryInfo::code);
}
