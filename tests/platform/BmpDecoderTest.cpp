// BMP variants decoded by our own decoder: every header, depth and coding other programs write,
// pixels checked one by one; and the variants left out, refused by name.
#include "platform/BmpDecoder.h"

#include "platform/ImageLoad.h"

#include <gtest/gtest.h>

namespace {
void put(std::vector<uint8_t>& b, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; i++)
        b.push_back(uint8_t(v >> (8 * i)));
}

struct Bmp {
    uint32_t header = 40; // 12: OS/2 core; 16 to 64: OS/2; 40, 56, 108, 124: Windows
    int32_t width = 4, height = 2;
    uint32_t bits = 8, compression = 0, colours_used = 0;
    std::vector<uint32_t> extra;   // words behind the header (bit-field masks)
    std::vector<uint32_t> palette; // 0xRRGGBB
    std::vector<uint8_t> pixels;

    std::vector<uint8_t> file() const {
        const uint32_t entry = header == 12 ? 3 : 4;
        const uint32_t offset = 14 + header + 4 * uint32_t(extra.size()) + entry * uint32_t(palette.size());
        std::vector<uint8_t> b = {'B', 'M'};
        put(b, offset + uint32_t(pixels.size()), 4);
        put(b, 0, 4);
        put(b, offset, 4);
        put(b, header, 4);
        if (header == 12) {
            put(b, uint32_t(width), 2), put(b, uint32_t(height), 2), put(b, 1, 2), put(b, bits, 2);
        } else {
            put(b, uint32_t(width), 4), put(b, uint32_t(height), 4), put(b, 1, 2), put(b, bits, 2);
            if (header >= 20) put(b, compression, 4);
            if (header >= 36) put(b, 0, 4), put(b, 0, 4), put(b, 0, 4), put(b, colours_used, 4);
            b.resize(14 + header, 0);
        }
        for (uint32_t w : extra)
            put(b, w, 4);
        for (uint32_t c : palette)
            put(b, c, int(entry));
        b.insert(b.end(), pixels.begin(), pixels.end());
        return b;
    }
};

// Level 0 as 0xAARRGGBB texels, top row first; empty when refused (`error` says why).
std::vector<uint32_t> texels(const std::vector<uint8_t>& file, std::string* error = nullptr) {
    ImageData img;
    std::string why;
    if (!image_decode(file.data(), file.size(), 1, false, &img, &why)) {
        if (error) *error = why;
        return {};
    }
    std::vector<uint32_t> out(size_t(img.width) * img.height);
    std::memcpy(out.data(), img.pixels.data(), out.size() * 4);
    return out;
}

const std::vector<uint32_t> PALETTE = {0x000010, 0x0000FF, 0x00FF00, 0xFF0000};
constexpr uint32_t P0 = 0xFF000010, P1 = 0xFF0000FF, P2 = 0xFF00FF00, P3 = 0xFFFF0000;
} // namespace

// Indexed pictures of every depth and header: rows bottom first unless the height is negative,
// each padded to four bytes; an index past the palette takes entry 0.
TEST(BmpDecoder, IndexedPicturesOfEveryHeaderAndDepth) {
    struct Case {
        uint32_t header, bits;
        int32_t height;
        std::vector<uint8_t> pixels; // the file's rows
        std::vector<uint32_t> palette;
    } cases[] = {
        {40, 8, 2, {0, 1, 2, 3, 3, 2, 1, 0}, PALETTE},
        {40, 8, -2, {3, 2, 1, 0, 0, 1, 2, 3}, PALETTE},
        {12, 8, 2, {0, 1, 2, 3, 3, 2, 1, 0}, PALETTE},
        {64, 8, 2, {0, 1, 2, 3, 3, 2, 1, 0}, PALETTE},
        {16, 8, 2, {0, 1, 2, 3, 3, 2, 1, 0}, PALETTE},
        {124, 8, 2, {0, 1, 2, 3, 3, 2, 1, 0}, PALETTE},
        {40, 4, 2, {0x01, 0x23, 0, 0, 0x32, 0x10, 0, 0}, PALETTE},
        {40, 2, 2, {0x1B, 0, 0, 0, 0xE4, 0, 0, 0}, PALETTE},
        {40, 1, 2, {0x60, 0, 0, 0, 0x90, 0, 0, 0}, {0x000010, 0x0000FF}},
        {40, 8, 2, {0, 1, 9, 200, 3, 2, 1, 0}, {0x000010, 0x0000FF, 0x00FF00}},
    };
    const std::vector<uint32_t> want = {P3, P2, P1, P0, P0, P1, P2, P3};
    const std::vector<uint32_t> two = {P1, P0, P0, P1, P0, P1, P1, P0};
    const std::vector<uint32_t> past = {P0, P2, P1, P0, P0, P1, P0, P0};
    for (size_t i = 0; i < std::size(cases); i++) {
        const Case& c = cases[i];
        Bmp bmp;
        bmp.header = c.header, bmp.bits = c.bits, bmp.height = c.height, bmp.palette = c.palette;
        bmp.pixels = c.pixels;
        const std::vector<uint32_t> got = texels(bmp.file());
        if (c.palette.size() == 2)
            EXPECT_EQ(got, two) << i;
        else if (c.palette.size() == 3)
            EXPECT_EQ(got, past) << i;
        else
            EXPECT_EQ(got, want) << i;
    }
}

// 16, 24 and 32 bits: the default layouts, bit fields behind a 40-byte header or inside a
// larger one, and a palette that some writers put before true-colour pixels.
TEST(BmpDecoder, TrueColourLayouts) {
    struct Case {
        uint32_t header, bits, compression;
        std::vector<uint32_t> extra;
        std::vector<uint8_t> pixel; // one pixel, repeated over a 4 x 2 picture
        uint32_t want;
        bool alpha;
    } cases[] = {
        {40, 24, 0, {}, {0x10, 0x20, 0x30}, 0xFF302010, false},
        {40, 16, 0, {}, {0xFF, 0x7F}, 0xFFFFFFFF, false},
        {40, 16, 0, {}, {0x10, 0x42}, 0xFF848484, false},
        {40, 16, 3, {0xF800, 0x07E0, 0x001F}, {0x1F, 0xF8}, 0xFFFF00FF, false},
        {40, 32, 0, {}, {0x10, 0x20, 0x30, 0x80}, 0x80302010, true},
        {40, 32, 0, {}, {0x10, 0x20, 0x30, 0x00}, 0xFF302010, true},
        {40, 32, 3, {0xFF, 0xFF00, 0xFF0000}, {0x10, 0x20, 0x30, 0x80}, 0xFF102030, false},
        {40, 32, 6, {0xFF000000, 0xFF0000, 0xFF00, 0xFF}, {0x40, 0x10, 0x20, 0x30}, 0x40302010, true},
        {108, 32, 0, {}, {0x10, 0x20, 0x30, 0x80}, 0x80302010, true},
    };
    for (size_t i = 0; i < std::size(cases); i++) {
        const Case& c = cases[i];
        for (bool with_palette : {false, true}) {
            Bmp bmp;
            bmp.header = c.header, bmp.bits = c.bits, bmp.compression = c.compression, bmp.extra = c.extra;
            if (with_palette) bmp.palette = PALETTE;
            const size_t row = (4 * c.pixel.size() + 3) & ~size_t(3);
            for (int y = 0; y < 2; y++) {
                for (int x = 0; x < 4; x++)
                    bmp.pixels.insert(bmp.pixels.end(), c.pixel.begin(), c.pixel.end());
                bmp.pixels.resize(row * (y + 1), 0);
            }
            const std::vector<uint8_t> file = bmp.file();
            EXPECT_EQ(texels(file), std::vector<uint32_t>(8, c.want)) << i << " " << with_palette;
            BmpDecoder d;
            ASSERT_TRUE(d.read_header(file.data(), file.size())) << d.error();
            EXPECT_EQ(d.alpha, c.alpha) << i;
        }
    }
}

// Run-length codes: runs (RLE4 alternating two indices), row ends, deltas and literal runs
// padded to a word. A run past the row's end, a delta past the picture and an index past the
// palette paint nothing outside it; pixels no code reaches take entry 0; codes cut off by the
// end of the file end the picture.
TEST(BmpDecoder, RunLengthCodesStayInsideThePicture) {
    const uint32_t Q = P0;
    struct Case {
        uint32_t compression;
        std::vector<uint8_t> codes;
        std::vector<uint32_t> want; // 4 x 3, top row first
    } cases[] = {
        {1,
         {2, 1, 2, 2, 0, 0, 0, 3, 3, 2, 1, 0, 0, 0, 4, 3, 0, 1},
         {P3, P3, P3, P3, P3, P2, P1, Q, P1, P1, P2, P2}},
        {1, {9, 1, 0, 0, 1, 2, 0, 1}, {Q, Q, Q, Q, P2, Q, Q, Q, P1, P1, P1, P1}},
        {1, {0, 2, 1, 1, 1, 3, 0, 2, 9, 9, 2, 2, 0, 1}, {Q, Q, Q, Q, Q, P3, Q, Q, Q, Q, Q, Q}},
        {1, {1, 2, 1, 7, 0, 1}, {Q, Q, Q, Q, Q, Q, Q, Q, P2, Q, Q, Q}},
        {2, {4, 0x12, 0, 0, 0, 3, 0x32, 0x10, 0, 1}, {Q, Q, Q, Q, P3, P2, P1, Q, P1, P2, P1, P2}},
        {2, {0, 5, 0x12, 0x31, 0x20, 0, 0, 1}, {Q, Q, Q, Q, Q, Q, Q, Q, P1, P2, P3, P1}},
        {1, {0, 4, 1, 2}, {Q, Q, Q, Q, Q, Q, Q, Q, Q, Q, Q, Q}},
        {1, {3, 2, 0, 0, 0, 2}, {Q, Q, Q, Q, Q, Q, Q, Q, P2, P2, P2, Q}},
    };
    for (size_t i = 0; i < std::size(cases); i++) {
        const Case& c = cases[i];
        Bmp bmp;
        bmp.height = 3, bmp.compression = c.compression, bmp.bits = c.compression == 2 ? 4 : 8;
        bmp.palette = PALETTE, bmp.pixels = c.codes;
        std::string error;
        EXPECT_EQ(texels(bmp.file(), &error), c.want) << i << " " << error;
    }
}

// Variants this decoder leaves out, and damage, are refused with a reason naming them.
TEST(BmpDecoder, VariantsLeftOutAreRefusedByName) {
    struct Case {
        uint32_t header, bits, compression;
        int32_t width, height;
        std::vector<uint32_t> palette;
        size_t pixel_bytes;
        const char* reason;
    } cases[] = {
        {40, 24, 4, 4, 2, {}, 32, "JPEG-compressed BMP"},
        {40, 24, 5, 4, 2, {}, 32, "PNG-compressed BMP"},
        {64, 1, 3, 4, 2, PALETTE, 32, "Huffman-coded OS/2 BMP"},
        {64, 24, 4, 4, 2, {}, 32, "RLE24-coded OS/2 BMP"},
        {40, 24, 11, 4, 2, {}, 32, "BMP compression 11"},
        {40, 64, 0, 4, 2, {}, 64, "BMP of 64 bits a pixel"},
        {40, 24, 3, 4, 2, {}, 32, "bit-field BMP of 24 bits a pixel"},
        {40, 4, 1, 4, 2, PALETTE, 32, "RLE8 BMP of 4 bits a pixel"},
        {40, 8, 2, 4, 2, PALETTE, 32, "RLE4 BMP of 8 bits a pixel"},
        {200, 24, 0, 4, 2, {}, 32, "BMP header of 200 bytes"},
        {40, 8, 0, 4, 2, {}, 8, "BMP without a palette"},
        {40, 24, 0, 4, 0, {}, 32, "bad image size"},
        {40, 24, 0, 16385, 1, {}, 49156, "bad image size"},
        {40, 24, 0, 4, 2, {}, 23, "image file is truncated"},
        {40, 8, 1, 16384, 16384, PALETTE, 200, "image file is truncated"},
    };
    for (const Case& c : cases) {
        Bmp bmp;
        bmp.header = c.header, bmp.bits = c.bits, bmp.compression = c.compression;
        bmp.width = c.width, bmp.height = c.height, bmp.palette = c.palette;
        bmp.pixels.assign(c.pixel_bytes, 1);
        std::string error;
        EXPECT_TRUE(texels(bmp.file(), &error).empty()) << c.reason;
        EXPECT_EQ(error, c.reason);
    }
}
