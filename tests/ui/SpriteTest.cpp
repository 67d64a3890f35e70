// Run-length sprites: whole, part and mirrored draws against a plain decode of the stream,
// effects and ghosts, the pixel query and the 8-bit remap.
#include "ui/PixelOps.h"

#include "ui/PixelSurface.h"

#include <gtest/gtest.h>

#include <random>

namespace {
// Negative, so it can't coincide with a stream byte: pixel codes in these tests lie in 0 to 0xF7.
constexpr int CLEAR = -1;

// A sprite record from one code per pixel (CLEAR for transparent); runs go on across rows,
// long ones take the two-byte form, and empty runs are sprinkled in when asked.
std::vector<uint8_t> encode(int32_t w, int32_t h, const std::vector<int>& codes,
                            std::mt19937* empties = nullptr) {
    // Codes come row by row in one flat list and the run counter isn't reset at a row's end, so a
    // clear stretch that crosses a row boundary becomes a single run.
    std::vector<uint8_t> data;
    int run = 0;
    // Writes the pending clear run and leaves the counter at 0. Lengths 1 to 7 take one byte, 0xFF
    // down to 0xF9, which leaves 0xF8 free to mark the two-byte form. A run of 300 would become F8
    // FF for 255 pixels, then F8 2D for the other 45.
    auto flush = [&]() {
        while (run > 0) {
            const int n = run > 255 ? 255 : run;
            if (n <= 7)
                data.push_back(uint8_t(256 - n));
            else
                data.insert(data.end(), {0xF8, uint8_t(n)});
            run -= n;
        }
    };
    for (int c : codes) {
        if (c == CLEAR) {
            ++run;
            continue;
        }
        // The run before a pixel has to be written first, or the pixel would land too early. The
        // optional F8 00 then sits directly ahead of the pixel's code and must not shift it.
        flush();
        if (empties && (*empties)() % 8 == 0) data.insert(data.end(), {0xF8, 0x00});
        data.push_back(uint8_t(c));
    }
    // A sprite that ends in clear pixels still has its last run pending here.
    flush();
    return record(w, h, data);
}

// Gives exactly n codes, alternating at random between clear stretches of 1 to 20, cut off at n,
// and single pixels. About one pixel in ten is an effect code, 0xEF to 0xF7; the others are
// palette indexes below 0xEF. Nothing reaches 0xF8, which would read as a run.
std::vector<int> random_codes(std::mt19937& rng, int32_t n) {
    std::vector<int> codes;
    while (int32_t(codes.size()) < n) {
        if (rng() % 2) {
            for (int k = int(rng() % 20) + 1; k > 0 && int32_t(codes.size()) < n; --k)
                codes.push_back(CLEAR);
        } else {
            const uint32_t r = rng() % 10;
            codes.push_back(r == 0 ? int(0xEF + rng() % 9) : int(rng() % 0xEF));
        }
    }
    return codes;
}

// Runs each case at one pixel size and supplies the reference drawing, which works on the
// unencoded codes and so shares no run handling with the functions under test.
class Sprite : public ::testing::TestWithParam<int32_t> {
protected:
    int32_t bytes = GetParam();
    TestPalette pal;
    // The pixel format is state shared through PixelOps, so it is set before each case and not
    // inherited from the previous one.
    void SetUp() override { PixelOps::set_format(format_of_depth(bytes)); }

    // The sprite's part as plain pixels: surface column x + c takes sprite column c, or
    // W - 1 - c when mirrored.
    void draw_by_hand(PixelSurface& s, const std::vector<int>& codes, int32_t w, int32_t x, int32_t y,
                      int32_t sx1, int32_t sy1, int32_t sx2, int32_t sy2, bool mirrored) const {
        // Part bounds are inclusive and count surface columns even when mirrored: with w = 9, c =
        // 2 shows sprite column 6. A part keeps its place within the whole sprite; it isn't moved
        // to x, y.
        for (int32_t j = sy1; j <= sy2; ++j)
            for (int32_t c = sx1; c <= sx2; ++c) {
                const int code = codes[j * w + (mirrored ? w - 1 - c : c)];
                if (code == CLEAR) continue;
                // Effect codes change the pixel already on the surface, so the result depends on
                // the background. They go through PixelOps itself: the comparison proves which
                // pixels are affected, not the effect's arithmetic.
                if (code < 0xEF)
                    s.set(x + c, y + j, pal.entry(s.bytes, uint32_t(code)));
                else
                    PixelOps::apply_effect(s.bytes, s.at(x + c, y + j), code);
            }
    }
};
} // namespace

INSTANTIATE_TEST_SUITE_P(Depths, Sprite, ::testing::Values(2, 3, 4));

TEST_P(Sprite, RunsCarryAcrossRows) {
    // F8 05 03 FE on 4 x 2: row 0 clear, one more clear pixel, index 3 at (1, 1), then a
    // two-pixel run ends the sprite.
    const std::vector<uint8_t> spr = record(4, 2, {0xF8, 0x05, 0x03, 0xFE});
    PixelSurface s(6, 4, bytes);
    s.pattern();
    // Copied before drawing. The whole buffers are compared, so a stray write around the sprite
    // fails too.
    PixelSurface expected = s;
    PixelOps::put_sprite(bytes, s.base(), s.pitch, 1, 1, spr.data(), pal.of(bytes));
    expected.set(2, 2, pal.entry(bytes, 3));
    EXPECT_EQ(s.mem, expected.mem);
    PixelOps::put_sprite_mirrored(bytes, s.base(), s.pitch, 1, 1, spr.data(), pal.of(bytes));
    // Mirrored, sprite column 1 moves to 4 - 1 - 1 = 2, surface column 3. The pixel of the first
    // draw stays expected at column 2 because the surface isn't reset.
    expected.set(3, 2, pal.entry(bytes, 3));
    EXPECT_EQ(s.mem, expected.mem);

    // An empty long run covers nothing.
    const std::vector<uint8_t> with_empty = record(2, 1, {0xF8, 0x00, 0x07, 0xF8, 0x00, 0x08});
    PixelOps::put_sprite(bytes, s.base(), s.pitch, 0, 0, with_empty.data(), pal.of(bytes));
    expected.set(0, 0, pal.entry(bytes, 7));
    expected.set(1, 0, pal.entry(bytes, 8));
    EXPECT_EQ(s.mem, expected.mem);
}

TEST_P(Sprite, WholeAndPartDrawsMatchThePlainDecode) {
    std::mt19937 rng(24);
    for (int round = 0; round < 4; ++round) {
        const int32_t w = 9, h = 5;
        const std::vector<int> codes = random_codes(rng, w * h);
        // Odd rounds add empty runs. They draw from the same generator, so they also alter the
        // codes of the rounds after them; the fixed seed keeps the sequence repeatable.
        const std::vector<uint8_t> spr = encode(w, h, codes, round % 2 ? &rng : nullptr);
        PixelSurface blank(12, 8, bytes);
        blank.pattern(uint32_t(round));
        for (bool mirrored : {false, true}) {
            PixelSurface s = blank, expected = blank;
            (mirrored ? PixelOps::put_sprite_mirrored : PixelOps::put_sprite)(bytes, s.base(), s.pitch, 2, 1,
                                                                              spr.data(), pal.of(bytes));
            draw_by_hand(expected, codes, w, 2, 1, 0, 0, w - 1, h - 1, mirrored);
            ASSERT_EQ(s.mem, expected.mem) << "round " << round << " mirrored " << mirrored;
            // Every part rectangle, including edges inside runs and runs that end at them.
            for (int32_t sy1 = 0; sy1 < h; ++sy1)
                for (int32_t sy2 = sy1; sy2 < h; ++sy2)
                    for (int32_t sx1 = 0; sx1 < w; ++sx1)
                        for (int32_t sx2 = sx1; sx2 < w; ++sx2) {
                            // Fresh copies for each part: effects read the surface, and leftovers
                            // of an earlier part could hide a pixel that wasn't drawn.
                            PixelSurface p = blank, e = blank;
                            (mirrored ? PixelOps::put_sprite_part_mirrored
                                      : PixelOps::put_sprite_part)(bytes, p.base(), p.pitch, 2, 1, spr.data(),
                                                                   sx1, sy1, sx2, sy2, pal.of(bytes));
                            draw_by_hand(e, codes, w, 2, 1, sx1, sy1, sx2, sy2, mirrored);
                            ASSERT_EQ(p.mem, e.mem)
                                << "round " << round << " mirrored " << mirrored << " part " << sx1 << ","
                                << sy1 << "-" << sx2 << "," << sy2;
                        }
        }
    }
}

TEST_P(Sprite, EmptyPartsDrawNothing) {
    const std::vector<uint8_t> spr = record(2, 2, {1, 2, 3, 4});
    PixelSurface s(4, 4, bytes);
    const PixelSurface before = s;
    // The first part has its last row above its first, the second its last column left of its
    // first.
    PixelOps::put_sprite_part(bytes, s.base(), s.pitch, 0, 0, spr.data(), 0, 1, 1, 0, pal.of(bytes));
    PixelOps::put_sprite_part_mirrored(bytes, s.base(), s.pitch, 0, 0, spr.data(), 1, 0, 0, 1, pal.of(bytes));
    // A 0 x 0 sprite has no stream bytes, so nothing may be decoded.
    const std::vector<uint8_t> empty = record(0, 0, {});
    PixelOps::put_sprite(bytes, s.base(), s.pitch, 0, 0, empty.data(), pal.of(bytes));
    EXPECT_EQ(s.mem, before.mem);
}

TEST(SpriteCases, EffectsAndGhosts) {
    PixelOps::set_format(3);
    TestPalette pal;
    pal.p16[9] = 0xFFFF;
    const std::vector<uint8_t> spr = record(2, 1, {0xEF, 0x09});
    PixelSurface s(3, 1, 2), g(3, 1, 2);
    s.set(0, 0, 0xFFFF);
    g.set(0, 0, 0xFFFF);
    g.set(1, 0, 0x0000);
    PixelOps::put_sprite(2, s.base(), s.pitch, 0, 0, spr.data(), pal.p16);
    // The effect halves each 5-6-5 channel of white: 0xFFFF becomes 0x7BEF. Index 9 next to it is
    // drawn at full strength.
    EXPECT_EQ(s.get(0, 0), 0x7BEFu);
    EXPECT_EQ(s.get(1, 0), 0xFFFFu);
    PixelOps::put_sprite_ghost(g.base(), g.pitch, 0, 0, spr.data(), pal.p16);
    EXPECT_EQ(g.get(0, 0), 0xFFFFu); // effects leave a ghost's surface alone
    // Half of the palette's 0xFFFF plus half of black.
    EXPECT_EQ(g.get(1, 0), 0x7BEFu);
}

TEST(SpriteCases, GhostFormsBlendHalfAndHalf) {
    PixelOps::set_format(2);
    std::mt19937 rng(7);
    TestPalette pal;
    const int32_t w = 7, h = 4;
    const std::vector<int> codes = random_codes(rng, w * h);
    const std::vector<uint8_t> spr = encode(w, h, codes);
    PixelSurface blank(9, 6, 2);
    blank.pattern(3);
    const int32_t parts[][4] = {{0, 0, 6, 3}, {2, 1, 4, 2}, {5, 0, 6, 3}};
    // The low bit selects mirroring and the rest the part, 0 meaning the whole sprite: form 5 is
    // parts[1] mirrored. parts[0] spans all 7 x 4 pixels, so forms 2 and 3 must give the same
    // picture as 0 and 1.
    for (int form = 0; form < 2 * 4; ++form) {
        const bool mirrored = form & 1;
        const int32_t* part = form / 2 ? parts[form / 2 - 1] : nullptr;
        PixelSurface s = blank, expected = blank;
        if (part)
            (mirrored ? PixelOps::put_sprite_ghost_part_mirrored : PixelOps::put_sprite_ghost_part)(
                s.base(), s.pitch, 1, 1, spr.data(), part[0], part[1], part[2], part[3], pal.p16);
        else
            (mirrored ? PixelOps::put_sprite_ghost_mirrored
                      : PixelOps::put_sprite_ghost)(s.base(), s.pitch, 1, 1, spr.data(), pal.p16);
        const int32_t r[4] = {part ? part[0] : 0, part ? part[1] : 0, part ? part[2] : w - 1,
                              part ? part[3] : h - 1};
        for (int32_t j = r[1]; j <= r[3]; ++j)
            for (int32_t c = r[0]; c <= r[2]; ++c) {
                const int code = codes[j * w + (mirrored ? w - 1 - c : c)];
                if (code == CLEAR || code >= 0xEF) continue;
                // Each side is halved before adding. The mask drops the bits shifted in from the
                // neighbouring channel, so two halves of at most 15 add up to 30 and can't carry
                // out of five bits.
                const uint32_t old = expected.get(1 + c, 1 + j);
                expected.set(1 + c, 1 + j, ((pal.p16[code] >> 1) & 0x3DEF) + ((old >> 1) & 0x3DEF));
            }
        EXPECT_EQ(s.mem, expected.mem) << "form " << form;
    }
}

TEST(SpriteCases, PixelQueryAndRemap) {
    // Row 0: shadow, two clear; row 1: an empty run, index 5, two clear.
    const std::vector<uint8_t> spr = record(3, 2, {0xEF, 0xFE, 0xF8, 0x00, 0x05, 0xFE});
    EXPECT_EQ(PixelOps::sprite_pixel_at(spr.data(), 0, 0), 0xEF);
    // 0xFF stands for a clear pixel; as a stream byte it is a one-pixel run, so it can't be
    // confused with a pixel's code.
    EXPECT_EQ(PixelOps::sprite_pixel_at(spr.data(), 1, 0), 0xFF);
    EXPECT_EQ(PixelOps::sprite_pixel_at(spr.data(), 2, 0), 0xFF); // inside the run
    EXPECT_EQ(PixelOps::sprite_pixel_at(spr.data(), 0, 1), 0x05); // after an empty run
    EXPECT_EQ(PixelOps::sprite_pixel_at(spr.data(), 1, 1), 0xFF);
    EXPECT_EQ(PixelOps::sprite_pixel_at(spr.data(), 2, 1), 0xFF);

    // The walker stays at a run's code byte with the part of it passed.
    const uint8_t* pos = spr.data() + 4;
    int32_t passed = 0;
    // The stream starts 4 bytes into the record. Two pixels cover the 0xEF and half of the run FE,
    // so the position rests on FE with one pixel passed.
    PixelOps::sprite_skip(pos, passed, 2);
    EXPECT_EQ(pos, spr.data() + 5);
    EXPECT_EQ(passed, 1);
    // The run's second pixel finishes it. The walker stops at the empty run that follows and
    // doesn't step over it.
    PixelOps::sprite_skip(pos, passed, 1);
    EXPECT_EQ(pos, spr.data() + 6);
    EXPECT_EQ(passed, 0);

    // Reversing the indexes makes each entry different, so a wrong or skipped lookup shows: 5
    // becomes 250 and 0xEF becomes 16.
    uint8_t table[256];
    for (int k = 0; k < 256; ++k)
        table[k] = uint8_t(255 - k);
    PixelSurface s(4, 3, 1);
    PixelSurface expected = s;
    PixelOps::put_sprite_remap8(s.base(), s.pitch, 1, 1, spr.data(), table);
    expected.set(1, 1, 255 - 0xEF); // effect codes are plain indexes here
    expected.set(1, 2, 255 - 5);
    EXPECT_EQ(s.mem, expected.mem);
}
