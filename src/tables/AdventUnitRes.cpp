/*
 * Turns fixed-width rows into records of two keys and two name numbers, and finds a record by both
 * keys together. The names are looked up while the rows load, so `unit_name_res` must be filled
 * before init.
 */
#include "tables/AdventUnitRes.h"

#include "item/UnitNameRes.h"

namespace {
constexpr int32_t NAME_WIDTH = 15;
constexpr int32_t ROW_WIDTH = 64 + 2 * NAME_WIDTH;
} // namespace

void AdventUnitRes::init() {
    deinit();
    load_rows("ADVTUNIT", ROW_WIDTH, [](AdventUnitInfo& rec, const uint8_t* row, int32_t) {
        read_code(rec.first_key, row, 0, AdventUnitInfo::KEY_LEN);
        read_code(rec.second_key, row, 32, AdventUnitInfo::KEY_LEN);
        char name[NAME_WIDTH + 1];
        // One buffer serves both names, so the first must be looked up before the second
        // overwrites it.
        read_code(name, row, 64, NAME_WIDTH);
        rec.first_name = int16_t(unit_name_res.find(name));
        read_code(name, row, 79, NAME_WIDTH);
        rec.last_name = int16_t(unit_name_res.find(name));
    });
    loaded = 1;
}

int32_t AdventUnitRes::find(const char* first_key, const char* second_key) const {
    return find_first_where([&](const AdventUnitInfo& r) {
        return !std::strcmp(r.first_key, first_key) && !std::strcmp(r.second_key, second_key);
    });
}
