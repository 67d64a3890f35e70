/*
 * Fills the city table from the rows of CITY and answers lookups by name, by leading name and by
 * city. Loading first drops the old records, then cuts each fixed-width row into one record.
 * Country codes become ids while the rows are read, so country_res has to be filled before this
 * table.
 */
#include "city/CityRes.h"

#include "city/City.h"
#include "tables/CountryRes.h"

#include <cstring>
#include <strings.h>

void CityRes::init() {
    deinit();
    load();
    loaded = 1;
}

void CityRes::load() {
    load_rows("CITY", CityInfo::ROW_WIDTH, [](CityInfo& rec, const uint8_t* row, int32_t n) {
        // The field is three bytes wide but the value is kept in an int8_t, so only -128 to 127
        // comes through unchanged.
        auto small = [row](int32_t offset) { return int8_t(read_whole(row, offset, 3)); };
        rec.recno = int16_t(n);
        char code[9];
        read_code(code, row, 96, 8);
        rec.country = int16_t(country_res.find(code));
        read_code(rec.name, row, 0, CityInfo::NAME_LEN);
        read_name(rec.display_name, row, 24, CityInfo::NAME_LEN);
        for (int32_t i = 0; i < 13; ++i)
            rec.percentages[i] = small(104 + 3 * i);
        rec.population = read_whole(row, 143, 8);
        rec.value_a = read_whole(row, 151, 5);
        rec.value_b = int16_t(read_whole(row, 156, 3));
        rec.land_price_factor = read_real(row, 159, 6);
        rec.general_share = small(165);
        rec.kind_share = small(168);
        for (int32_t i = 0; i < 12; ++i)
            rec.group12[i] = small(171 + 3 * i);
        // Groups lie end to end, 21 bytes each: the last value, g = 2 and i = 6, is at 207 + 42 +
        // 18 = 267, and the next block starts at 270.
        for (int32_t g = 0; g < 3; ++g)
            for (int32_t i = 0; i < 7; ++i)
                rec.group7[g][i] = small(207 + 21 * g + 3 * i);
        for (int32_t g = 0; g < 3; ++g)
            for (int32_t i = 0; i < 4; ++i)
                rec.group4[g][i] = small(270 + 12 * g + 3 * i);
        read_code(rec.map_name, row, 306, CityInfo::MAP_NAME_LEN);
    });
}

int32_t CityRes::find(const char* name) const {
    return find_first(name, &CityInfo::name);
}

int32_t CityRes::find_prefix(const char* text) const {
    for (int32_t i = 1; i <= rec_count; ++i) {
        const char* name = rec_array[i - 1].name;
        // Only the record's own length is compared, so the rest of the text is ignored.
        if (!strncasecmp(name, text, std::strlen(name))) return i;
    }
    return 0;
}

const char* CityRes::name_of(const City* city) const {
    const CityInfo* info = city ? get(city->city_res_id) : nullptr;
    return info ? info->name : nullptr;
}
