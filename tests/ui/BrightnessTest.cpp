// Brightness tables and the brightening of rectangles, in place and while copying.
#include "ui/PixelOps.h"

#include "ui/PixelSurface.h"

#include <gtest/gtest.h>

namespace {
// One pixel of a code's depth brightened in place.
uint32_t brightened(PixelFormat code, uint32_t pixel, int32_t level) {
    // The format has to be set before the surface is made, because the surface takes its pixel
    // size from get_bytes_per_pixel().
    PixelOps::set_format(code);
    PixelOps::build_brightness_tables(code);
    PixelSurface s(2, 1, PixelOps::get_bytes_per_pixel());
    s.set(0, 0, pixel);
    // The corners are inclusive, so 0, 0, 0, 0 covers just the left one of the two pixels.
    PixelOps::brighten_rect(s.base(), s.pitch, 0, 0, 0, 0, level);
    return s.get(0, 0);
}

// The expected value of one colour field: levels -32 to 0 scale v towards 0, levels 1 to 32 blend
// it towards max, and the division truncates. Level 16 with v 0 and max 255 gives 16 * 255 / 32 =
// 127, the 0x7F in the table below. Nothing is clamped here, so callers must keep level within -32
// to 32.
int32_t curve(int32_t level, int32_t v, int32_t max) {
    return level <= 0 ? v * (32 + level) / 32 : (v * (32 - level) + level * max) / 32;
}
} // namespace

TEST(Brightness, LevelsPerFormat) {
    const struct {
        PixelFormat code;
        uint32_t pixel;
        int32_t level;
        uint32_t result;
    } cases[] = {
        {7, 0x12345678, 0, 0x12345678},   {7, 0x12345678, -32, 0x12000000}, // the fourth byte stays
        {7, 0x12345678, 32, 0x12FFFFFF},  {7, 0x00000000, 16, 0x007F7F7F},
        {7, 0xFFFFFFFF, -16, 0xFF7F7F7F}, {11, 0x00000000, 99, 0x00FFFFFF}, // clamped to 32
        {7, 0x00FFFFFF, -99, 0x00000000}, {5, 0x123456, 0, 0x123456},
        {5, 0x000000, 16, 0x7F7F7F},      {3, 0xFFFF, 0, 0xFFDF}, // the lowest green bit goes
        {3, 0xFFFF, -32, 0x0000},         {3, 0x0000, 32, 0xFFDF},
        {3, 0x0000, 16, 0x7BCF},          {2, 0x1234, 0, 0x1234},
        {2, 0x8000, 0, 0x0000},           {2, 0x0000, 32, 0x7FFF}, // bit 15 is no field
        {0, 0x7FFF, -16, 0x3DEF},         {1, 0x0000, 16, 0x7BCF},
    };
    for (const auto& c : cases)
        EXPECT_EQ(brightened(c.code, c.pixel, c.level), c.result)
            << "code " << c.code << " level " << c.level << " pixel " << std::hex << c.pixel;
}

TEST(Brightness, RectanglesInPlaceAndCopiedInEveryDepth) {
    for (int32_t bytes : {2, 3, 4}) {
        const PixelFormat code = format_of_depth(bytes);
        PixelOps::set_format(code);
        PixelOps::build_brightness_tables(code);
        for (int32_t level : {-20, -1, 7, 25}) {
            PixelSurface src(7, 5, bytes), dest(7, 5, bytes, 0x3C);
            src.pattern(uint32_t(level + 40));
            PixelSurface in_place = src;
            // Both expectations are copied before the calls and changed only inside the rectangle,
            // so comparing the whole memory also catches a write to the border around it.
            PixelSurface expected_src = src, expected_dest = dest;
            PixelOps::brighten_rect(in_place.base(), in_place.pitch, 1, 1, 5, 3, level);
            PixelOps::brighten_copy(bytes, dest.base(), dest.pitch, src.base(), src.pitch, 1, 1, 5, 3, level);
            for (int32_t y = 1; y <= 3; ++y)
                for (int32_t x = 1; x <= 5; ++x) {
                    const uint32_t p = src.get(x, y);
                    uint32_t v = 0;
                    // Green is read from bit 6, not bit 5, since its lowest bit comes out as 0. At
                    // level -20 a full field gives 31 * 12 / 32 = 11.
                    if (bytes == 2) { // 5-6-5: each field through the 5-bit curve
                        v = uint32_t(curve(level, p & 31, 31)) |
                            uint32_t(curve(level, p >> 6 & 31, 31)) << 6 |
                            uint32_t(curve(level, p >> 11 & 31, 31)) << 11;
                    } else {
                        for (int c = 0; c < 3; ++c)
                            v |= uint32_t(curve(level, p >> (8 * c) & 255, 255)) << (8 * c);
                        // The fourth byte comes unchanged from the source pixel, in the copy too.
                        v |= p & 0xFF000000u;
                    }
                    expected_src.set(x, y, v);
                    expected_dest.set(x, y, v);
                }
            EXPECT_EQ(in_place.mem, expected_src.mem) << bytes << " bytes, level " << level;
            EXPECT_EQ(dest.mem, expected_dest.mem) << bytes << " bytes, level " << level;
        }
    }
    // Each width keeps its tables while the other width's are built.
    PixelOps::build_brightness_tables(7);
    // No tables are built for code 3 here: the 16-bit ones date from the loop's first pass, before
    // those of the wider depths.
    PixelOps::set_format(3);
    PixelSurface s(1, 1, 2);
    s.set(0, 0, 0x0000);
    PixelOps::brighten_rect(s.base(), s.pitch, 0, 0, 0, 0, 32);
    EXPECT_EQ(s.get(0, 0), 0xFFDFu);
}
