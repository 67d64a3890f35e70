// Texture files decoded into texel arrays: formats chosen from the file, mip chains,
// cube faces, conversions and damaged files.
#include "platform/TextureFiles.h"

#include "core/DamagedFixture.h"

#include "platform/ImageLoad.h"

#include "platform/StbImageWrite.h"

#include <gtest/gtest.h>

namespace {
uint32_t texel32(const ImageData& img, uint32_t face, uint32_t level, uint32_t x, uint32_t y) {
    const uint8_t* p = img.level_data(face, level) + y * img.level_pitch(level) + x * 4;
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

ImageData decode(const std::vector<uint8_t>& file, uint32_t levels = 0, bool cube = false) {
    ImageData img;
    std::string error;
    EXPECT_TRUE(image_decode(file.data(), file.size(), levels, cube, &img, &error)) << error;
    return img;
}

// The reason a file is refused for.
std::string refusal(const std::vector<uint8_t>& file) {
    ImageData img;
    std::string error;
    EXPECT_FALSE(image_decode(file.data(), file.size(), 0, false, &img, &error));
    return error;
}

void append(std::vector<uint8_t>* out, void* bytes, int n) {
    const uint8_t* p = static_cast<const uint8_t*>(bytes);
    out->insert(out->end(), p, p + n);
}
} // namespace

TEST(ImageLoad, TgaTexelsAndFormatFollowTheFile) {
    const std::vector<uint32_t> texels = {0x80FF0000, 0xFF00FF00, 0x400000FF, 0xFFFFFFFF};
    ImageData a = decode(texfile::tga(2, 2, 32, texels));
    EXPECT_EQ(a.format, uint32_t(GFX_FMT_A8R8G8B8));
    EXPECT_EQ(texel32(a, 0, 0, 0, 0), 0x80FF0000u);
    EXPECT_EQ(texel32(a, 0, 0, 1, 1), 0xFFFFFFFFu);
    ImageData x = decode(texfile::tga(2, 2, 24, texels));
    EXPECT_EQ(x.format, uint32_t(GFX_FMT_X8R8G8B8));
    EXPECT_EQ(texel32(x, 0, 0, 0, 1), 0xFF0000FFu);
}

TEST(ImageLoad, BmpAndJpg) {
    ImageData b = decode(texfile::bmp(3, 2, {0x102030, 0x405060, 0x708090, 0xA0B0C0, 0xD0E0F0, 0x0A0B0C}));
    EXPECT_EQ(b.format, uint32_t(GFX_FMT_X8R8G8B8));
    EXPECT_EQ(texel32(b, 0, 0, 0, 0), 0xFF102030u); // the top row is row 0
    EXPECT_EQ(texel32(b, 0, 0, 2, 1), 0xFF0A0B0Cu);

    // A flat orange JPG comes back orange within the coder's loss.
    std::vector<uint8_t> rgb(16 * 16 * 3);
    for (size_t i = 0; i < rgb.size(); i += 3)
        rgb[i] = 240, rgb[i + 1] = 120, rgb[i + 2] = 20;
    std::vector<uint8_t> jpg;
    ASSERT_TRUE(stbi_write_jpg_to_func(
        [](void* c, void* d, int n) { append(static_cast<std::vector<uint8_t>*>(c), d, n); }, &jpg, 16, 16, 3,
        rgb.data(), 95));
    ImageData j = decode(jpg);
    EXPECT_EQ(j.format, uint32_t(GFX_FMT_X8R8G8B8));
    const uint32_t v = texel32(j, 0, 0, 7, 7);
    EXPECT_NEAR(int((v >> 16) & 255), 240, 4);
    EXPECT_NEAR(int((v >> 8) & 255), 120, 4);
    EXPECT_NEAR(int(v & 255), 20, 4);
}

TEST(ImageLoad, PlainFilesGetAFullChainOfAveragedLevels) {
    // 5 x 3: levels 5x3, 2x1, 1x1.
    std::vector<uint32_t> t(15, 0xFF000000);
    t[0] = 0xFF00FF00 | 0x40; // level 1 texel 0 averages columns 0-1 of rows 0-1
    t[1] = 0xFF000000 | 0xC0;
    ImageData img = decode(texfile::tga(5, 3, 24, t));
    ASSERT_EQ(img.levels, 3u);
    EXPECT_EQ(img.level_width(1), 2u);
    EXPECT_EQ(img.level_height(1), 1u);
    EXPECT_EQ(texel32(img, 0, 1, 0, 0), 0xFF004040u); // blue (0x40 + 0xC0) / 4, green 0xFF / 4 rounded
    EXPECT_EQ(img.pixels.size(), size_t(15 + 2 + 1) * 4);
    // A level count asked for is kept, up to the full chain.
    EXPECT_EQ(decode(texfile::tga(5, 3, 24, t), 2).levels, 2u);
    EXPECT_EQ(decode(texfile::tga(5, 3, 24, t), 9).levels, 3u);
}

TEST(ImageLoad, DdsKeepsItsLevelsAndMakesOnlyTheMissingOnes) {
    // A8R8G8B8 4 x 4 with 2 stored levels: level 1 is the file's, not an average.
    std::vector<uint8_t> payload(4 * 16 + 4 * 4, 0x11);
    for (size_t i = 64; i < payload.size(); i++)
        payload[i] = 0x77;
    std::vector<uint8_t> file = texfile::dds(GFX_FMT_A8R8G8B8, 4, 4, 2, false, payload);
    ImageData two = decode(file, 2);
    EXPECT_EQ(two.levels, 2u);
    EXPECT_EQ(texel32(two, 0, 1, 1, 1), 0x77777777u);
    ImageData three = decode(file, 3);
    ASSERT_EQ(three.levels, 3u);
    EXPECT_EQ(texel32(three, 0, 1, 0, 0), 0x77777777u);
    EXPECT_EQ(texel32(three, 0, 2, 0, 0), 0x77777777u);
    ImageData one = decode(file, 1);
    EXPECT_EQ(one.levels, 1u);
    EXPECT_EQ(one.pixels.size(), 64u);

    // A compressed file that must grow levels is decoded to 32-bit texels first.
    std::vector<uint8_t> block = texfile::dxt1_block(0xF800, 0xF800, 0);
    ImageData d = decode(texfile::dds(GFX_FMT_DXT1, 4, 4, 1, false, block), 0);
    EXPECT_EQ(d.format, uint32_t(GFX_FMT_A8R8G8B8));
    ASSERT_EQ(d.levels, 3u);
    EXPECT_EQ(texel32(d, 0, 2, 0, 0), 0xFFFF0000u);
    // Kept compressed when its levels suffice.
    EXPECT_EQ(decode(texfile::dds(GFX_FMT_DXT1, 4, 4, 1, false, block), 1).format, uint32_t(GFX_FMT_DXT1));
}

TEST(ImageLoad, CubeFaces) {
    // A cube file keeps its six faces; taken as a plain texture it gives its first face.
    std::vector<uint8_t> payload;
    for (uint8_t f = 0; f < 6; f++)
        payload.insert(payload.end(), 16, uint8_t(0x10 * (f + 1)));
    std::vector<uint8_t> file = texfile::dds(GFX_FMT_A8R8G8B8, 2, 2, 1, true, payload);
    ImageData cube = decode(file, 1, true);
    EXPECT_EQ(cube.faces, 6u);
    EXPECT_EQ(texel32(cube, 5, 0, 1, 1), 0x60606060u);
    ImageData flat = decode(file, 1, false);
    EXPECT_EQ(flat.faces, 1u);
    EXPECT_EQ(texel32(flat, 0, 0, 0, 0), 0x10101010u);
    // A square plain image fills every face; an oblong one cannot be a cube.
    ImageData filled = decode(texfile::tga(2, 2, 32, {0x12345678}), 0, true);
    EXPECT_EQ(filled.faces, 6u);
    EXPECT_EQ(filled.levels, 2u);
    EXPECT_EQ(texel32(filled, 3, 1, 0, 0), 0x12345678u);
    std::vector<uint8_t> oblong = texfile::tga(4, 2, 32, {0});
    ImageData none;
    EXPECT_FALSE(image_decode(oblong.data(), oblong.size(), 0, true, &none, nullptr));
}

TEST(ImageLoad, PackedFormatsWidenToThirtyTwoBits) {
    struct Case {
        uint32_t format;
        std::vector<uint8_t> bytes;
        uint32_t expect;
    } cases[] = {
        {GFX_FMT_R5G6B5, {0xFF, 0xFF}, 0xFFFFFFFF},
        {GFX_FMT_R5G6B5, {0x1F, 0x00}, 0xFF0000FF},
        {GFX_FMT_A1R5G5B5, {0x00, 0x7C}, 0x00FF0000},
        {GFX_FMT_A1R5G5B5, {0xE0, 0x83}, 0xFF00FF00},
        {GFX_FMT_A4R4G4B4, {0x0F, 0x80}, 0x880000FF},
        {GFX_FMT_R8G8B8, {0x01, 0x02, 0x03}, 0xFF030201},
        {GFX_FMT_L8, {0x40}, 0xFF404040},
        {GFX_FMT_A8, {0x40}, 0x40000000},
    };
    for (const Case& c : cases) {
        ImageData img;
        img.format = c.format;
        img.width = img.height = img.levels = img.faces = 1;
        img.pixels.assign(c.bytes.begin(), c.bytes.end());
        image_to_32bit(img);
        EXPECT_EQ(img.format,
                  uint32_t(image_format_has_alpha(c.format) ? GFX_FMT_A8R8G8B8 : GFX_FMT_X8R8G8B8));
        EXPECT_EQ(texel32(img, 0, 0, 0, 0), c.expect) << c.format;
    }
}

TEST(ImageLoad, DamagedFilesFailWithAReason) {
    std::vector<uint8_t> tga = texfile::tga(4, 4, 32, {0xFFFFFFFF});
    std::vector<uint8_t> bmp = texfile::bmp(4, 4, {0xFFFFFF});
    std::vector<std::vector<uint8_t>> damaged = {
        {},
        std::vector<uint8_t>(tga.begin(), tga.end() - 3),
        std::vector<uint8_t>(bmp.begin(), bmp.end() - 20),
        std::vector<uint8_t>(40, 0xEE),
        texfile::dds(GFX_FMT_DXT1, 8, 8, 1, false, std::vector<uint8_t>(31)),
    };
    for (size_t i = 0; i < damaged.size(); i++) {
        ImageData img;
        std::string error;
        EXPECT_FALSE(image_decode(damaged[i].data(), damaged[i].size(), 0, false, &img, &error)) << i;
        EXPECT_FALSE(error.empty()) << i;
    }
}

// Headers naming images beyond the size limit, or more texels than their file can hold, are
// refused from the header alone: nothing is decoded.
TEST(ImageLoad, SizesAreCheckedBeforeDecoding) {
    EXPECT_EQ(refusal(damaged_fixture("imageload/rle-tga-65535x8191-2gb.tga")), "bad image size");
    EXPECT_EQ(refusal(damaged_fixture("imageload/rle-tga-2816x65423-slow.tga")), "bad image size");

    // A run-length TGA: 64 x 64 of one colour is a few packets; its header made 4096 x 4096.
    std::vector<uint8_t> rle;
    const std::vector<uint8_t> flat(64 * 64 * 3, 77);
    ASSERT_TRUE(stbi_write_tga_to_func(
        [](void* c, void* d, int n) { append(static_cast<std::vector<uint8_t>*>(c), d, n); }, &rle, 64, 64, 3,
        flat.data()));
    ASSERT_EQ(rle[2], 10); // run-length true colour
    EXPECT_EQ(decode(rle).width, 64u);
    std::vector<uint8_t> big = rle;
    big[12] = 0, big[13] = 0x10, big[14] = 0, big[15] = 0x10;
    EXPECT_EQ(refusal(big), "image file is truncated");

    // A JPEG whose frame header claims 16000 x 16000 for a few hundred bytes of data.
    std::vector<uint8_t> jpg;
    ASSERT_TRUE(stbi_write_jpg_to_func(
        [](void* c, void* d, int n) { append(static_cast<std::vector<uint8_t>*>(c), d, n); }, &jpg, 16, 16, 3,
        std::vector<uint8_t>(16 * 16 * 3, 200).data(), 90));
    size_t sof = 2;
    while (sof + 9 < jpg.size() && !(jpg[sof] == 0xFF && jpg[sof + 1] == 0xC0))
        sof++;
    ASSERT_LT(sof + 9, jpg.size());
    jpg[sof + 5] = 16000 >> 8, jpg[sof + 6] = 16000 & 255, jpg[sof + 7] = 16000 >> 8,
              jpg[sof + 8] = 16000 & 255;
    EXPECT_EQ(refusal(jpg), "image file is truncated");
    jpg[sof + 5] = 0x50, jpg[sof + 7] = 0x50; // 20480 x 20480: above the limit
    EXPECT_EQ(refusal(jpg), "bad image size");
}

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_TGA
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include "platform/StbImage.h"

namespace {
// A TGA file of raw texel bytes (file order), run-length coded in packets of up to 5 texels
// that run on across rows, alternately repeated and raw, when asked.
std::vector<uint8_t> raw_tga(uint8_t type, uint8_t bits, uint16_t w, uint16_t h, uint8_t descriptor,
                             const std::vector<uint8_t>& texels) {
    std::vector<uint8_t> f(18, 0);
    f[0] = 3; // an id field, skipped
    f[2] = type;
    f[12] = uint8_t(w), f[13] = uint8_t(w >> 8), f[14] = uint8_t(h), f[15] = uint8_t(h >> 8);
    f[16] = bits;
    f[17] = descriptor;
    f.insert(f.end(), {'i', 'd', '!'});
    const size_t n = bits / 8, count = texels.size() / n;
    if (type < 8) {
        f.insert(f.end(), texels.begin(), texels.end());
        return f;
    }
    for (size_t i = 0, k = 0; i < count; ++k) {
        const size_t run = std::min<size_t>(5, count - i);
        f.push_back(uint8_t((k % 2 ? 0x80 : 0) | (run - 1)));
        f.insert(f.end(), texels.begin() + i * n, texels.begin() + (i + (k % 2 ? 1 : run)) * n);
        i += run;
    }
    return f;
}

// Level 0 as the general decoder gives it, in our byte order.
std::vector<uint8_t> reference_texels(const std::vector<uint8_t>& file) {
    int w = 0, h = 0, comp = 0;
    stbi_uc* t = stbi_load_from_memory(file.data(), int(file.size()), &w, &h, &comp, 0);
    EXPECT_NE(t, nullptr);
    std::vector<uint8_t> out;
    for (int i = 0; t && i < w * h; ++i) {
        const stbi_uc* s = t + i * comp;
        if (comp <= 2)
            out.insert(out.end(), s, s + comp);
        else
            out.insert(out.end(), {s[2], s[1], s[0], uint8_t(comp == 4 ? s[3] : 255)});
    }
    stbi_image_free(t);
    return out;
}
} // namespace

// True-colour and grey TGA files, plain and coded, bottom or top row first, decode to the
// general decoder's texels; the levels built from them are the 2 x 2 averages, edges kept.
// A JPEG's marker segments are checked before the decoder sees them: a code table counting
// more than 256 codes, or a segment running past the end of the file, refuses the file.
TEST(ImageLoad, JpegSegmentsAreCheckedBeforeDecoding) {
    EXPECT_EQ(refusal(damaged_fixture("imageload/jpeg-code-counts-over-256.jpg")), "image file is damaged");
    EXPECT_EQ(refusal(damaged_fixture("imageload/jpeg-fill-bytes-code-counts-over-256.jpg")),
              "image file is damaged");

    std::vector<uint8_t> jpg;
    ASSERT_TRUE(stbi_write_jpg_to_func(
        [](void* c, void* d, int n) { append(static_cast<std::vector<uint8_t>*>(c), d, n); }, &jpg, 16, 16, 3,
        std::vector<uint8_t>(16 * 16 * 3, 90).data(), 90));
    auto marker = [&](uint8_t m) {
        size_t p = 2;
        while (p + 1 < jpg.size() && !(jpg[p] == 0xFF && jpg[p + 1] == m))
            p++;
        return p;
    };
    const size_t dht = marker(0xC4), dqt = marker(0xDB);
    ASSERT_LT(dht + 21, jpg.size());
    ASSERT_LT(dqt + 4, jpg.size());
    EXPECT_EQ(decode(jpg).width, 16u);

    std::vector<uint8_t> counts = jpg;
    counts[dht + 20] = uint8_t(counts[dht + 20] + 250); // the first table's 16-bit codes
    EXPECT_EQ(refusal(counts), "image file is damaged");
    counts.insert(counts.begin(), 5, 0xFF); // fill bytes before the start-of-image marker
    EXPECT_EQ(refusal(counts), "image file is damaged");
    std::vector<uint8_t> filled = jpg;
    filled.insert(filled.begin(), 5, 0xFF);
    EXPECT_EQ(decode(filled).width, 16u);

    std::vector<uint8_t> long_segment = jpg;
    long_segment[dqt + 2] = 0xFF; // a quantisation segment of some 65000 bytes
    EXPECT_EQ(refusal(long_segment), "image file is truncated");

    EXPECT_EQ(refusal(std::vector<uint8_t>(jpg.begin(), jpg.begin() + long(dht) + 10)),
              "image file is truncated");
}

TEST(ImageLoad, TgaKindsDecodeAsTheGeneralDecoderDoes) {
    struct Case {
        uint8_t type, bits, descriptor;
    } cases[] = {{2, 32, 0x08}, {2, 32, 0x28}, {2, 24, 0},     {2, 24, 0x20}, {3, 8, 0},     {3, 8, 0x20},
                 {3, 16, 0},    {10, 32, 0},   {10, 24, 0x20}, {11, 8, 0},    {11, 16, 0x20}};
    const uint16_t w = 7, h = 5;
    for (const Case& c : cases) {
        std::vector<uint8_t> texels(size_t(w) * h * (c.bits / 8));
        for (size_t i = 0; i < texels.size(); ++i)
            texels[i] = uint8_t(i * 37 / 3 + (i % 7 == 0 ? 200 : 0));
        const std::vector<uint8_t> file = raw_tga(c.type, c.bits, w, h, c.descriptor, texels);
        ImageData img = decode(file);
        const std::vector<uint8_t> want = reference_texels(file);
        ASSERT_EQ(img.level_bytes(0), want.size()) << int(c.type) << "/" << int(c.bits);
        EXPECT_EQ(std::memcmp(img.level_data(0, 0), want.data(), want.size()), 0)
            << int(c.type) << "/" << int(c.bits);
        const uint32_t bpp = image_format_bytes(img.format);
        for (uint32_t l = 1; l < img.levels; ++l) {
            const uint32_t sw = img.level_width(l - 1), sh = img.level_height(l - 1);
            const uint8_t* s = img.level_data(0, l - 1);
            for (uint32_t y = 0; y < img.level_height(l); ++y)
                for (uint32_t x = 0; x < img.level_width(l); ++x)
                    for (uint32_t k = 0; k < bpp; ++k) {
                        const uint32_t x1 = std::min(2 * x + 1, sw - 1), y1 = std::min(2 * y + 1, sh - 1);
                        const size_t p = img.level_pitch(l - 1);
                        const uint32_t sum = s[2 * y * p + 2 * x * bpp + k] + s[2 * y * p + x1 * bpp + k] +
                                             s[y1 * p + 2 * x * bpp + k] + s[y1 * p + x1 * bpp + k];
                        ASSERT_EQ(img.level_data(0, l)[(y * img.level_width(l) + x) * bpp + k], (sum + 2) / 4)
                            << int(c.type) << "/" << int(c.bits) << " level " << l;
                    }
        }
    }
    // A coded file cut short reads zeros where its bytes are missing, as the general decoder does.
    std::vector<uint8_t> texels(size_t(w) * h * 4, 0x5A);
    std::vector<uint8_t> cut = raw_tga(10, 32, w, h, 0, texels);
    cut.resize(cut.size() - 9);
    ImageData img = decode(cut, 1);
    const std::vector<uint8_t> want = reference_texels(cut);
    ASSERT_EQ(img.level_bytes(0), want.size());
    EXPECT_EQ(std::memcmp(img.level_data(0, 0), want.data(), want.size()), 0);
}

// The right-to-left bit of the descriptor (0x10): the columns come out mirrored back, rows
// first from the bottom or (0x20) the top, plain or coded, for every depth.
TEST(ImageLoad, TgaColumnsStoredRightToLeftAreTurnedBack) {
    const uint16_t w = 5, h = 3;
    for (const uint8_t type : {2, 3, 10, 11}) {
        const uint8_t bits = type == 2 || type == 10 ? 24 : 8;
        std::vector<uint8_t> texels(size_t(w) * h * (bits / 8));
        for (size_t i = 0; i < texels.size(); ++i)
            texels[i] = uint8_t(i * 29 + 3);
        for (const uint8_t vertical : {0x00, 0x20}) {
            const std::vector<uint8_t> left_first =
                reference_texels(raw_tga(type, bits, w, h, vertical, texels));
            const ImageData img = decode(raw_tga(type, bits, w, h, uint8_t(vertical | 0x10), texels), 1);
            const size_t bpp = left_first.size() / (size_t(w) * h);
            ASSERT_EQ(img.level_bytes(0), left_first.size());
            for (uint32_t y = 0; y < h; ++y)
                for (uint32_t x = 0; x < w; ++x)
                    EXPECT_EQ(std::memcmp(img.level_data(0, 0) + (y * w + x) * bpp,
                                          left_first.data() + (y * w + (w - 1 - x)) * bpp, bpp),
                              0)
                        << int(type) << " " << int(vertical) << " " << x << "," << y;
        }
    }
}

namespace {
// A reference picture of tests/fixtures/realfiles/ref/ (see make_references.py there) in our
// byte order: blue, green, red, alpha.
std::vector<uint8_t> reference_picture(const std::string& name, uint32_t* w, uint32_t* h) {
    const std::vector<uint8_t> png = real_file_fixture("ref/" + name + ".png");
    int x = 0, y = 0, comp = 0;
    stbi_uc* t = stbi_load_from_memory(png.data(), int(png.size()), &x, &y, &comp, 4);
    EXPECT_NE(t, nullptr) << name;
    std::vector<uint8_t> out;
    for (int i = 0; t && i < x * y; ++i)
        out.insert(out.end(), {t[4 * i + 2], t[4 * i + 1], t[4 * i], t[4 * i + 3]});
    stbi_image_free(t);
    *w = uint32_t(x), *h = uint32_t(y);
    return out;
}
} // namespace

// BMP and TGA files of other programs: top-down rows, RLE8 and RLE4 coding, an OS/2 header
// with its short palette, indices past the palette (entry 0), columns right to left. Each
// decodes to the reference picture, texel for texel, on every run.
TEST(ImageLoad, FilesOfOtherProgramsGiveTheirPictures) {
    const char* const names[] = {"bmp-topdown-refused__pal8topdown.bmp",
                                 "bmp-rle8-refused__alexlogo.bmp",
                                 "bmp-rle4-refused__pal4rle.bmp",
                                 "bmp-uninitialised-texels__pal8os2sp.bmp",
                                 "bmp-uninitialised-texels__pal8badindex.bmp",
                                 "tga-right-origin-mirrored__rgb32rle_bottom_right.tga"};
    for (const std::string name : names) {
        SCOPED_TRACE(name);
        const bool tga = name.ends_with(".tga");
        uint32_t w = 0, h = 0;
        const std::vector<uint8_t> want = reference_picture(name.substr(0, name.size() - 4), &w, &h);
        const std::vector<uint8_t> file = real_file_fixture(name);
        ASSERT_FALSE(file.empty());
        for (int run = 0; run < 2; run++) {
            ImageData img = decode(file, 1);
            ASSERT_EQ(img.width, w);
            ASSERT_EQ(img.height, h);
            EXPECT_EQ(img.format, uint32_t(tga ? GFX_FMT_A8R8G8B8 : GFX_FMT_X8R8G8B8));
            ASSERT_EQ(img.level_bytes(0), want.size());
            size_t differ = 0, first = 0;
            for (size_t i = 0; i < want.size(); i++)
                if (img.pixels[i] != want[i] && !differ++) first = i;
            EXPECT_EQ(differ, 0u) << "first at texel " << first / 4 << " (" << first / 4 % w << ", "
                                  << first / 4 / w << ")";
        }
    }
}
