// Palettized and one-bit bitmaps on padded surfaces of 2, 3 and 4 bytes: keyed draws leave
// index 255 out, mirrored draws mirror, part draws stay in place.
#include "ui/PixelOps.h"

#include "ui/PixelSurface.h"

#include <gtest/gtest.h>

namespace {
class IndexedBitmap : public ::testing::TestWithParam<int32_t> {
protected:
    int32_t bytes = GetParam();
    TestPalette pal;
    // 4 x 3 with index 255 in the middle of the first row.
    std::vector<uint8_t> bmp = record(4, 3, {1, 255, 255, 4, 5, 6, 7, 8, 9, 10, 255, 12});
    void SetUp() override { PixelOps::set_format(format_of_depth(bytes)); }
    uint8_t index(int32_t i, int32_t j) const { return bmp[4 + j * 4 + i]; }

    // What a draw of the part should leave: surface column x + c takes bitmap column c, or
    // W - 1 - c when mirrored.
    void draw_by_hand(PixelSurface& s, int32_t x, int32_t y, int32_t sx1, int32_t sy1, int32_t sx2,
                      int32_t sy2, bool keyed, bool mirrored) const {
        for (int32_t j = sy1; j <= sy2; ++j)
            for (int32_t c = sx1; c <= sx2; ++c) {
                const uint8_t k = index(mirrored ? 3 - c : c, j);
                if (!(keyed && k == 255)) s.set(x + c, y + j, pal.entry(bytes, k));
            }
    }
};
} // namespace

INSTANTIATE_TEST_SUITE_P(Depths, IndexedBitmap, ::testing::Values(2, 3, 4));

TEST_P(IndexedBitmap, WholeAndPartDrawsInEveryForm) {
    for (int form = 0; form < 8; ++form) {
        const bool keyed = form & 1, mirrored = form & 2, part = form & 4;
        PixelSurface s(7, 5, bytes);
        s.pattern();
        PixelSurface expected = s;
        const void* p = pal.of(bytes);
        if (part) {
            (keyed ? (mirrored ? PixelOps::put_indexed_keyed_part_mirrored : PixelOps::put_indexed_keyed_part)
                   : (mirrored ? PixelOps::put_indexed_part_mirrored : PixelOps::put_indexed_part))(
                bytes, s.base(), s.pitch, 2, 1, bmp.data(), 1, 0, 2, 1, p);
            draw_by_hand(expected, 2, 1, 1, 0, 2, 1, keyed, mirrored);
        } else {
            (keyed ? (mirrored ? PixelOps::put_indexed_keyed_mirrored : PixelOps::put_indexed_keyed)
                   : (mirrored ? PixelOps::put_indexed_mirrored : PixelOps::put_indexed))(
                bytes, s.base(), s.pitch, 2, 1, bmp.data(), p);
            draw_by_hand(expected, 2, 1, 0, 0, 3, 2, keyed, mirrored);
        }
        EXPECT_EQ(s.mem, expected.mem) << "keyed " << keyed << " mirrored " << mirrored << " part " << part;
    }
}

TEST_P(IndexedBitmap, MirroredPartsAndEmptyDraws) {
    const void* p = pal.of(bytes);
    PixelSurface a(6, 4, bytes), b(6, 4, bytes);
    PixelOps::put_indexed_mirrored(bytes, a.base(), a.pitch, 1, 1, bmp.data(), p);
    PixelOps::put_indexed_part_mirrored(bytes, b.base(), b.pitch, 1, 1, bmp.data(), 0, 0, 3, 2, p);
    EXPECT_EQ(a.mem, b.mem);

    // One column: surface column x, bitmap column W - 1.
    PixelSurface s(6, 4, bytes);
    PixelSurface expected = s;
    PixelOps::put_indexed_part_mirrored(bytes, s.base(), s.pitch, 1, 0, bmp.data(), 0, 0, 0, 2, p);
    for (int32_t j = 0; j < 3; ++j)
        expected.set(1, j, pal.entry(bytes, index(3, j)));
    EXPECT_EQ(s.mem, expected.mem);

    // All 255: nothing keyed, palette[255] opaque. Empty bitmaps and parts draw nothing.
    const std::vector<uint8_t> keys = record(2, 2, {255, 255, 255, 255});
    PixelOps::put_indexed_keyed(bytes, s.base(), s.pitch, 3, 1, keys.data(), p);
    const std::vector<uint8_t> empty = record(0, 3, {});
    PixelOps::put_indexed(bytes, s.base(), s.pitch, 0, 0, empty.data(), p);
    PixelOps::put_indexed_mirrored(bytes, s.base(), s.pitch, 0, 0, empty.data(), p);
    PixelOps::put_indexed_part(bytes, s.base(), s.pitch, 0, 0, bmp.data(), 2, 0, 1, 2, p);
    EXPECT_EQ(s.mem, expected.mem);
    PixelOps::put_indexed(bytes, s.base(), s.pitch, 3, 1, keys.data(), p);
    for (int32_t j = 1; j <= 2; ++j)
        for (int32_t i = 3; i <= 4; ++i)
            expected.set(i, j, pal.entry(bytes, 255));
    EXPECT_EQ(s.mem, expected.mem);
}

TEST_P(IndexedBitmap, OneBitBitmapsRunAcrossRows) {
    // 3 x 3: bits 0-8; the second row is bits 3-5 of the first byte, the last pixel bit 0
    // of the second byte.
    const std::vector<uint8_t> mono = record(3, 3, {0b10101001, 0b00000001});
    const uint32_t fg = 0x11223344 & (bytes == 4 ? ~0u : bytes == 3 ? 0xFFFFFFu : 0xFFFFu);
    const uint32_t bg = 0x55667788 & (bytes == 4 ? ~0u : bytes == 3 ? 0xFFFFFFu : 0xFFFFu);
    const bool on[9] = {1, 0, 0, 1, 0, 1, 0, 1, 1};
    PixelSurface s(5, 4, bytes), t(5, 4, bytes);
    PixelSurface expected_s = s, expected_t = t;
    PixelOps::put_mono(bytes, s.base(), s.pitch, 1, 1, mono.data(), fg, bg);
    PixelOps::put_mono_stencil(bytes, t.base(), t.pitch, 1, 1, mono.data(), fg);
    for (int32_t k = 0; k < 9; ++k) {
        expected_s.set(1 + k % 3, 1 + k / 3, on[k] ? fg : bg);
        if (on[k]) expected_t.set(1 + k % 3, 1 + k / 3, fg);
    }
    EXPECT_EQ(s.mem, expected_s.mem);
    EXPECT_EQ(t.mem, expected_t.mem);
}
