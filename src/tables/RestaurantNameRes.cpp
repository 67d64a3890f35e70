/*
 * Loads the restaurant names from 96-byte rows, the 32-byte key first and the 64-byte display name
 * after it, and finds a record's number by its key.
 */
#include "tables/RestaurantNameRes.h"

void RestaurantNameRes::init() {
    load_rows("RESTNAME", RestaurantNameInfo::NAME_LEN + RestaurantNameInfo::DISPLAY_LEN,
              [](RestaurantNameInfo& rec, const uint8_t* row, int32_t n) {
                  rec.number = int16_t(n);
                  read_name(rec.name, row, 0, RestaurantNameInfo::NAME_LEN);
                  read_name(rec.display_name, row, RestaurantNameInfo::NAME_LEN,
                            RestaurantNameInfo::DISPLAY_LEN);
              });
    loaded = 1;
}

int32_t RestaurantNameRes::find(const char* name) const {
    return find_first(name, &RestaurantNameInfo::name);
}
