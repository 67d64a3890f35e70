/*
 * Loads the land texture table and finds records in it by name, or by name and rectangle. The
 * table is walked twice, once to count the rows and once to fill the records. Both searches ignore
 * case and answer a record number from 1, with 0 for no match.
 */
#include "item/LandTexRes.h"

#include "core/ErrorReport.h"
#include "core/GameSet.h"

#include <cstdlib>
#include <strings.h>

void LandTex::init() {
    // Record numbers are one byte: count the rows before the records are made.
    int32_t rows = 0;
    each_row("LAND_T", 60, false, [&](const uint8_t*, int32_t) { ++rows; });
    // With more rows the cast to one byte would wrap: row 256 would become 0, the answer for no
    // match.
    if (rows > MAX_COUNT) {
        error_report.fatal("Table LAND_T holds %d land textures; at most %d are allowed.", rows, MAX_COUNT);
        return;
    }
    load_rows("LAND_T", 60, [](LandTexture& rec, const uint8_t* row, int32_t n) {
        rec.recno = uint8_t(n);
        read_code(rec.name, row, 0, LandTexture::NAME_LEN);
        rec.value_1 = int16_t(read_whole(row, 32, 4));
        rec.value_2 = int16_t(read_whole(row, 36, 4));
        rec.rect_x1 = int16_t(read_whole(row, 40, 4));
        rec.rect_y1 = int16_t(read_whole(row, 44, 4));
        rec.rect_x2 = int16_t(read_whole(row, 48, 4));
        rec.rect_y2 = int16_t(read_whole(row, 52, 4));
        rec.value_3 = int16_t(read_whole(row, 56, 2));
        rec.value_4 = int16_t(read_whole(row, 58, 2));
    });
    loaded = 1;
}

uint8_t LandTex::find(const char* name) const {
    for (int32_t n = 1; n <= rec_count; ++n)
        if (!strcasecmp(rec_array[n - 1].name, name ? name : "")) return uint8_t(n);
    return 0;
}

uint8_t LandTex::find_best(const char* name, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                           bool exact_only) const {
    int32_t best = 0, best_distance = 0;
    for (int32_t n = 1; n <= rec_count; ++n) {
        const LandTexture& t = rec_array[n - 1];
        if (strcasecmp(t.name, name ? name : "")) continue;
        // The four edge differences are added up: (0, 0, 60, 64) against (0, 0, 64, 64) gives 4.
        const int32_t d =
            std::abs(t.rect_x1 - x1) + std::abs(t.rect_y1 - y1) + std::abs(t.rect_x2 - x2) + std::abs(t.rect_y2 - y2);
        if (d == 0) return uint8_t(n);
        // `!best` takes the first match; the strict comparison then keeps the lower number on a
        // tie.
        if (!best || d < best_distance) best = n, best_distance = d;
    }
    return exact_only ? 0 : uint8_t(best);
}
