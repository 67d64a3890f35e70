/*
 * Fills the place table from fixed columns of 231-byte rows; the entry cell and facing take the
 * last seven bytes, 224 to 230.
 */
#include "tables/PlaceNameRes.h"

void PNameRes::init() {
    load_rows("PLACNAME", 231, [](PlaceName& rec, const uint8_t* row, int32_t n) {
        rec.recno = int16_t(n);
        read_name(rec.name, row, 0, PlaceName::NAME_LEN);
        read_name(rec.text, row, 32, PlaceName::TEXT_LEN);
        rec.entry_x = int16_t(read_whole(row, 224, 3));
        rec.entry_y = int16_t(read_whole(row, 227, 3));
        rec.entry_dir = uint8_t(read_whole(row, 230, 1));
    });
    loaded = 1;
}
