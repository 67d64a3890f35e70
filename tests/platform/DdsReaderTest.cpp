// DDS headers: formats from their pixel-format records, levels, cube faces, damaged files.
#include "platform/TextureFiles.h"

#include "platform/DdsReader.h"

#include <gtest/gtest.h>

TEST(DdsReader, FormatsFromPixelFormatRecords) {
    for (uint32_t f : {GFX_FMT_A8R8G8B8, GFX_FMT_X8R8G8B8, GFX_FMT_R8G8B8, GFX_FMT_R5G6B5, GFX_FMT_A1R5G5B5,
                       GFX_FMT_A4R4G4B4, GFX_FMT_L8, GFX_FMT_A8, GFX_FMT_DXT1, GFX_FMT_DXT3, GFX_FMT_DXT5}) {
        EXPECT_EQ(dds_format_of(texfile::dds_pixel_format(f), true), f) << f;
        EXPECT_EQ(dds_format_of(texfile::dds_pixel_format(f), false), f) << f;
    }
    // Without the alpha flag an alpha mask means nothing: 16-bit 1:5:5:5 is X1R5G5B5.
    DdsPixelFormat pf = texfile::dds_pixel_format(GFX_FMT_A1R5G5B5);
    pf.flags = DDPF_RGB;
    EXPECT_EQ(dds_format_of(pf, false), uint32_t(GFX_FMT_X1R5G5B5));
    // The exact test wants the complete flags; the lenient one only the kind of record.
    pf = texfile::dds_pixel_format(GFX_FMT_A8R8G8B8);
    pf.flags |= 0x80000000u;
    EXPECT_EQ(dds_format_of(pf, true), 0u);
    EXPECT_EQ(dds_format_of(pf, false), uint32_t(GFX_FMT_A8R8G8B8));
    // Unknown masks and codes.
    pf.r_mask = 0xFF;
    EXPECT_EQ(dds_format_of(pf, false), 0u);
    EXPECT_EQ(dds_format_of(texfile::dds_pixel_format(0x31495441 /* "ATI1" */), false), 0u);
}

TEST(DdsReader, LevelsAndFacesLieWhereTheLayoutSays) {
    // An 8 x 8 DXT1 cube map with 3 levels: 2x2, 1x1, 1x1 blocks of 8 bytes, 48 bytes a face.
    std::vector<uint8_t> payload(texfile::payload_size(GFX_FMT_DXT1, 8, 8, 3, 6));
    ASSERT_EQ(payload.size(), size_t(6 * (32 + 8 + 8)));
    for (size_t i = 0; i < payload.size(); i++)
        payload[i] = uint8_t(i);
    std::vector<uint8_t> file = texfile::dds(GFX_FMT_DXT1, 8, 8, 3, true, payload);
    DdsImage img;
    ASSERT_TRUE(dds_read(file.data(), file.size(), &img, nullptr));
    EXPECT_EQ(img.format, uint32_t(GFX_FMT_DXT1));
    EXPECT_EQ(img.levels, 3u);
    EXPECT_EQ(img.faces, 6u);
    EXPECT_EQ(img.level_pitch(0), 16u);
    EXPECT_EQ(img.level_data(0, 0), file.data() + 128);
    EXPECT_EQ(img.level_data(0, 2), file.data() + 128 + 40);
    EXPECT_EQ(img.level_data(5, 1), file.data() + 128 + 5 * 48 + 32);
}

TEST(DdsReader, MipCountZeroMeansOneLevel) {
    std::vector<uint8_t> file = texfile::dds(GFX_FMT_A8R8G8B8, 2, 2, 0, false, std::vector<uint8_t>(16));
    DdsImage img;
    ASSERT_TRUE(dds_read(file.data(), file.size(), &img, nullptr));
    EXPECT_EQ(img.levels, 1u);
    EXPECT_EQ(img.faces, 1u);
}

TEST(DdsReader, DamagedFilesAreRefused) {
    const std::vector<uint8_t> good = texfile::dds(
        GFX_FMT_DXT5, 8, 8, 4, false, std::vector<uint8_t>(texfile::payload_size(GFX_FMT_DXT5, 8, 8, 4, 1)));
    DdsImage img;
    ASSERT_TRUE(dds_read(good.data(), good.size(), &img, nullptr));

    auto refused = [&](std::vector<uint8_t> bytes) {
        const char* why = nullptr;
        bool ok = dds_read(bytes.data(), bytes.size(), &img, &why);
        return !ok && why && *why;
    };
    EXPECT_TRUE(refused(std::vector<uint8_t>(good.begin(), good.end() - 1)));     // one byte short
    EXPECT_TRUE(refused(std::vector<uint8_t>(good.begin(), good.begin() + 100))); // header cut
    std::vector<uint8_t> b = good;
    b[0] = 'X'; // magic
    EXPECT_TRUE(refused(b));
    b = good;
    b[4 + 24] = 5; // 5 levels of an 8 x 8 image: only 4 exist
    EXPECT_TRUE(refused(b));
    b = good;
    b[4 + 12] = 0; // width 0
    b[4 + 13] = 0;
    EXPECT_TRUE(refused(b));
    b = good;
    b[4 + 108 + 1] = 0x02; // a cube map flag without its faces
    EXPECT_TRUE(refused(b));
    b = good;
    b[4 + 72 + 8] = 'Q'; // unknown four-character code
    EXPECT_TRUE(refused(b));
}
