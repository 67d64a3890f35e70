// Land textures: the find by name and the nearest rectangle of a name.
#include "core/Mem.h"
#include "item/LandTexRes.h"

#include <gtest/gtest.h>

#include <cstdio>

TEST(LandTextures, FindBestTakesTheNearestRectangleAndTheLowestOnATie) {
    struct Row {
        const char* name;
        int16_t x1, y1, x2, y2;
    } rows[] = {{"PAVE", 0, 0, 63, 63}, {"grass", 0, 0, 63, 63}, {"GRASS", 64, 0, 127, 63}, {"Grass", 3, 3, 66, 66},
                {"", 0, 0, 1, 1}};
    // The table is global, so whatever it holds is dropped before the rows go in by hand.
    land_tex_res.deinit();
    land_tex_res.rec_array = static_cast<LandTexture*>(mem_alloc_zero(sizeof rows / sizeof rows[0] * sizeof(LandTexture)));
    land_tex_res.rec_count = uint8_t(sizeof rows / sizeof rows[0]);
    for (uint8_t n = 0; n < land_tex_res.rec_count; ++n) {
        LandTexture& t = land_tex_res.rec_array[n];
        // Record numbers start at 1, which leaves 0 to mean that nothing was found.
        t.recno = uint8_t(n + 1);
        std::snprintf(t.name, sizeof t.name, "%s", rows[n].name);
        t.rect_x1 = rows[n].x1, t.rect_y1 = rows[n].y1, t.rect_x2 = rows[n].x2, t.rect_y2 = rows[n].y2;
    }
    // Letter case is ignored and the first match wins: record 2, spelled "grass", comes before
    // record 3.
    EXPECT_EQ(land_tex_res.find("GRASS"), 2);
    EXPECT_EQ(land_tex_res.find(""), 5) << "an empty name matches the empty name";
    EXPECT_EQ(land_tex_res.find("SAND"), 0);
    EXPECT_EQ(land_tex_res.find_best("GRASS", 64, 0, 127, 63, false), 3) << "exact";
    EXPECT_EQ(land_tex_res.find_best("GRASS", 64, 0, 127, 63, true), 3);
    // Records 2 and 4 both lie 6 away from (0, 0, 66, 66): the lower number wins.
    EXPECT_EQ(land_tex_res.find_best("grass", 0, 0, 66, 66, false), 2);
    // With the last argument true only an equal rectangle counts, so the query that just gave 2
    // gives 0.
    EXPECT_EQ(land_tex_res.find_best("grass", 0, 0, 66, 66, true), 0);
    // Record 3 is 4 away, in x1 alone; records 2 and 4 are each 124 away.
    EXPECT_EQ(land_tex_res.find_best("GRASS", 60, 0, 127, 63, false), 3);
    EXPECT_EQ(land_tex_res.find_best("SAND", 0, 0, 63, 63, false), 0);
    land_tex_res.deinit();
}
