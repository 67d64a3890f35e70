// Block decoding: colour modes of DXT1, explicit and interpolated alpha, edge blocks.
#include "platform/TextureFiles.h"

#include "platform/DxtDecode.h"

#include <gtest/gtest.h>

namespace {
uint32_t texel(const uint8_t* t, int i) {
    return uint32_t(t[i * 4]) | (uint32_t(t[i * 4 + 1]) << 8) | (uint32_t(t[i * 4 + 2]) << 16) |
           (uint32_t(t[i * 4 + 3]) << 24);
}
} // namespace

TEST(DxtDecode, BlockSizes) {
    EXPECT_EQ(dxt_block_bytes(GFX_FMT_DXT1), 8u);
    for (uint32_t f : {GFX_FMT_DXT2, GFX_FMT_DXT3, GFX_FMT_DXT4, GFX_FMT_DXT5})
        EXPECT_EQ(dxt_block_bytes(f), 16u);
    EXPECT_EQ(dxt_block_bytes(GFX_FMT_A8R8G8B8), 0u);
    // Partial blocks count whole: 6 x 5 texels are 2 x 2 blocks.
    EXPECT_EQ(dxt_image_bytes(GFX_FMT_DXT1, 6, 5), 32u);
    EXPECT_EQ(dxt_image_bytes(GFX_FMT_DXT5, 1, 1), 16u);
}

TEST(DxtDecode, Dxt1FourColours) {
    // Red above blue: four colours, the two between them a third and two thirds of the way.
    std::vector<uint8_t> b = texfile::dxt1_block(0xF800, 0x001F, 0x000000E4); // texels 0..3: indexes 0,1,2,3
    uint8_t t[64];
    dxt_decode_block(GFX_FMT_DXT1, b.data(), t);
    EXPECT_EQ(texel(t, 0), 0xFFFF0000u);
    EXPECT_EQ(texel(t, 1), 0xFF0000FFu);
    EXPECT_EQ(texel(t, 2), 0xFFAA0055u);
    EXPECT_EQ(texel(t, 3), 0xFF5500AAu);
    EXPECT_EQ(texel(t, 15), 0xFFFF0000u);
}

TEST(DxtDecode, Dxt1ThreeColoursAndTransparent) {
    // First colour not above the second: index 2 is the middle, index 3 transparent black.
    std::vector<uint8_t> b = texfile::dxt1_block(0x001F, 0xF800, 0x000000E4);
    uint8_t t[64];
    dxt_decode_block(GFX_FMT_DXT1, b.data(), t);
    EXPECT_EQ(texel(t, 0), 0xFF0000FFu);
    EXPECT_EQ(texel(t, 2), 0xFF7F007Fu);
    EXPECT_EQ(texel(t, 3), 0x00000000u);
}

TEST(DxtDecode, Dxt3ExplicitAlpha) {
    std::vector<uint8_t> b(8, 0);
    b[0] = 0xF0;                                                     // texel 0 alpha 0, texel 1 alpha 15
    b[7] = 0x80;                                                     // texel 15 alpha 8
    std::vector<uint8_t> c = texfile::dxt1_block(0x001F, 0xF800, 0); // colour 0 everywhere; always 4-colour
    b.insert(b.end(), c.begin(), c.end());
    uint8_t t[64];
    dxt_decode_block(GFX_FMT_DXT3, b.data(), t);
    EXPECT_EQ(texel(t, 0), 0x000000FFu);
    EXPECT_EQ(texel(t, 1), 0xFF0000FFu);
    EXPECT_EQ(texel(t, 15), 0x880000FFu);
}

TEST(DxtDecode, Dxt5InterpolatedAlpha) {
    struct Case {
        uint8_t a0, a1;
        uint32_t index;
        uint8_t expect;
    } cases[] = {
        {200, 60, 0, 200}, {200, 60, 1, 60},  {200, 60, 2, 180}, {200, 60, 7, 80},  // eight steps
        {60, 200, 2, 88},  {60, 200, 5, 172}, {60, 200, 6, 0},   {60, 200, 7, 255}, // six plus 0 and 255
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> b = {c.a0, c.a1, 0, 0, 0, 0, 0, 0};
        b[2] = uint8_t(c.index);      // texel 0
        b[7] = uint8_t(c.index << 5); // texel 15, the top three bits
        std::vector<uint8_t> col = texfile::dxt1_block(0xFFFF, 0xFFFF, 0);
        b.insert(b.end(), col.begin(), col.end());
        uint8_t t[64];
        dxt_decode_block(GFX_FMT_DXT5, b.data(), t);
        EXPECT_EQ(t[3], c.expect) << int(c.a0) << "," << int(c.a1) << " index " << c.index;
        EXPECT_EQ(t[63], c.expect);
        EXPECT_EQ(texel(t, 0) & 0xFFFFFF, 0xFFFFFFu);
    }
}

TEST(DxtDecode, ImageEdgeBlocksStayInside) {
    // 6 x 6 texels: four blocks, each a colour of its own; the right and bottom ones are cut.
    const uint16_t colours[4] = {0xF800, 0x07E0, 0x001F, 0xFFFF};
    std::vector<uint8_t> src;
    for (uint16_t c : colours) {
        std::vector<uint8_t> b = texfile::dxt1_block(c, 0, 0);
        src.insert(src.end(), b.begin(), b.end());
    }
    std::vector<uint8_t> dst(6 * 6 * 4 + 4, 0xAB); // a guard word after the image
    dxt_decode_image(GFX_FMT_DXT1, 6, 6, src.data(), 0, dst.data(), 0);
    EXPECT_EQ(texel(dst.data(), 0), 0xFFFF0000u);
    EXPECT_EQ(texel(dst.data(), 5), 0xFF00FF00u);     // row 0, column 5: the second block
    EXPECT_EQ(texel(dst.data(), 4 * 6), 0xFF0000FFu); // row 4, column 0: the third block
    EXPECT_EQ(texel(dst.data(), 35), 0xFFFFFFFFu);    // the last texel: the fourth block
    EXPECT_EQ(texel(dst.data(), 36), 0xABABABABu);    // untouched
}
