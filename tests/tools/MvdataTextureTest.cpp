// Texture sources of the sample-data builder: what they draw, the file kinds they make,
// and how a bad source fails.
#include "core/FileTestDir.h"
#include "core/ResLx.h"
#include "platform/ImageLoad.h"

#include "../../tools/mvdata/Build.h"

#include <gtest/gtest.h>

namespace {
// Each test writes small text sources under data/ in a scratch folder, has the builder turn them
// into files under game/, and reads those back through the engine's own decoders. Sources must be
// written before build() runs, because one call takes the whole data folder. For the same reason a
// broken source would spoil later builds, so failure() removes its source once the build has
// thrown.
class MvdataTextureTest : public ::testing::Test {
protected:
    FileTestDir tmp;
    void source(const std::string& name, const std::string& text) { tmp.write_text("data/" + name, text); }
    void build() {
        mvdata::build(std::filesystem::path(tmp.dir) / "data", std::filesystem::path(tmp.dir) / "game", 1);
    }
    ImageData decoded(const std::string& name, uint32_t levels = 1, bool cube = false) {
        std::vector<uint8_t> b = tmp.read("game/" + name);
        ImageData img;
        std::string error;
        EXPECT_TRUE(image_decode(b.data(), b.size(), levels, cube, &img, &error)) << name << ": " << error;
        return img;
    }
    // Only a BuildError is turned into text; another exception ends the test. The fallback string
    // holds none of the fragments the tests look for, so a build that wrongly succeeds fails them
    // too.
    std::string failure(const std::string& name, const std::string& text) {
        source(name, text);
        try {
            build();
        } catch (const mvdata::BuildError& e) {
            std::filesystem::remove(tmp.path("data/" + name));
            return e.what();
        }
        return "(no error)";
    }
};

// Reads the top level only and takes four bytes per texel, so a block-compressed image has to go
// through image_to_32bit first. Blue, green, red, alpha in memory give 0xAARRGGBB.
uint32_t texel(const ImageData& img, uint32_t face, uint32_t x, uint32_t y) {
    const uint8_t* p = img.level_data(face, 0) + (size_t(y) * img.width + x) * 4;
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
} // namespace

TEST_F(MvdataTextureTest, SourcesDrawTheirTextures) {
    source("T/OPAQUE.TGA.tex", "size 8 4\nfill 102030\nrect 1 1 2 2 FF0000 # a red square\n");
    source("T/SEE.TGA.tex", "size 4 4\nchecker 2 FFFFFFFF 00000000\n");
    source("T/GREY.BMP.tex", "size 3 2\ngradient h 000000 FFFFFF\n");
    // `levels 0` asks for the full chain: 16x8, 8x4, 4x2, 2x1 and 1x1, the five levels checked
    // below.
    source("T/BLOCKS.DDS.tex", "size 16 8\nfill 00FF00\ndds dxt1\nlevels 0\n");
    // Faces count from one here and from zero in the decoded image, so `face 2` is read back as
    // face 1.
    source("T/SKY.DDS.tex", "size 4 4\nfill 0000FF\ncube\nface 2\nfill FF0000\ndds argb\n");
    source("T/PACK.RES.lx/IN.TGA.tex", "size 2 2\nfill 123456\n");
    build();

    ImageData o = decoded("T/OPAQUE.TGA");
    EXPECT_EQ(o.format, uint32_t(GFX_FMT_X8R8G8B8));
    EXPECT_EQ(texel(o, 0, 0, 0), 0xFF102030u);
    EXPECT_EQ(texel(o, 0, 2, 2), 0xFFFF0000u);
    ImageData s = decoded("T/SEE.TGA");
    EXPECT_EQ(s.format, uint32_t(GFX_FMT_A8R8G8B8));
    EXPECT_EQ(texel(s, 0, 2, 0), 0u);
    ImageData g = decoded("T/GREY.BMP");
    // Three columns put the middle one halfway, 255 / 2 = 127.5, which is cut to 127 or 0x7F.
    EXPECT_EQ(texel(g, 0, 1, 1), 0xFF7F7F7Fu);

    std::vector<uint8_t> dds = tmp.read("game/T/BLOCKS.DDS");
    DdsImage d;
    ASSERT_TRUE(dds_read(dds.data(), dds.size(), &d, nullptr));
    EXPECT_EQ(d.format, uint32_t(GFX_FMT_DXT1));
    EXPECT_EQ(d.levels, 5u);
    ImageData b = decoded("T/BLOCKS.DDS", 5);
    image_to_32bit(b);
    EXPECT_EQ(texel(b, 0, 5, 5), 0xFF00FF00u);

    ImageData sky = decoded("T/SKY.DDS", 1, true);
    EXPECT_EQ(sky.faces, 6u);
    EXPECT_EQ(texel(sky, 0, 0, 0), 0xFF0000FFu);
    EXPECT_EQ(texel(sky, 1, 3, 3), 0xFFFF0000u);

    ResLx pack;
    pack.init(tmp.path("game/T/PACK.RES").c_str(), false, false);
    EXPECT_EQ(pack.get_index("IN.TGA"), 1);
    pack.deinit();
}

TEST_F(MvdataTextureTest, BadSourcesNameTheirLine) {
    EXPECT_NE(failure("A.TGA.tex", "fill 000000\n").find("A.TGA.tex:1: the first command must be size"),
              std::string::npos);
    EXPECT_NE(failure("B.TGA.tex", "size 4 4\n\nblur 3\n").find("B.TGA.tex:3: unknown command"),
              std::string::npos);
    EXPECT_NE(failure("C.TGA.tex", "size 4 4\nfill 12345\n").find("is no colour"), std::string::npos);
    EXPECT_NE(failure("D.TGA.tex", "size 4 4\ncube\n").find("only for .DDS"), std::string::npos);
    EXPECT_NE(failure("E.DDS.tex", "size 4 2\ncube\n").find("square"), std::string::npos);
    EXPECT_NE(failure("F.PNG.tex", "size 4 4\n").find("NAME.TGA.tex"), std::string::npos);
}

// Text lands in the colour asked, inside the box from its corner down one glyph height, blended
// over what was there; a text line without its words or font fails naming the line.
TEST_F(MvdataTextureTest, TextIsDrawnOntoTheTexture) {
    // The eight-digit fill has zero alpha, so a texel with alpha afterwards was touched by the
    // text.
    source("T/LABEL.TGA.tex", "size 64 24\nfill 00000000\ntext 2 2 16 FF0000 bold Hi there\n");
    build();
    ImageData img = decoded("T/LABEL.TGA");
    int inside = 0, outside = 0, red = 0;
    for (uint32_t y = 0; y < img.height; ++y)
        for (uint32_t x = 0; x < img.width; ++x) {
            const uint32_t t = texel(img, 0, x, y);
            if (!(t >> 24)) continue;
            (x >= 2 && y >= 2 && y < 2 + 16 ? inside : outside)++;
            red += (t >> 24) == 0xFF && (t & 0xFFFFFF) == 0xFF0000;
        }
    EXPECT_GT(inside, 40);
    EXPECT_EQ(outside, 0);
    EXPECT_GT(red, 10); // fully covered texels take the colour itself
    EXPECT_NE(failure("T/BAD.TGA.tex", "size 4 4\ntext 0 0 8 FFFFFF bold\n").find("BAD.TGA.tex:2"),
              std::string::npos);
    EXPECT_NE(failure("T/BAD.TGA.tex", "size 4 4\ntext 0 0 8 FFFFFF italic Hi\n").find("regular|bold"),
              std::string::npos);
}
