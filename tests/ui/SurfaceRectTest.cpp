// Rectangles, lines and native bitmaps on padded in-memory surfaces of 2, 3 and 4 bytes.
#include "ui/PixelOps.h"

#include "ui/PixelSurface.h"

#include <gtest/gtest.h>

#include <utility>

namespace {
// Every test in this suite runs three times, with 2, 3 and 4 bytes a pixel. The pixel format is
// state that PixelOps shares between calls, so SetUp sets it again before each test to match the
// surfaces built from `bytes`.
class SurfaceRect : public ::testing::TestWithParam<int32_t> {
protected:
    int32_t bytes = GetParam();
    void SetUp() override { PixelOps::set_format(format_of_depth(bytes)); }
    // Cuts a 32-bit test colour to what one pixel can hold, so that 0xCAFEBABE becomes 0xBABE at 2
    // bytes and 0xFEBABE at 3.
    uint32_t full() const { return bytes == 2 ? 0xFFFF : bytes == 3 ? 0xFFFFFF : 0xFFFFFFFF; }
};
} // namespace

INSTANTIATE_TEST_SUITE_P(Depths, SurfaceRect, ::testing::Values(2, 3, 4));

TEST_P(SurfaceRect, FillsLeaveTheirNeighbours) {
    PixelSurface s(9, 5, bytes);
    s.pattern();
    PixelSurface expected = s;
    const uint32_t colour = 0xCAFEBABE & full();
    // Corners are inclusive: {5, 0, 5, 4} is one full column and {0, 4, 8, 4} the whole last row.
    // The last two have x2 < x1 and y2 < y1. The loops below then run zero times, so the fill must
    // write nothing.
    const int32_t rects[][4] = {{1, 1, 3, 3}, {5, 0, 5, 4}, {0, 4, 8, 4},
                                {4, 2, 8, 2}, {6, 3, 5, 3}, {2, 2, 2, 1}};
    for (const auto& r : rects) {
        PixelOps::fill_rect(s.base(), s.pitch, r[0], r[1], r[2], r[3], colour);
        for (int32_t y = r[1]; y <= r[3]; ++y)
            for (int32_t x = r[0]; x <= r[2]; ++x)
                expected.set(x, y, colour);
    }
    // Compares the whole memory, padding included, so a write past the end of a row shows up as
    // well as a wrong pixel.
    EXPECT_EQ(s.mem, expected.mem);
}

TEST_P(SurfaceRect, FadesTowardsAColour) {
    PixelSurface s(6, 3, bytes);
    s.pattern(7);
    PixelSurface expected = s;
    const uint32_t colour = 0x40A0C0E0 & full();
    const bool wide = bytes > 2;
    // The surface is not reset between shifts: each fade works on the result of the one before,
    // and `expected` follows. The rectangle starts on row n % 2, so shifts 1 and 3 cover rows 1
    // and 2, the others rows 0 and 1.
    for (int32_t n : {0, 1, 3, 8}) {
        const uint32_t m = wide ? PixelOps::get_mask32(n) : PixelOps::get_mask16(n);
        PixelOps::fade_rect(s.base(), s.pitch, 1, n % 2, 4, 1 + n % 2, n, colour);
        for (int32_t y = n % 2; y <= 1 + n % 2; ++y)
            for (int32_t x = 1; x <= 4; ++x)
                expected.set(x, y, ((expected.get(x, y) >> n) & m) + (colour - ((colour >> n) & m)));
        EXPECT_EQ(s.mem, expected.mem) << "n " << n;
    }
    // Everything from the colour at the largest shift, and a channel never overflows.
    PixelOps::fade_rect(s.base(), s.pitch, 0, 0, 0, 0, 8, colour);
    EXPECT_EQ(s.get(0, 0), bytes == 4 ? colour : colour & (bytes == 3 ? 0xFFFFFF : 0xFFFF));
}

TEST(SurfaceRectCases, FadeAndFillExamples) {
    PixelOps::set_format(3);
    PixelSurface s(4, 1, 2);
    s.set(0, 0, 0xFFFF);
    PixelOps::fade_rect(s.base(), s.pitch, 0, 0, 0, 0, 1, 0x0000);
    // 0xFFFF >> 1 is 0x7FFF. Bits 10 and 4 came from the neighbouring channels, and clearing them
    // (0x0410) leaves 0x7BEF. Black adds nothing.
    EXPECT_EQ(s.get(0, 0), 0x7BEFu);
    s.set(1, 0, 0x1234);
    PixelOps::fade_rect(s.base(), s.pitch, 1, 0, 1, 0, 42, 0xF81F); // clamped to 8: the colour
    EXPECT_EQ(s.get(1, 0), 0xF81Fu);

    // A 3-byte fill of width 5 writes exactly 15 bytes of its row.
    PixelOps::set_format(5);
    // The surface starts as zeros and none of the colour's three bytes is zero, so counting the
    // non-zero bytes of the whole memory counts the bytes written.
    PixelSurface t(7, 2, 3, 0x00);
    PixelOps::fill_rect(t.base(), t.pitch, 1, 1, 5, 1, 0x00ABCDEF);
    int written = 0;
    for (uint8_t b : t.mem)
        written += b != 0;
    EXPECT_EQ(written, 15);
    EXPECT_EQ(t.at(1, 1)[0], 0xEF);
    // Pixel 6 is the first one right of the rectangle. It would change if the last pixel were
    // stored as a 4-byte word.
    EXPECT_EQ(t.at(6, 1)[0], 0x00);
}

TEST_P(SurfaceRect, LinesPlotTheirPointsInsideTheSurface) {
    const uint32_t c = 0x5A6B7C8D & full();
    const struct {
        int32_t x1, y1, x2, y2;
        std::vector<std::pair<int32_t, int32_t>> points;
    } lines[] = {
        {0, 0, 4, 1, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 1}}}, // the minor step comes late
        {0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
        {2, 2, 2, 2, {{2, 2}}},
        {4, 3, 4, 0, {{4, 3}, {4, 2}, {4, 1}, {4, 0}}},
        {-2, 1, 2, 1, {{0, 1}, {1, 1}, {2, 1}}}, // leaves the surface on the left
        {3, 2, 7, 4, {{3, 2}, {4, 2}, {5, 3}}},  // and on the right and bottom
    };
    // A fresh surface for each line keeps one line's points from hiding an error in the next. The
    // end points may lie outside. With a width of 6 and a height of 4, the last line loses its
    // points at x = 6 and 7 and keeps three.
    for (const auto& l : lines) {
        PixelSurface s(6, 4, bytes);
        PixelSurface expected = s;
        PixelOps::draw_line(s.base(), s.pitch, s.width, s.height, l.x1, l.y1, l.x2, l.y2, c);
        for (const auto& [x, y] : l.points)
            expected.set(x, y, c);
        EXPECT_EQ(s.mem, expected.mem) << l.x1 << "," << l.y1 << " to " << l.x2 << "," << l.y2;
    }
}

TEST_P(SurfaceRect, GrabAndPutNativeBitmaps) {
    PixelSurface s(8, 6, bytes);
    s.pattern(3);
    const PixelSurface before = s;
    // A native bitmap is a 4-byte header, with the width at byte 0 and the height at byte 2,
    // followed by the pixels without row padding. Columns 2 to 6 and rows 1 to 3 make 5 x 3
    // pixels.
    std::vector<uint8_t> grabbed(4 + 5 * 3 * bytes);
    PixelOps::grab_rect(bytes, s.base(), s.pitch, 2, 1, 6, 3, grabbed.data());
    EXPECT_EQ(grabbed[0], 5);
    EXPECT_EQ(grabbed[2], 3);
    PixelOps::put_native(bytes, s.base(), s.pitch, 2, 1, grabbed.data());
    EXPECT_EQ(s.mem, before.mem);

    // Elsewhere, whole and in part (in place within the bitmap).
    PixelSurface expected = s;
    PixelOps::put_native(bytes, s.base(), s.pitch, 0, 3, grabbed.data());
    // The part keeps its place within the bitmap: columns 1 to 3 and rows 1 to 2, put at (3, 0),
    // land on x 4 to 6 and y 1 to 2, not at (3, 0) itself. That area does not meet the whole copy
    // in rows 3 to 5.
    PixelOps::put_native_part(bytes, s.base(), s.pitch, 3, 0, grabbed.data(), 1, 1, 3, 2);
    for (int32_t j = 0; j < 3; ++j)
        for (int32_t i = 0; i < 5; ++i)
            expected.set(i, 3 + j, before.get(2 + i, 1 + j));
    for (int32_t j = 1; j <= 2; ++j)
        for (int32_t i = 1; i <= 3; ++i)
            expected.set(3 + i, j, before.get(2 + i, 1 + j));
    EXPECT_EQ(s.mem, expected.mem);

    // An inverted rectangle grabs an empty bitmap, which puts nothing.
    PixelOps::grab_rect(bytes, s.base(), s.pitch, 3, 3, 2, 3, grabbed.data());
    // The height is zero as well, although rows 3 to 3 alone would count as one.
    EXPECT_EQ(grabbed[0] | grabbed[1] | grabbed[2] | grabbed[3], 0);
    PixelOps::put_native(bytes, s.base(), s.pitch, 0, 0, grabbed.data());
    EXPECT_EQ(s.mem, expected.mem);
}

TEST_P(SurfaceRect, CopiesAndMaskedCopies) {
    PixelSurface src(6, 4, bytes), dest(6, 4, bytes, 0x3C);
    src.pattern(11);
    PixelSurface expected = dest;
    PixelOps::copy_rect(bytes, dest.base(), dest.pitch, src.base(), src.pitch, 1, 1, 3, 2);
    for (int32_t y = 1; y <= 2; ++y)
        for (int32_t x = 1; x <= 3; ++x)
            expected.set(x, y, src.get(x, y));
    EXPECT_EQ(dest.mem, expected.mem);

    // 255 copies the source, any other index paints its palette entry.
    const TestPalette pal;
    const std::vector<uint8_t> mask = record(3, 2, {255, 9, 255, 0, 255, 255});
    PixelOps::copy_rect_masked(bytes, dest.base(), dest.pitch, src.base(), src.pitch, 2, 2, mask.data(),
                               pal.of(bytes));
    for (int32_t j = 0; j < 2; ++j)
        for (int32_t i = 0; i < 3; ++i) {
            // The mask has the same 4-byte header, then one index per pixel. Source pixels are
            // taken at the destination's coordinates, not relative to the mask, and index 0 paints
            // its entry like the others instead of being transparent.
            const uint8_t m = mask[4 + j * 3 + i];
            expected.set(2 + i, 2 + j, m == 255 ? src.get(2 + i, 2 + j) : pal.entry(bytes, m));
        }
    EXPECT_EQ(dest.mem, expected.mem);
}

TEST(SurfaceRectCases, MovesOverlappingRectangles) {
    // Every direction of a small move, 2 and 4 bytes, odd widths included.
    const int32_t moves[][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {2, 1}, {-1, 2}, {1, -1}, {0, 0}};
    for (int32_t bytes : {2, 4}) {
        PixelOps::set_format(format_of_depth(bytes));
        for (const auto& m : moves) {
            PixelSurface s(8, 7, bytes);
            s.pattern(5);
            PixelSurface expected = s;
            // Source and destination overlap, so the expected pixels come from this untouched
            // copy. Moving right by 1 in plain left-to-right order would smear column 2 over the
            // rest.
            const PixelSurface before = s;
            PixelOps::move_rect(bytes, s.base(), s.pitch, 2, 2, 4, 4, 2 + m[0], 2 + m[1]);
            for (int32_t y = 2; y <= 4; ++y)
                for (int32_t x = 2; x <= 4; ++x)
                    expected.set(x + m[0], y + m[1], before.get(x, y));
            EXPECT_EQ(s.mem, expected.mem) << bytes << " bytes by " << m[0] << "," << m[1];
        }
    }
    // There is no 3-byte member.
    PixelSurface t(4, 2, 3);
    t.pattern();
    const PixelSurface before = t;
    PixelOps::move_rect(3, t.base(), t.pitch, 0, 0, 1, 0, 1, 1);
    EXPECT_EQ(t.mem, before.mem);
}

TEST(SurfaceRectCases, KeyedNativeBitmapsLeaveZeroOut) {
    PixelOps::set_format(3);
    PixelSurface s(5, 3, 2);
    s.pattern();
    PixelSurface expected = s;
    // Pixels are stored low byte first: the rows read 0, 0x1234, 0x0001 and 0x8000, 0, 0xFFFF. A
    // pixel is left out when the whole 16-bit value is zero, so 0x0001 and 0x8000, with one zero
    // byte each, are still drawn.
    const std::vector<uint8_t> bmp = record(3, 2,
                                            {0x00, 0x00, 0x34, 0x12, 0x01, 0x00, //
                                             0x00, 0x80, 0x00, 0x00, 0xFF, 0xFF});
    PixelOps::put_native_keyed(s.base(), s.pitch, 1, 1, bmp.data());
    expected.set(2, 1, 0x1234);
    expected.set(3, 1, 0x0001);
    expected.set(1, 2, 0x8000);
    expected.set(3, 2, 0xFFFF);
    EXPECT_EQ(s.mem, expected.mem);
    // Takes columns 1 to 2 and rows 0 to 1 of the bitmap. They land on the same coordinates here
    // because the origin is (0, 0), and 0xFFFF replaces the 0x1234 that the first put left at (2,
    // 1).
    PixelOps::put_native_keyed_part(s.base(), s.pitch, 0, 0, bmp.data(), 1, 0, 2, 1);
    expected.set(1, 0, 0x1234);
    expected.set(2, 0, 0x0001);
    expected.set(2, 1, 0xFFFF); // (1, 1) is zero: left
    EXPECT_EQ(s.mem, expected.mem);
}
