/*
 * Checks the lookups on Direct3D format numbers: sizes, colour depths, the mapping to and from the
 * engine's own pixel formats, and the order in which back-buffer formats are tried. The functions
 * are called with plain numbers and need no device.
 */
#include "render/FormatTables.h"

#include <gtest/gtest.h>

namespace {
// Four-character codes stored lowest byte first: 0x44, 0x58, 0x54 spell D, X, T, and the top byte
// is the digit.
constexpr uint32_t DXT1 = 0x31545844, DXT5 = 0x35545844;
}

TEST(FormatTables, SizesAndDepths) {
    struct Case {
        uint32_t format;
        int32_t bytes, color_bits;
    };
    // The two answers are independent: 20 has 3 bytes but no colour depth, while 35 has a depth of
    // 32 and no byte size. Numbers without an entry, such as 0 and 113, give 0 for both.
    const Case cases[] = {
        {20, 3, 0}, {21, 4, 32}, {22, 4, 32},  {23, 2, 16},  {24, 2, 16}, {25, 2, 16},
        {26, 2, 0}, {27, 1, 0},  {28, 1, 0},   {35, 0, 32},  {36, 0, 0},  {41, 1, 0},
        {60, 2, 0}, {64, 4, 0},  {70, 2, 0},   {71, 4, 0},   {73, 2, 0},  {75, 4, 0},
        {79, 4, 0}, {80, 2, 0},  {DXT1, 4, 0}, {DXT5, 4, 0}, {0, 0, 0},   {113, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(format_bytes_per_pixel(c.format), c.bytes) << c.format;
        EXPECT_EQ(format_color_bits(c.format), c.color_bits) << c.format;
    }
    EXPECT_TRUE(is_format_32bit(21));
    EXPECT_TRUE(is_format_32bit(22));
    EXPECT_FALSE(is_format_32bit(35));
}

TEST(FormatTables, EnginePixelFormats) {
    const int32_t pixel[] = {2, 3, 5, 7, 8, 11};
    const uint32_t d3d[] = {24, 23, 20, 22, 41, 21};
    // Both directions are checked for these pairs. The way back is not unique, as 24 and 25 both
    // give 2, and 2 leads to 24.
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(pixel_format_to_d3d_format(pixel[i]), d3d[i]);
        EXPECT_EQ(d3d_format_to_pixel_format(d3d[i]), pixel[i]);
    }
    EXPECT_EQ(d3d_format_to_pixel_format(25), 2); // the alpha form shares the number
    EXPECT_EQ(d3d_format_to_pixel_format(26), -1);
    EXPECT_EQ(pixel_format_to_d3d_format(4), 0u);
}

TEST(FormatTables, BackBufferCandidatesFollowTheDisplayDepth) {
    uint32_t out[MAX_BACK_BUFFER_CANDIDATES];
    // An ASSERT, because the entries read below mean something only if the list was filled that
    // far.
    ASSERT_EQ(back_buffer_candidates(24, out), 7);
    EXPECT_EQ(out[0], 24u); // 5-5-5 display: 5-5-5 first
    EXPECT_EQ(out[2], 23u);
    ASSERT_EQ(back_buffer_candidates(23, out), 7);
    EXPECT_EQ(out[0], 23u); // 5-6-5 display: 5-6-5 first
    EXPECT_EQ(out[1], 24u);
    ASSERT_EQ(back_buffer_candidates(22, out), 7);
    EXPECT_EQ(out[0], 21u);
    EXPECT_EQ(out[6], 26u);
    ASSERT_EQ(back_buffer_candidates(20, out), 7);
    EXPECT_EQ(out[0], 20u);
    ASSERT_EQ(back_buffer_candidates(41, out), 1); // an unsized-for-display format is tried alone
    EXPECT_EQ(out[0], 41u);
    EXPECT_EQ(depth_stencil_candidates[0], 75u);
    EXPECT_EQ(depth_stencil_candidates[3], 80u);
}
