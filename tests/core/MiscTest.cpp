/*
 * Pins the results of the Misc helpers and the mul_div functions to exact values with GoogleTest,
 * from random draws and number texts to file checks, array searches and timing. A Misc object
 * carries state: the random seed, the running chance sum and the flag, so the order of calls
 * within a test matters wherever one of these is used. Text positions and array slots count from
 * 1, which leaves 0 free to mean "not found". The file tests run in a temporary folder that their
 * fixture creates before and deletes after each of them.
 */
#include "core/Misc.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <utility>

// ---------------------------------------------------------------- random stream

TEST(Misc, RandomStreamIsBitExact) {
    Misc m;
    EXPECT_EQ(m.get_random_seed(), 0);
    m.set_random_seed(1);
    // Each value is bits 16..30 of the state after one step: seed 1 steps to 22695478, and
    // 22695478 >> 16 is 346. A change to the generator's arithmetic shows up here at once.
    const int32_t expected[] = {346, 130, 10982, 1090, 11656, 7117};
    for (int32_t e : expected)
        EXPECT_EQ(m.random_raw(), e);

    m.set_random_seed(1);
    // random_next hands back the whole new state rather than the 15-bit draw, which exposes the
    // step itself.
    EXPECT_EQ(m.random_next(), 22695478);

    // A negative seed: the draw is bits 16..30 of the signed state.
    m.set_random_seed(-7);
    // Scaling is r * n / 32768, cut to a whole number: 30343 * 1000 / 32768 is 925.99 and gives
    // 925. Dividing by 32767 would give 926 instead.
    const int32_t scaled[] = {925, 56, 685, 448}; // r = 30343, 1855, 22471, 14688
    for (int32_t e : scaled)
        EXPECT_EQ(m.random(1000), e);
}

TEST(Misc, SeedRoundTripContinuesTheStream) {
    // A saved game keeps the seed; putting it back must replay the same draws.
    Misc m;
    m.set_random_seed(12345);
    // One draw first moves the state away from the seed just set, so the saved value comes from
    // the middle of a stream.
    m.random(10);
    int32_t saved = m.get_random_seed();
    // The declarators are evaluated from left to right, so a, b and c take three successive draws.
    // The replay below has to make the same calls in the same order.
    int32_t a = m.random(1000), b = m.random_raw(), c = m.random_range(-50, 50);
    m.set_random_seed(saved);
    EXPECT_EQ(m.random(1000), a);
    EXPECT_EQ(m.random_raw(), b);
    EXPECT_EQ(m.random_range(-50, 50), c);
}

TEST(Misc, RangeDrawsHitTheirEnds) {
    // Both objects start from the same seed and keep separate states, so twin can reveal the raw
    // draw that m is about to use.
    Misc m, twin;
    m.set_random_seed(99);
    twin.set_random_seed(99);
    bool saw_low = false, saw_high = false;
    for (int i = 0; i < 5000; ++i) {
        int32_t r = twin.random_raw();
        // Four more raw draws match the other four calls on m in this pass. Calls with a single
        // possible result, such as random(1), random(0) and random_range(5, 5), must still use up
        // one draw each; if one returned early, the streams would drift apart and the 16384 check
        // would fail.
        twin.random_raw();
        twin.random_raw();
        twin.random_raw();
        twin.random_raw();
        // Two possible values split the 15-bit draw in half: r * 2 / 32768 becomes 1 from r =
        // 16384 on.
        EXPECT_EQ(m.random_range(0, 1), r >= 16384 ? 1 : 0);
        EXPECT_EQ(m.random(1), 0);
        EXPECT_EQ(m.random(0), 0);
        EXPECT_EQ(m.random_range(5, 5), 5);
        int32_t v = m.random_range(-3, 3);
        EXPECT_GE(v, -3);
        EXPECT_LE(v, 3);
        saw_low |= v == -3;
        saw_high |= v == 3;
    }
    EXPECT_TRUE(saw_low && saw_high);

    // The largest n that still stays below n: the unsigned product does not wrap.
    m.set_random_seed(0);
    // The largest draw gives 32767 * 131076 = 4294967292, just under 2^32, while 131077 would pass
    // it. The product is beyond a signed 32-bit value, and the cast to uint32_t makes a negative
    // result fail as a huge number.
    for (int i = 0; i < 2000; ++i)
        EXPECT_LT(uint32_t(m.random(131076)), 131076u);

    m.set_random_seed(1); // r = 346
    // The divisor here is 32767, not 32768 as in random(n), so the largest draw yields exactly 1.0
    // and the upper end is included.
    EXPECT_FLOAT_EQ(m.random_unit(), 346.0f / 32767.0f);
    m.set_random_seed(1);
    EXPECT_FLOAT_EQ(m.random_float(2.0f, 4.0f), 2.0f + 346.0f / 32767.0f * 2.0f);
}

TEST(Misc, ChanceThresholdAndSum) {
    Misc m;
    // The threshold is the draw plus one: 346 * 100 / 32768 is cut to 1, which gives 2. chance_add
    // keeps a running sum and reports true once that sum is above the threshold, here at 3.
    m.set_random_seed(1); // r = 346 -> random(100) = 1 -> threshold 2
    EXPECT_EQ(m.chance_start(), 2);
    EXPECT_FALSE(m.chance_add(1));
    EXPECT_FALSE(m.chance_add(1)); // sum 2 does not exceed 2
    EXPECT_TRUE(m.chance_add(1));
}

// ---------------------------------------------------------------- number texts

TEST(Misc, FormatNumber) {
    struct Case {
        int32_t value, type;
        const char* text;
    };
    // The type picks the decoration: 1 is plain, 2 adds a dollar sign, 3 a percent sign, 4 leaves
    // out the commas, 5 writes a minus sign where 1 to 3 use parentheses, and 6 puts a plus before
    // zero and positive values. INT32_MIN is listed because its magnitude, 2147483648, does not
    // fit in int32_t and so cannot come from a plain negation.
    const Case cases[] = {
        {1234567, 1, "1,234,567"},
        {1234, 2, "$1,234"},
        {45, 3, "45%"},
        {1234567, 4, "1234567"},
        {-1234, 5, "-1,234"},
        {1234, 6, "+1,234"},
        {0, 6, "+0"},
        {-5, 1, "(5)"},
        {1000, 4, "1000"},
        {-1234567, 2, "($1,234,567)"},
        {999, 1, "999"},
        {-1500, 2, "($1,500)"},
        {-12, 3, "(12%)"},
        {0, 1, "0"},
        {100000, 1, "100,000"},
        {INT32_MIN, 1, "(2,147,483,648)"},
        {INT32_MIN, 5, "-2,147,483,648"},
    };
    Misc m;
    for (const Case& c : cases)
        EXPECT_STREQ(m.format_number(c.value, c.type), c.text) << c.value << " " << c.type;
}

TEST(Misc, FormatFloat) {
    struct Case {
        double value;
        int32_t type;
        const char* text;
    };
    // From a magnitude of 1000 on, the decimals are cut, not rounded: 1234.56 becomes 1,234. The
    // choice is made on the unrounded value, so 999.999 still gets two decimals and then rounds up
    // to 1,000.00. Type 4 keeps its commas here, unlike in format_number.
    const Case cases[] = {
        {1234.5, 1, "1,234"}, {1234.56, 1, "1,234"},    {12.5, 1, "12.50"},
        {-0.5, 2, "($0.50)"}, {999.999, 1, "1,000.00"}, {0.05, 1, "0.05"},
        {0.0, 1, "0.00"},     {12.5, 3, "12.50%"},      {-1234567.0, 2, "($1,234,567)"},
        {1000.0, 4, "1,000"}, {-999.5, 1, "(999.50)"},
    };
    Misc m;
    for (const Case& c : cases)
        EXPECT_STREQ(m.format_float(c.value, c.type), c.text) << c.value;
    // Out of range magnitudes are cut to the 34 characters of the result buffer.
    EXPECT_LE(std::strlen(m.format_float(-1e30, 2)), 34u);
}

TEST(Misc, OrdinalRomanIntAndGuidTexts) {
    Misc m;
    // The number part is grouped and bracketed as format_number does for type 1, hence "1,001st"
    // and "(1)th".
    const std::pair<int32_t, const char*> ordinals[] = {
        {1, "1st"},   {2, "2nd"},   {3, "3rd"},     {4, "4th"},     {11, "11th"},      {12, "12th"},
        {13, "13th"}, {22, "22nd"}, {111, "111st"}, {113, "113rd"}, {1001, "1,001st"}, {-1, "(1)th"},
    };
    for (auto& [v, t] : ordinals)
        EXPECT_STREQ(m.ordinal_text(v), t) << v;
    EXPECT_STREQ(m.roman_text(1), "I");
    EXPECT_STREQ(m.roman_text(4), "IV");
    EXPECT_STREQ(m.roman_text(10), "X");
    EXPECT_STREQ(m.int_text(-42), "-42");
    EXPECT_STREQ(m.int_text(1234567), "1234567");

    // The first four bytes and the next two pairs are little-endian numbers, so 78 56 34 12 prints
    // as 12345678 and CD AB as ABCD. The last eight bytes print in stored order as a single group.
    const uint8_t guid[16] = {0x78, 0x56, 0x34, 0x12, 0xCD, 0xAB, 0x01, 0xEF,
                              0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
    EXPECT_STREQ(m.guid_text(guid), "{12345678-ABCD-EF01-0123456789ABCDEF}");
}

// ---------------------------------------------------------------- rounding and clamps

TEST(Misc, RoundingRules) {
    Misc m;
    // round takes halves away from zero on both sides, while round_float in mode 0 turns 2.5 into
    // 2 and -2.5 into -2. The two are not interchangeable.
    EXPECT_EQ(m.round(2.5), 3);
    EXPECT_EQ(m.round(-2.5), -3);
    EXPECT_EQ(m.round(2.49), 2);
    EXPECT_FLOAT_EQ(m.round_float(2.5f, 0, 0), 2.0f);
    EXPECT_FLOAT_EQ(m.round_float(-2.5f, 0, 0), -2.0f);
    EXPECT_FLOAT_EQ(m.round_float(2.6f, 0, 0), 3.0f);
    EXPECT_FLOAT_EQ(m.round_float(-2.6f, 0, 0), -3.0f);
    // Mode 2 rounds up and mode 1 rounds down along the number line, not by magnitude: -1.234
    // becomes -1.23 in mode 2 and -1.24 in mode 1.
    EXPECT_FLOAT_EQ(m.round_float(1.234f, 2, 2), 1.24f);
    EXPECT_FLOAT_EQ(m.round_float(-1.234f, 2, 1), -1.24f);
    EXPECT_FLOAT_EQ(m.round_float(1.234f, 2, 1), 1.23f);
    EXPECT_FLOAT_EQ(m.round_float(-1.234f, 2, 2), -1.23f);
    EXPECT_FLOAT_EQ(m.round_float(7.7f, -1, 1), 7.0f); // decimals <= 0 means whole units
    EXPECT_FLOAT_EQ(m.round_cents(3.14159f), 3.14f);
    EXPECT_FLOAT_EQ(m.round_cents(-3.146f), -3.15f);
    EXPECT_DOUBLE_EQ(m.round_decimals(2.346, 2), 2.35);
    // A negative half goes up here, to -2, whereas round(-2.5) above gives -3.
    EXPECT_DOUBLE_EQ(m.round_decimals(-2.5, 0), -2.0);
    EXPECT_EQ(m.clamp(5, 1, 3), 3);
    EXPECT_EQ(m.clamp(-5, 1, 3), 1);
    EXPECT_EQ(m.clamp(2, 1, 3), 2);
    // Comparisons with NaN are false, so the way the bounds are tested decides the outcome. This
    // fixes it at the lower bound, and rewriting the comparisons could let NaN through.
    EXPECT_DOUBLE_EQ(m.clamp_double(NAN, 1, 3), 1.0);
    EXPECT_DOUBLE_EQ(m.clamp_double(4, 1, 3), 3.0);
}

TEST(Misc, MulDiv) {
    EXPECT_EQ(mul_div(100000, 100000, 1000), 10000000); // the product needs 64 bits
    // -21 / 2 is cut toward zero, giving -10 and not -11.
    EXPECT_EQ(mul_div(-7, 3, 2), -10);
    EXPECT_EQ(mul_div_round(7, 3, 2), 11);   // 10.5 rounds up
    EXPECT_EQ(mul_div_round(-7, 3, 2), -11); // magnitude rounded, sign applied after
    EXPECT_EQ(mul_div_round(-7, -3, 2), 11);
    EXPECT_EQ(mul_div_round(10, 1, 4), 3); // remainder 2 > (4 - 1) / 2
    EXPECT_EQ(mul_div_round(9, 1, 4), 2);  // remainder 1 is not
    // The product 8000000000 needs more than 32 bits before the division brings it back into
    // range.
    EXPECT_EQ(mul_div_unsigned(4000000000u, 2u, 4u), 2000000000u);
    EXPECT_EQ(mul_div_unsigned_round(5u, 1u, 3u), 2u);
    EXPECT_EQ(mul_div_unsigned_round(4u, 1u, 3u), 1u);
}

// ---------------------------------------------------------------- geometry

TEST(Misc, IntegerSquareRootAndDistances) {
    Misc m;
    // The two bounds together say that r is the root rounded down: r squared is at most n and the
    // square of r + 1 is above it. Zero and negative input must give 0.
    for (int32_t n = -3; n < 70000; ++n) {
        int32_t r = m.sqrt(n);
        if (n <= 0) {
            ASSERT_EQ(r, 0);
            continue;
        }
        ASSERT_LE(int64_t(r) * r, n) << n;
        ASSERT_GT(int64_t(r + 1) * (r + 1), n) << n;
    }
    // 46341 squared is 2147488281, just above INT32_MAX, so a root search that squares its
    // candidates in 32 bits would overflow here.
    EXPECT_EQ(m.sqrt(INT32_MAX), 46340);
    EXPECT_EQ(m.hypot(3, 4), 5);
    EXPECT_EQ(m.distance(1, 1, 4, 5), 5);
    EXPECT_EQ(m.hypot(60000, 80000), 100000); // squares beyond 32 bits
    EXPECT_EQ(m.max_axis_distance(0, 0, -3, 7), 7);
    // Apart on x by 5, on y by 2; overlapping; touching.
    EXPECT_EQ(m.rect_distance(0, 0, 10, 10, 15, 12, 20, 20), 5);
    // The same rectangles in swapped order must give the same distance.
    EXPECT_EQ(m.rect_distance(15, 12, 20, 20, 0, 0, 10, 10), 5);
    EXPECT_EQ(m.rect_distance(0, 0, 10, 10, 5, 5, 20, 20), 0);
    EXPECT_EQ(m.rect_distance(0, 0, 10, 10, 10, 0, 20, 10), 0);
}

TEST(Misc, DirectionsAndAngles) {
    Misc m;
    // Directions lie on a circle of eight, so the shorter way round counts: 1 and 7 differ by 6,
    // and 8 - 6 = 2. The result is at most 4.
    EXPECT_EQ(m.dir8_diff(1, 7), 2);
    EXPECT_EQ(m.dir8_diff(0, 4), 4);
    EXPECT_EQ(m.dir8_diff(3, 2), 1);
    // Rows are y from -1 to 1 and columns x from -1 to 1, with y passed first. Angles grow from +x
    // toward +y, so y = 1, x = 0 is 90. The centre has no direction and shares 0 with +x.
    const int32_t table[3][3] = {{225, 270, 315}, {180, 0, 0}, {135, 90, 45}};
    for (int y = -1; y <= 1; ++y)
        for (int x = -1; x <= 1; ++x)
            EXPECT_EQ(m.dir_angle(y, x), table[y + 1][x + 1]);

    struct Case {
        int32_t degrees, ys, xs;
    };
    // The sectors are not equally wide: 45 to 84 is a diagonal, but 85 to 95 is straight along y.
    // The cases sit on both sides of the borders, and the last two check that angles outside
    // 0..359 wrap, -90 to 270 and 720 to 0.
    const Case cases[] = {{0, 0, 1},     {44, 0, 1},    {45, 1, 1},   {84, 1, 1},   {85, 1, 0},
                          {95, 1, 0},    {96, 1, -1},   {135, 1, -1}, {136, 0, -1}, {185, 0, -1},
                          {186, -1, -1}, {264, -1, -1}, {265, -1, 0}, {273, -1, 0}, {274, -1, 1},
                          {353, -1, 1},  {354, 0, 1},   {-90, -1, 0}, {720, 0, 1}};
    for (const Case& c : cases) {
        // 9 is no valid sign, so an output that angle_dir fails to write is noticed.
        int32_t ys = 9, xs = 9;
        m.angle_dir(c.degrees, ys, xs);
        EXPECT_EQ(ys, c.ys) << c.degrees;
        EXPECT_EQ(xs, c.xs) << c.degrees;
    }
    // The tolerance is relative: a difference of 4 is within 5% of about 100, a difference of 6 is
    // not. The order of the arguments must not matter, and values of opposite sign must differ.
    EXPECT_TRUE(m.approx_equal(100.0f, 104.0f, 0.05f));
    EXPECT_TRUE(m.approx_equal(104.0f, 100.0f, 0.05f));
    EXPECT_FALSE(m.approx_equal(100.0f, 106.0f, 0.05f));
    EXPECT_TRUE(m.approx_equal(-100.0f, -104.0f, 0.05f));
    EXPECT_FALSE(m.approx_equal(-100.0f, 100.0f, 0.05f));
}

TEST(Misc, SpiralOffsets) {
    Misc m;
    const std::pair<int32_t, int32_t> first[] = {{0, 0},  {0, 1},   {1, 1},  {1, 0},  {1, -1},
                                                 {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}, {-1, 2}};
    // Steps count from 1, and step 1 is the centre itself. The limits of 900 are far wider than
    // the ten steps need, so the walk does not start over.
    for (int step = 1; step <= 10; ++step) {
        int32_t dx, dy;
        m.spiral_offset(int16_t(step), 900, 900, dx, dy);
        EXPECT_EQ(std::make_pair(dx, dy), first[step - 1]) << step;
    }
    int32_t dx, dy;
    // After an even square of steps the walk has filled a block and stands at its corner: step 4
    // is (1, 0), step 16 is (2, -1) and step 900 = 30 * 30 is (15, -14). Step 901 carries on from
    // there.
    m.spiral_offset(900, 900, 900, dx, dy);
    EXPECT_EQ(std::make_pair(dx, dy), std::make_pair(15, -14));
    m.spiral_offset(901, 900, 900, dx, dy);
    EXPECT_EQ(std::make_pair(dx, dy), std::make_pair(15, -15));
    m.spiral_offset(1, 3, 7, dx, dy);
    EXPECT_EQ(std::make_pair(dx, dy), std::make_pair(0, 0));
    m.spiral_offset(10, 2, 5, dx, dy); // 3 x 3 steps, then it starts over
    EXPECT_EQ(std::make_pair(dx, dy), std::make_pair(0, 0));

    // The table and the ring arithmetic agree, and the whole walk moves one cell at a
    // time without visiting a cell twice.
    std::set<std::pair<int32_t, int32_t>> seen;
    int32_t px = 0, py = 0;
    // 20000 still fits the int16_t step, and limits of 30000 keep the walk from restarting, which
    // would repeat cells.
    for (int32_t step = 1; step <= 20000; ++step) {
        int32_t x, y;
        m.spiral_offset(int16_t(step), 30000, 30000, x, y);
        if (step <= Misc::SPIRAL_TABLE_SIZE && step > 1) {
            int32_t cx, cy;
            m.calc_spiral_offset(step, cx, cy);
            ASSERT_EQ(std::make_pair(cx, cy), std::make_pair(x, y)) << step;
        }
        if (step > 1) {
            // A sum of 1 means a move along one axis, so diagonal steps fail as well as jumps.
            ASSERT_EQ(std::abs(x - px) + std::abs(y - py), 1) << step;
        }
        ASSERT_TRUE(seen.insert({x, y}).second) << step;
        px = x, py = y;
    }
}

// ---------------------------------------------------------------- record fields

TEST(Misc, FieldHelpers) {
    Misc m;
    // The width sets how much is read, then trailing blanks go while inner ones stay. A result is
    // cut at 120 characters, however wide the field.
    EXPECT_STREQ(m.get_field("      ", 6), "");
    EXPECT_STREQ(m.get_field("AB  CD  xx", 8), "AB  CD");
    std::string wide(150, 'x');
    EXPECT_EQ(std::strlen(m.get_field(wide.data(), 150)), 120u);

    char dest[16];
    m.copy_field(dest, "NAME    rest", 8);
    EXPECT_STREQ(dest, "NAME");
    EXPECT_EQ(m.field_atoi("  123x99", 8), 123);
    EXPECT_EQ(m.field_atoi("  -42", 5), -42);
    EXPECT_EQ(m.field_atoi("    ", 4), 0);
    EXPECT_EQ(m.field_atoi("12345", 3), 123); // only the field's width counts
    EXPECT_FLOAT_EQ(m.field_atof(" 2.5 ", 5), 2.5f);
    // No table means NaN or infinity by a price or a skill: such a field holds no number.
    for (const char* field : {"nan", " INF", "-inf", "1e39", "-9e99"})
        EXPECT_EQ(m.field_atof(field, int32_t(std::strlen(field))), 0.0f) << field;

    // The first text is a blank-padded field and the second a plain word. Trailing blanks are
    // ignored, but a longer or shorter word must not match on its common beginning.
    EXPECT_TRUE(m.field_equal("CHEF    ", "CHEF"));
    EXPECT_TRUE(m.field_equal("CHEF", "CHEF"));
    EXPECT_FALSE(m.field_equal("CHEFS   ", "CHEF"));
    EXPECT_FALSE(m.field_equal("CH      ", "CHEF"));

    m.blank_fill(dest, 5);
    EXPECT_STREQ(dest, "     ");
    std::strcpy(dest, "AB");
    // The last argument is the character that ends the text. Blanks replace it and what follows up
    // to the width, so "AB|junk" padded to 5 loses the junk too.
    m.pad_blanks(dest, 6, 0);
    EXPECT_STREQ(dest, "AB    ");
    std::strcpy(dest, "AB|junk");
    m.pad_blanks(dest, 5, '|');
    EXPECT_STREQ(dest, "AB   ");
    // A count of 0 checks up to the end of the text, and another count checks just that many
    // characters.
    EXPECT_TRUE(m.is_blank("   ", 0));
    EXPECT_TRUE(m.is_blank("  x", 2));
    EXPECT_FALSE(m.is_blank("  x", 0));
}

// ---------------------------------------------------------------- texts

TEST(Misc, FindAndCopyTexts) {
    Misc m;
    // The third argument is the first position searched and the fourth the last, with -1 for no
    // limit. Positions 4 to 5 of "abcabc" hold "ab", so the c at 6 is not found.
    EXPECT_EQ(m.find_char("abcabc", 'c', 1, -1), 3);
    EXPECT_EQ(m.find_char("abcabc", 'c', 4, -1), 6);
    EXPECT_EQ(m.find_char("abcabc", 'c', 4, 5), 0);
    EXPECT_EQ(m.find_char("abc", 'z', 1, -1), 0);
    EXPECT_EQ(m.find_text("hello world", "world", 1, -1), 7);
    EXPECT_EQ(m.find_text("hello world", "world", 1, 10), 0); // must lie wholly within the limit
    EXPECT_EQ(m.find_text("hello world", "o", 6, -1), 8);
    EXPECT_EQ(m.find_text("abc", "abcd", 1, -1), 0);

    char dest[32];
    // Arguments are a start position and a count, where -1 means up to the end. A count that is
    // too long stops at the end, and a start beyond it gives an empty text.
    EXPECT_EQ(m.sub_text(dest, "abcdefg", 3, 2), 1);
    EXPECT_STREQ(dest, "cd");
    m.sub_text(dest, "abcdefg", 5, -1);
    EXPECT_STREQ(dest, "efg");
    m.sub_text(dest, "abcdefg", 6, 10);
    EXPECT_STREQ(dest, "fg");
    m.sub_text(dest, "abc", 9, 2);
    EXPECT_STREQ(dest, "");

    // The first 8 characters, "hello wo", would split a word, so the cut moves back to the blank
    // before it.
    m.cut_at_word(dest, "hello world", 8);
    EXPECT_STREQ(dest, "hello");
    m.cut_at_word(dest, "hello world", 5); // next character is a blank: nothing split
    EXPECT_STREQ(dest, "hello");
    m.cut_at_word(dest, "helloworld", 5); // no blank to cut back to
    EXPECT_STREQ(dest, "hello");
    m.cut_at_word(dest, "hi there", 20);
    EXPECT_STREQ(dest, "hi there");

    EXPECT_EQ(m.upper_char('q'), 'Q');
    EXPECT_EQ(m.upper_char('5'), '5');
    EXPECT_EQ(m.lower_char('Q'), 'q');
    EXPECT_TRUE(m.text_equal_nocase("Chef Ramon", "cHEF rAMON"));
    EXPECT_FALSE(m.text_equal_nocase("Chef", "Chefs"));
    EXPECT_TRUE(m.text_equal("a", "a"));
    EXPECT_FALSE(m.text_equal("a", "A"));
    // The second character is weighted by 67, so the order of letters changes the hash: 65 + 66 *
    // 67 = 4487. A length of -1 takes the whole text.
    EXPECT_EQ(m.text_hash("AB", -1), 65 + 66 * 67);
    EXPECT_EQ(m.text_hash("ABC", 2), 65 + 66 * 67);
    // Plain char is unsigned on some platforms, where 0xFF would count as 255 and the hash would
    // change.
    EXPECT_EQ(m.text_hash("\xFF", -1), -1); // bytes count as signed
    EXPECT_TRUE(m.is_file_name_char('\\'));
    EXPECT_TRUE(m.is_file_name_char('_'));
    EXPECT_FALSE(m.is_file_name_char(' '));
    EXPECT_FALSE(m.is_file_name_char('/'));
}

TEST(Misc, TrimmingAndWords) {
    Misc m;
    EXPECT_EQ(m.ltrim_len("  abc  ", 1, -1), 5);
    EXPECT_EQ(m.rtrim_len("  abc  ", 1, -1), 5);
    // Unlike in find_char, the last argument is a length: three characters from position 3 are two
    // blanks and "a", which leaves 1.
    EXPECT_EQ(m.ltrim_len("xx  ab", 3, 3), 1);
    EXPECT_EQ(m.rtrim_len("ab  xx", 1, 4), 2);
    EXPECT_EQ(m.rtrim_len("    ", 1, -1), 0);

    char buf[32];
    std::strcpy(buf, "  abc  ");
    EXPECT_STREQ(m.rtrim(buf), "  abc");
    // buf was already shortened in place by rtrim, so both ends are gone now.
    EXPECT_STREQ(m.ltrim(buf), "abc");
    std::strcpy(buf, " a b   ");
    // Source and destination may be the same buffer.
    m.rtrim_to(buf, buf);
    EXPECT_STREQ(buf, " a b");
    char out[32];
    m.rtrim_to(out, "xy  ");
    EXPECT_STREQ(out, "xy");
    m.ltrim_copy(out, "   lead");
    EXPECT_STREQ(out, "lead");
    m.first_word_copy(out, "  first second");
    EXPECT_STREQ(out, "first");
    std::strcpy(buf, "   only   ");
    EXPECT_STREQ(m.first_word(buf), "only");

    struct Case {
        const char* in;
        const char* out;
        int32_t removed;
    };
    // Each inner run of blanks shrinks to one, while leading and trailing blanks stay: "a  b   c"
    // loses 1 + 2 = 3. A text of blanks alone is left as it is.
    const Case cases[] = {
        {"  a   b  ", "  a b  ", 2}, {"a b", "a b", 0}, {"a  b   c", "a b c", 3},
        {"   ", "   ", 0},           {"", "", 0},
    };
    for (const Case& c : cases) {
        std::strcpy(buf, c.in);
        EXPECT_EQ(m.squeeze_blanks(buf, int32_t(std::strlen(buf))), c.removed) << c.in;
        EXPECT_STREQ(buf, c.out);
    }
}

// ---------------------------------------------------------------- files

namespace {
class MiscFiles : public ::testing::Test {
protected:
    std::string dir;
    void SetUp() override {
        // mkdtemp overwrites the X characters in place, so this must be a writable array and not a
        // pointer to a literal.
        char tmpl[] = "/tmp/misc_test_XXXXXX";
        dir = mkdtemp(tmpl);
    }
    void TearDown() override { std::system(("rm -rf '" + dir + "'").c_str()); }
    // Creates a one-byte file with a chosen modification time, given in whole seconds. The time is
    // set after fclose, because the buffered write on closing would otherwise replace it with the
    // current time. A folder within name must already exist.
    std::string make_file(const char* name, time_t mtime) {
        std::string p = dir + "/" + name;
        FILE* f = std::fopen(p.c_str(), "wb");
        std::fputs("x", f);
        std::fclose(f);
        timespec times[2] = {{mtime, 0}, {mtime, 0}};
        utimensat(AT_FDCWD, p.c_str(), times, 0);
        return p;
    }
};
} // namespace

TEST_F(MiscFiles, ExistenceAndFolders) {
    Misc m;
    std::string f = make_file("A.TXT", 1000000);
    EXPECT_TRUE(m.is_file_exist(f.c_str()));
    EXPECT_FALSE(m.is_file_exist((dir + "/MISSING.TXT").c_str()));
    // A folder does not count as a file, nor a file as a folder below.
    EXPECT_FALSE(m.is_file_exist(dir.c_str()));
    EXPECT_FALSE(m.is_file_exist(""));

    EXPECT_TRUE(m.is_dir_exist(dir.c_str()));
    EXPECT_TRUE(m.is_dir_exist((dir + "\\").c_str()));
    EXPECT_TRUE(m.is_dir_exist((dir + "/").c_str()));
    EXPECT_FALSE(m.is_dir_exist(f.c_str()));
    EXPECT_FALSE(m.is_dir_exist(nullptr));
    EXPECT_FALSE(m.is_dir_exist(""));

    // Game paths come with backslashes.
    mkdir((dir + "/SUB").c_str(), 0755);
    make_file("SUB/B.DAT", 1000000);
    EXPECT_TRUE(m.is_file_exist((dir + "\\SUB\\B.DAT").c_str()));
    EXPECT_TRUE(m.is_dir_exist((dir + "\\SUB\\").c_str()));
}

TEST_F(MiscFiles, CompareFileTimes) {
    Misc m;
    std::string older = make_file("OLD", 1000000);
    std::string newer = make_file("NEW", 2000000);
    std::string same = make_file("SAME", 1000000);
    std::string missing = dir + "/NONE";
    // The sign tells which file is older: -1 for the first, 1 for the second. A missing file ranks
    // as the older one, with 2 or -2 in place of 1 or -1. Two missing files give 0, so 0 alone
    // does not prove that either exists.
    EXPECT_EQ(m.compare_file_time(older.c_str(), newer.c_str()), -1);
    EXPECT_EQ(m.compare_file_time(newer.c_str(), older.c_str()), 1);
    EXPECT_EQ(m.compare_file_time(older.c_str(), same.c_str()), 0);
    EXPECT_EQ(m.compare_file_time(older.c_str(), missing.c_str()), 2);
    EXPECT_EQ(m.compare_file_time(missing.c_str(), older.c_str()), -2);
    EXPECT_EQ(m.compare_file_time(missing.c_str(), missing.c_str()), 0);
}

TEST(Misc, FileNameTexts) {
    Misc m;
    char out[300];
    m.change_extension(out, "MAP\\CITY1.MAP", "BIN");
    EXPECT_STREQ(out, "MAP\\CITY1.BIN");
    m.change_extension(out, "NOEXT", "BIN");
    EXPECT_STREQ(out, "BIN");
    // Both kinds of slash separate folders, and the last one of either kind counts.
    m.file_name_part(out, "RESOURCE\\SUB/STD.SET");
    EXPECT_STREQ(out, "STD.SET");
    m.file_name_part(out, "PLAIN");
    EXPECT_STREQ(out, "PLAIN");
    std::string long_name(400, 'n');
    m.file_name_part(out, long_name.c_str());
    // The name is cut to 260 characters, which with its terminator fits the 300-byte buffer.
    EXPECT_EQ(std::strlen(out), 260u);
}

// ---------------------------------------------------------------- packed arrays

namespace {
// The key comes first and the element second, as binary_search passes them. Comparing instead of
// subtracting avoids overflow for values far apart.
int compare_int(const void* key, const void* element) {
    int a = *static_cast<const int*>(key), b = *static_cast<const int*>(element);
    return a < b ? -1 : (a > b ? 1 : 0);
}
} // namespace

TEST(Misc, PackedArrayInsertRemove) {
    Misc m;
    // The spare sixth slot is needed: array_insert takes the count before insertion and shifts the
    // tail up by one, so the caller must provide the room.
    int a[6] = {1, 2, 3, 4, 5, 0};
    int seven = 7;
    EXPECT_EQ(m.array_insert(a, 5, sizeof(int), 2, &seven), &a[1]);
    const int after_insert[] = {1, 7, 2, 3, 4, 5};
    EXPECT_EQ(std::memcmp(a, after_insert, sizeof(a)), 0);
    m.array_remove(a, 6, sizeof(int), 1);
    const int after_remove[] = {7, 2, 3, 4, 5};
    EXPECT_EQ(std::memcmp(a, after_remove, sizeof(after_remove)), 0);
    m.array_insert(a, 5, sizeof(int), 6, nullptr); // at the end, zeroed
    EXPECT_EQ(a[5], 0);
}

TEST(Misc, BinarySearch) {
    Misc m;
    const int v[] = {1, 2, 2, 2, 3};
    struct Case {
        int key;
        int32_t found, insert_at;
    };
    // With duplicates the result is the first match, while insert_at lies behind the last one: key
    // 2 is found at 2 and would go in at 5. That is the position array_insert expects, and
    // inserting there keeps the array sorted.
    const Case cases[] = {{2, 2, 5}, {1, 1, 2}, {3, 5, 6}, {0, 0, 1}, {9, 0, 6}};
    for (const Case& c : cases) {
        int32_t at = -1;
        EXPECT_EQ(m.binary_search(&c.key, v, 5, sizeof(int), compare_int, &at), c.found) << c.key;
        EXPECT_EQ(at, c.insert_at) << c.key;
        EXPECT_EQ(m.binary_search(&c.key, v, 5, sizeof(int), compare_int, nullptr), c.found);
    }
    const int gap[] = {1, 3, 5};
    int key = 4;
    int32_t at = 0;
    EXPECT_EQ(m.binary_search(&key, gap, 3, sizeof(int), compare_int, &at), 0);
    EXPECT_EQ(at, 3);
    // An empty array finds nothing and offers slot 1.
    EXPECT_EQ(m.binary_search(&key, gap, 0, sizeof(int), compare_int, &at), 0);
    EXPECT_EQ(at, 1);

    // The run of equal keys is long enough for both of its ends to lie away from the first probe.
    // The range search returns the first slot and stores the last one, or 0 in both when the key
    // is absent.
    const int runs[] = {1, 2, 2, 2, 2, 2, 2, 3, 4, 4};
    int32_t last = -1;
    key = 2;
    EXPECT_EQ(m.binary_search_range(&key, runs, 10, sizeof(int), compare_int, &last), 2);
    EXPECT_EQ(last, 7);
    key = 4;
    EXPECT_EQ(m.binary_search_range(&key, runs, 10, sizeof(int), compare_int, &last), 9);
    EXPECT_EQ(last, 10);
    key = 0;
    EXPECT_EQ(m.binary_search_range(&key, runs, 10, sizeof(int), compare_int, &last), 0);
    EXPECT_EQ(last, 0);
}

TEST(Misc, FillsAndBits) {
    Misc m;
    uint16_t words[4] = {0, 0, 0, 0};
    // The count is in 16-bit words, not bytes, so the fourth word must stay untouched.
    m.fill16(words, 0xBEEF, 3);
    EXPECT_EQ(words[2], 0xBEEF);
    EXPECT_EQ(words[3], 0);

    // Stretches out of order and overlapping keep their bytes; everything else is filled.
    uint8_t block[20];
    for (int i = 0; i < 20; ++i)
        block[i] = uint8_t(100 + i);
    // Offsets 2..5 and 4..6 merge into 2..6. The stretch at 18 runs past the block, so just 18 and
    // 19 matter, and the one of length 0 keeps nothing.
    m.fill_except(block, 0, 20,
                  {{block + 12, 3}, {block + 2, 4}, {block + 4, 3}, {block + 18, 5}, {block + 9, 0}});
    const bool kept[20] = {0, 0, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 1, 1, 1, 0, 0, 0, 1, 1};
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(block[i], kept[i] ? 100 + i : 0) << i;
    m.fill_except(block, 7, 20, {});
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(block[i], 7);

    int32_t word = 0;
    m.set_bit(word, 0);
    m.set_bit(word, 19);
    EXPECT_EQ(word, (1 << 19) | 1);
}

// ---------------------------------------------------------------- time and flag

TEST(Misc, ClockAndFlag) {
    Misc m;
    // The clock counts milliseconds while delay takes seconds, so 0.02 is about 20 ticks. The
    // lower bound of 19 allows for cut fractions, and the wide upper bound for a busy machine.
    // Unsigned subtraction stays right even if the counter wraps in between.
    uint32_t t0 = Misc::get_time();
    m.delay(0.02f);
    uint32_t elapsed = Misc::get_time() - t0;
    EXPECT_GE(elapsed, 19u);
    EXPECT_LT(elapsed, 5000u);

    EXPECT_FALSE(m.is_flag_set());
    m.set_flag();
    EXPECT_TRUE(m.is_flag_set());
    m.clear_flag();
    EXPECT_FALSE(m.is_flag_set());
}
