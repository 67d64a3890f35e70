// Isometric tiles drawn as diamonds, clipped and whole, and shaded bitmaps.
#include "ui/PixelOps.h"

#include "ui/PixelSurface.h"

#include <gtest/gtest.h>

#include <random>

namespace {
// Checks isometric tile draws and shaded bitmap draws by repeating each one pixel by pixel on a
// copy of the surface and comparing all bytes, padding included. Tiles are filled with palette
// indices counting up from 10, so a misplaced pixel shows as a wrong colour. The placement test
// ties the whole draw to hand-set coordinates, and the clipping test then uses that whole draw as
// its reference. For shading, fixed cases pin the arithmetic before pseudo-random data takes it
// through whole, part and mirrored draws. The pixel format is global state and must be set before
// drawing.
std::vector<uint8_t> tile_of(int32_t w, int32_t h) {
    std::vector<uint8_t> data(size_t(w) * h);
    for (size_t k = 0; k < data.size(); ++k)
        data[k] = uint8_t(10 + k);
    return record(w, h, data);
}

// The parameter is the bytes per pixel. SetUp selects the matching format for each test, because
// the format set by an earlier test stays current.
class IsoTile : public ::testing::TestWithParam<int32_t> {
protected:
    int32_t bytes = GetParam();
    TestPalette pal;
    void SetUp() override { PixelOps::set_format(format_of_depth(bytes)); }
};
} // namespace

INSTANTIATE_TEST_SUITE_P(Depths, IsoTile, ::testing::Values(2, 3, 4));

TEST_P(IsoTile, DiamondPlacement) {
    const std::vector<uint8_t> tile = tile_of(4, 4);
    PixelSurface s(9, 6, bytes);
    PixelSurface expected = s;
    PixelOps::put_tile_iso(bytes, s.base(), s.pitch, 1, 1, tile.data(), pal.of(bytes));
    // Rows 0 and 1 start at column 2 (surface rows 0 and 1), rows 2 and 3 at column 0
    // (surface rows 1 and 2); pixel i one column right, one row down per pair.
    const int32_t start[4][2] = {{2, 0}, {2, 1}, {0, 1}, {0, 2}};
    // Row 2, pixel 3 lands at (1 + 0 + 3, 1 + 1 + 3 / 2) = (4, 3). No two of the 16 pixels share a
    // position, so the order of the loops does not matter.
    for (int32_t r = 0; r < 4; ++r)
        for (int32_t i = 0; i < 4; ++i)
            expected.set(1 + start[r][0] + i, 1 + start[r][1] + i / 2, pal.entry(bytes, tile[4 + r * 4 + i]));
    EXPECT_EQ(s.mem, expected.mem);
    EXPECT_EQ(s.get(1 + 5, 1 + 1), pal.entry(bytes, tile[4 + 3])); // tile (3, 0) at (5, 1)

    // Odd sizes are for the clipped form only.
    const PixelSurface before = s;
    PixelOps::put_tile_iso(bytes, s.base(), s.pitch, 0, 0, tile_of(4, 3).data(), pal.of(bytes));
    PixelOps::put_tile_iso(bytes, s.base(), s.pitch, 0, 0, tile_of(3, 4).data(), pal.of(bytes));
    EXPECT_EQ(s.mem, before.mem);
}

TEST_P(IsoTile, ClippingKeepsPositions) {
    const std::vector<uint8_t> tile = tile_of(6, 4);
    // The first row pair starts at column 2 and is 6 pixels long, which makes the box 8 wide. The
    // last row starts at row 2 and steps down twice along its 6 pixels, to row 4, which makes it 5
    // high. Drawn at (1, 1), the box leaves a border on the 10 x 7 surface.
    const int32_t box_w = 2 + 6, box_h = 2 + 3; // off + W, the last row pair's bottom
    PixelSurface whole(10, 7, bytes);
    PixelOps::put_tile_iso(bytes, whole.base(), whole.pitch, 1, 1, tile.data(), pal.of(bytes));
    PixelSurface clipped(10, 7, bytes);
    // Clip bounds are inclusive and count from the draw position, not from the surface origin, so
    // (0, 0) to (7, 4) must cut nothing.
    PixelOps::put_tile_iso_clipped(bytes, clipped.base(), clipped.pitch, 1, 1, tile.data(), 0, 0, box_w - 1,
                                   box_h - 1, pal.of(bytes));
    EXPECT_EQ(clipped.mem, whole.mem);

    // Every single-point clip draws at most that point, as the whole diamond has it.
    PixelSurface points(10, 7, bytes);
    // Going one point past the box on each side also tries clips that miss the tile altogether.
    for (int32_t cy = -1; cy <= box_h; ++cy)
        for (int32_t cx = -1; cx <= box_w; ++cx) {
            PixelSurface one(10, 7, bytes);
            const PixelSurface blank = one;
            PixelOps::put_tile_iso_clipped(bytes, one.base(), one.pitch, 1, 1, tile.data(), cx, cy, cx, cy,
                                           pal.of(bytes));
            if (cx >= 0 && cy >= 0 && cx + 1 < 10 && cy + 1 < 7) {
                PixelSurface expected = blank;
                // Surface (0, 0) is outside the box and keeps the fill. A box position with that
                // same value is a corner the diamond does not reach, so nothing is expected there.
                if (whole.get(1 + cx, 1 + cy) != blank.get(0, 0))
                    expected.set(1 + cx, 1 + cy, whole.get(1 + cx, 1 + cy));
                EXPECT_EQ(one.mem, expected.mem) << cx << "," << cy;
                points.set(1 + cx, 1 + cy, one.get(1 + cx, 1 + cy));
            } else {
                EXPECT_EQ(one.mem, blank.mem) << cx << "," << cy;
            }
        }
    EXPECT_EQ(points.mem, whole.mem);
}

TEST_P(IsoTile, ClippedOddHeightDrawsEveryRow) {
    const std::vector<uint8_t> tile = tile_of(2, 3); // off 2: rows 0, 1 at column 2, row 2 at 0
    PixelSurface s(6, 5, bytes);
    PixelSurface expected = s;
    PixelOps::put_tile_iso_clipped(bytes, s.base(), s.pitch, 0, 0, tile.data(), -10, -10, 10, 10,
                                   pal.of(bytes));
    const int32_t start[3][2] = {{2, 0}, {2, 1}, {0, 1}};
    // With 2 pixels to a row there is no step down along it. Row 2 has no partner and is placed as
    // the upper row of a second pair.
    for (int32_t r = 0; r < 3; ++r)
        for (int32_t i = 0; i < 2; ++i)
            expected.set(start[r][0] + i, start[r][1], pal.entry(bytes, tile[4 + r * 2 + i]));
    EXPECT_EQ(s.mem, expected.mem);
}

TEST(ShadedBitmap, LevelsAttenuateTheSurface) {
    std::vector<uint16_t> table(9 * 256);
    for (size_t k = 0; k < table.size(); ++k)
        table[k] = uint16_t(k * 7);
    // The low byte of entry is the index and the high byte the level, which x2 halves before the
    // cap at 8. The result is table[level * 256 + index] plus the surface pixel shifted right by
    // the level and masked. Entry 0x0503 with x2 has level 5 >> 1 = 2, so 0x7FFF >> 2 = 0x1FFF,
    // masked to 0x1CE7, is added to table[515].
    const struct {
        PixelFormat code;
        uint16_t entry;
        bool x2;
        uint16_t surface, result;
    } cases[] = {
        {2, 0x0503, false, 0x7FFF, uint16_t((5 * 256 + 3) * 7)},         // level 5 on 5-5-5: the table alone
        {2, 0x0503, true, 0x7FFF, uint16_t((2 * 256 + 3) * 7 + 0x1CE7)}, // x2: level 2
        {3, 0x0000, false, 0xBEEF, 0xBEEF},                              // level 0, table 0: unchanged
        {3, 0x0C01, false, 0xFFFF, uint16_t((8 * 256 + 1) * 7)},         // level 12 clamped to 8
        {3, 0x2401, true, 0xFFFF, uint16_t((8 * 256 + 1) * 7)},          // x2: 18 clamped to 8
        {3, 0x0301, true, 0xFFFF, uint16_t(256 * 7 + 7 + 0x7BEF)},       // x2 ignores bit 0
    };
    for (const auto& c : cases) {
        PixelOps::set_format(c.code);
        table[0] = 0;
        PixelSurface s(3, 1, 2);
        s.set(1, 0, c.surface);
        PixelSurface expected = s;
        const std::vector<uint8_t> bmp = record(1, 1, {uint8_t(c.entry), uint8_t(c.entry >> 8)});
        (c.x2 ? PixelOps::put_shaded_x2 : PixelOps::put_shaded)(s.base(), s.pitch, 1, 0, bmp.data(),
                                                                table.data());
        expected.set(1, 0, c.result);
        EXPECT_EQ(s.mem, expected.mem) << std::hex << c.entry << " x2 " << c.x2;
    }
}

TEST(ShadedBitmap, PartsAndMirrorsAsPalettizedBitmaps) {
    PixelOps::set_format(3);
    std::mt19937 rng(5);
    std::vector<uint16_t> table(9 * 256);
    for (auto& v : table)
        v = uint16_t(rng() & 0x0841); // leaves room in every channel
    const int32_t w = 5, h = 3;
    std::vector<uint8_t> data;
    // Levels run from 0 to 17: halved they cover 0 to 8, and unhalved the ones above 8 exercise
    // the cap.
    for (int32_t k = 0; k < w * h; ++k)
        data.insert(data.end(), {uint8_t(rng()), uint8_t(rng() % 18)});
    const std::vector<uint8_t> bmp = record(w, h, data);
    PixelSurface blank(8, 5, 2);
    blank.pattern();
    using Whole = void (*)(uint8_t*, int32_t, int32_t, int32_t, const uint8_t*, const uint16_t*);
    using Part = void (*)(uint8_t*, int32_t, int32_t, int32_t, const uint8_t*, int32_t, int32_t, int32_t,
                          int32_t, const uint16_t*);
    const struct {
        Whole whole;
        Part part;
        bool x2, mirrored;
    } forms[] = {
        {PixelOps::put_shaded, PixelOps::put_shaded_part, false, false},
        {PixelOps::put_shaded_mirrored, PixelOps::put_shaded_part_mirrored, false, true},
        {PixelOps::put_shaded_x2, PixelOps::put_shaded_x2_part, true, false},
        {PixelOps::put_shaded_x2_mirrored, PixelOps::put_shaded_x2_part_mirrored, true, true},
    };
    for (const auto& f : forms)
        for (int pass = 0; pass < 2; ++pass) {
            // Inclusive left, top, right and bottom: the full bitmap in pass 0, columns 1 to 3 of
            // rows 1 and 2 in pass 1.
            const int32_t r[4] = {pass ? 1 : 0, pass ? 1 : 0, pass ? 3 : w - 1, pass ? 2 : h - 1};
            PixelSurface s = blank, expected = blank;
            if (pass)
                f.part(s.base(), s.pitch, 2, 1, bmp.data(), r[0], r[1], r[2], r[3], table.data());
            else
                f.whole(s.base(), s.pitch, 2, 1, bmp.data(), table.data());
            for (int32_t j = r[1]; j <= r[3]; ++j)
                for (int32_t c = r[0]; c <= r[2]; ++c) {
                    // Part columns count in surface order, so a mirrored draw with c = 1 reads
                    // bitmap column 5 - 1 - 1 = 3 but still lands at 2 + c.
                    const int32_t i = f.mirrored ? w - 1 - c : c;
                    const uint32_t index = data[size_t(j * w + i) * 2];
                    uint32_t n = data[size_t(j * w + i) * 2 + 1];
                    n = std::min<uint32_t>(f.x2 ? n >> 1 : n, 8);
                    // Each position is read before its own single write, so this is the unshaded
                    // pattern value. The mask drops bits that the shift carried into a
                    // neighbouring channel.
                    const uint32_t p = expected.get(2 + c, 1 + j);
                    expected.set(2 + c, 1 + j,
                                 table[n * 256 + index] + ((p >> n) & PixelOps::get_mask16(int32_t(n))));
                }
            EXPECT_EQ(s.mem, expected.mem) << "x2 " << f.x2 << " mirrored " << f.mirrored << " part " << pass;
        }
}
