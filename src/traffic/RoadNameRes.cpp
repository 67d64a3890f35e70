/*
 * Fills the street-name table from fixed-width rows: the code comes from bytes 0 to 7, the name
 * from the 64 after.
 */
#include "traffic/RoadNameRes.h"

void RoadNameRes::init() {
    load_rows("ROADNAME", RoadNameInfo::CODE_LEN + RoadNameInfo::NAME_LEN,
              [](RoadNameInfo& rec, const uint8_t* row, int32_t n) {
                  rec.id = int16_t(n);
                  read_code(rec.code, row, 0, RoadNameInfo::CODE_LEN);
                  read_name(rec.name, row, RoadNameInfo::CODE_LEN, RoadNameInfo::NAME_LEN);
              });
    loaded = 1;
}
