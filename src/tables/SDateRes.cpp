/*
 * Loads the named dates from 41-byte rows, once until the table is unloaded; the lookup by day
 * gives 0 whatever day is asked for.
 */
#include "tables/SDateRes.h"

void SDateRes::init() {
    if (loaded) return;
    load_rows("SDATE", 41, [](SDateInfo& rec, const uint8_t* row, int32_t n) {
        read_code(rec.name, row, 0, SDateInfo::NAME_LEN);
        rec.year = read_whole(row, 32, 4);
        rec.month = read_whole(row, 36, 2);
        rec.day = read_whole(row, 38, 2);
        rec.digit = read_whole(row, 40, 1);
        rec.number = int16_t(n);
    });
    loaded = 1;
}

int32_t SDateRes::get_day_date(int32_t /*day_no*/) const {
    return 0;
}
