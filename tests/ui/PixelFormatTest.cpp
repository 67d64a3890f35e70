// Pixel formats: packing and unpacking colours, the shift masks, and the shadow and tint
// effects that sprites put on the surface, for every format code.
#include "ui/PixelOps.h"

#include "ui/PixelSurface.h"

#include <gtest/gtest.h>

namespace {
struct PackCase {
    PixelFormat code;
    uint32_t rgb, pixel;
};

// The effect applied to one pixel of a surface of the code's depth; the pixel's neighbours
// must keep their bytes.
uint32_t effect_on(PixelFormat code, uint32_t pixel, int32_t effect) {
    PixelOps::set_format(code);
    PixelSurface s(3, 1, PixelOps::get_bytes_per_pixel());
    s.set(1, 0, pixel);
    PixelSurface expected = s;
    PixelOps::apply_effect(s.bytes, s.at(1, 0), effect);
    const uint32_t result = s.get(1, 0);
    expected.set(1, 0, result);
    EXPECT_EQ(s.mem, expected.mem) << "code " << code;
    return result;
}
} // namespace

TEST(PixelFormat, PackAndUnpackPerCode) {
    const PackCase packs[] = {
        {2, 0xFFFFFF, 0x7FFF},    {3, 0xFFFFFF, 0xFFFF},       {2, 0x0000FF, 0x7C00},
        {3, 0x0000FF, 0xF800},    {0, 0x0000FF, 0x001F},       {0, 0xFF0000, 0x7C00},
        {1, 0xFF0000, 0xF800},    {1, 0x00FF00, 0x07E0},       {4, 0x332211, 0x332211},
        {5, 0x332211, 0x112233},  {6, 0xAA332211, 0xAA332211}, {7, 0xAA332211, 0xAA112233},
        {10, 0x332211, 0x332211}, {11, 0x332211, 0x112233},    {8, 0x332211, 0x112233},
        {-5, 0x332211, 0x112233},
    };
    for (const PackCase& c : packs) {
        PixelOps::set_format(c.code);
        EXPECT_EQ(PixelOps::pack_rgb(c.rgb), c.pixel) << "code " << c.code;
    }

    const PackCase unpacks[] = {
        {2, 0x00F807, 0x03E0}, // green: red takes the top bits of green
        {2, 0xF8FFFF, 0x7FFF},   {3, 0xF8FFFF, 0xFFFF},    {0, 0x0007F8, 0x001F},   {1, 0xF80000, 0xF800},
        {7, 0x332211, 0x112233}, {11, 0x332211, 0x112233}, {6, 0x332211, 0x332211},
    };
    for (const PackCase& c : unpacks) {
        PixelOps::set_format(c.code);
        EXPECT_EQ(PixelOps::unpack_rgb(c.pixel) & 0xFFFFFF, c.rgb) << "code " << c.code;
    }
}

TEST(PixelFormat, UnknownCodesDrawAsSevenAndKeepTheirNumber) {
    const struct {
        PixelFormat code;
        int32_t bytes;
        uint16_t mask16_1;
    } rows[] = {{0, 2, 0x3DEF}, {1, 2, 0x7BEF}, {2, 2, 0x3DEF}, {3, 2, 0x7BEF}, {4, 3, 0},
                {5, 3, 0},      {6, 4, 0},      {7, 4, 0},      {10, 4, 0},     {11, 4, 0}};
    PixelOps::set_format(7);
    for (const auto& r : rows) {
        PixelOps::set_format(r.code);
        EXPECT_EQ(PixelOps::get_format(), r.code);
        EXPECT_EQ(PixelOps::get_bytes_per_pixel(), r.bytes) << "code " << r.code;
        if (r.bytes == 2) {
            EXPECT_EQ(PixelOps::get_mask16(1), r.mask16_1) << "code " << r.code;
        }
        // The 8-8-8 masks stay while a 2-byte format is current.
        EXPECT_EQ(PixelOps::get_mask32(1), 0x7F7F7Fu);
    }
    PixelOps::set_format(3);
    const uint16_t m565[9] = {0xFFFF, 0x7BEF, 0x39E7, 0x18E3, 0x0861, 0x0020, 0, 0, 0};
    for (int n = 0; n < 9; ++n)
        EXPECT_EQ(PixelOps::get_mask16(n), m565[n]) << n;
    PixelOps::set_format(2);
    EXPECT_EQ(PixelOps::get_mask16(4), 0x0421);
    EXPECT_EQ(PixelOps::get_mask16(5), 0);
    EXPECT_EQ(PixelOps::get_mask32(7), 0x010101u);
    EXPECT_EQ(PixelOps::get_mask32(8), 0u);

    PixelOps::set_pair(0xDEADBEEF, 7);
    uint32_t pair[2] = {};
    PixelOps::get_pair(pair);
    EXPECT_EQ(pair[0], 0xDEADBEEFu);
    EXPECT_EQ(pair[1], 7u);
}

TEST(PixelFormat, ShadowAndTints) {
    const struct {
        PixelFormat code;
        uint32_t pixel;
        int32_t effect;
        uint32_t result;
    } cases[] = {
        {3, 0xFFFF, 0xEF, 0x7BEF},
        {3, 0xFFFF, 0xF7, 0xFFFF},          // tint 7 (white) of white
        {3, 0xFFFF, 0xF0, 0x7BEF},          // tint 0 is the shadow
        {2, 0x0000, 0xF4, 0x4000},          // red on black
        {2, 0x7FFF, 0xF1, 0x3DEF + 0x0010}, // blue
        {0, 0x0000, 0xF4, 0x0010},          // red sits low in code 0
        {1, 0x0000, 0xF2, 0x0400},          // green
        {7, 0xFF808080, 0xEF, 0x00404040},
        {11, 0xFF808080, 0xEF, 0x00404040},
        {7, 0x00000000, 0xF6, 0x00808000}, // yellow: red and green
        {6, 0x00000000, 0xF4, 0x00000080}, // red low in code 6
        {5, 0x000000, 0xF4, 0x800000},
        {4, 0xFFFFFF, 0xF3, 0xFFFF7F},     // cyan: green and blue full, red halved
        {7, 0x12345678, 0xEE, 0x12345678}, // not an effect code
    };
    for (const auto& c : cases)
        EXPECT_EQ(effect_on(c.code, c.pixel, c.effect), c.result)
            << "code " << c.code << " effect " << std::hex << c.effect;
}
