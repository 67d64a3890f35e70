/*
 * Checks an angle held in one byte, 256 steps to a full turn, so that sums and differences wrap
 * around. The setters are tried with values near a rounding or wrapping edge, and get() shows the
 * raw byte they leave. The last two tests cover free functions that turn a pair of points into one
 * of 8 or 16 directions, with direction 0 towards negative y.
 */
#include "core/ByteAngle.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(ByteAngle, RadianRoundsHalfAwayFromZero) {
    ByteAngle a;
    a.set_radian(3.14159265f);
    EXPECT_EQ(a.get(), 128);
    a.set_radian(-0.01f);
    EXPECT_EQ(a.get(), 0);
    // -0.02 * 256 / 2pi is about -0.81, which rounds to -1 and wraps to 255; -0.01 gives about
    // -0.41 and rounds to 0.
    a.set_radian(-0.02f);
    EXPECT_EQ(a.get(), 255);
    a.set_radian(7 * 3.14159265f / 4);
    EXPECT_EQ(a.get(), 224);
    EXPECT_NEAR(ByteAngle(64).get_radian(), 3.14159265f / 2, 1e-6);
}

TEST(ByteAngle, DegreesTruncateAndTurnsWrap) {
    ByteAngle a;
    a.set_degree(90);
    EXPECT_EQ(a.get(), 64);
    // 1 * 256 / 360 is about 0.71, cut to 0 here where rounding would give 1.
    a.set_degree(1);
    EXPECT_EQ(a.get(), 0);
    a.set_degree(-90);
    EXPECT_EQ(a.get(), 192);
    EXPECT_FLOAT_EQ(ByteAngle(32).get_degree(), 45.0f);
    a.set_turn(0.75f);
    EXPECT_EQ(a.get(), 192);
    a.set(300);
    EXPECT_EQ(a.get(), 44);
    a.set(-1);
    EXPECT_EQ(a.get(), 255);
}

TEST(ByteAngle, Dir8CoversSixteenStepsEachSide) {
    for (int v = 0; v < 256; ++v) {
        int expected = (v >= 241 || v <= 16) ? 0 : (v - 17) / 32 + 1;
        EXPECT_EQ(ByteAngle(v).get_dir8(), expected) << v;
    }
    ByteAngle a;
    a.set_dir8(5);
    EXPECT_EQ(a.get(), 160);
}

TEST(ByteAngle, ArithmeticWrapsAndComparesRawBytes) {
    ByteAngle a(250), b(10);
    EXPECT_EQ((a + b).get(), 4);
    EXPECT_EQ((b - a).get(), 16);
    EXPECT_EQ(a.negate().get(), 6);
    EXPECT_EQ(ByteAngle(0).negate().get(), 0);
    a += b;
    EXPECT_EQ(a.get(), 4);
    a -= ByteAngle(5);
    EXPECT_EQ(a.get(), 255);
    EXPECT_TRUE(b < a);
    EXPECT_EQ(ByteAngle(200).magnitude(), 56);
    EXPECT_EQ(ByteAngle(128).magnitude(), 128);
}

TEST(ByteAngle, TurnToTakesTheShorterWay) {
    ByteAngle a(250);
    EXPECT_EQ(a.distance(ByteAngle(10)), 16);
    EXPECT_EQ(ByteAngle(10).distance(a), 16);
    // From 250 in steps of 4 through the wrap: 254, 258 - 256 = 2, 6. The fourth call arrives and
    // returns true.
    const int expected[] = {254, 2, 6};
    for (int want : expected) {
        EXPECT_FALSE(a.turn_to(ByteAngle(10), 4));
        EXPECT_EQ(a.get(), want);
    }
    EXPECT_TRUE(a.turn_to(ByteAngle(10), 4));
    EXPECT_EQ(a.get(), 10);

    ByteAngle up(0), down(128);
    // At 128 steps apart both ways are equally long: 0 turns upwards to 10 and 128 turns downwards
    // to 118.
    up.turn_to(ByteAngle(128), 10);
    down.turn_to(ByteAngle(0), 10);
    EXPECT_EQ(up.get(), 10);
    EXPECT_EQ(down.get(), 118);
    ByteAngle c(100);
    c.turn_to(ByteAngle(20), 10);
    EXPECT_EQ(c.get(), 90);
}

TEST(ByteAngle, SineAndCosineFromTheTable) {
    EXPECT_EQ(ByteAngle(64).sin(), 1.0f);
    EXPECT_EQ(ByteAngle(192).sin(), -1.0f);
    EXPECT_EQ(ByteAngle(128).cos(), -1.0f);
    EXPECT_EQ(ByteAngle(0).cos(), 1.0f);
    for (int v = 0; v < 256; v += 7) {
        double r = v * 6.283185307179586 / 256;
        EXPECT_NEAR(ByteAngle(v).sin(), std::sin(r), 1e-6) << v;
        EXPECT_NEAR(ByteAngle(v).cos(), std::cos(r), 1e-6) << v;
    }
}

TEST(ByteAngle, VectorAndTangent) {
    ByteAngle a;
    a.set_vector(0, 1);
    EXPECT_EQ(a.get(), 64);
    a.set_vector(-1, 0);
    EXPECT_EQ(a.get(), 128);
    a.set_from_tan(1.0f);
    EXPECT_EQ(a.get(), 32);
    a.set_from_tan(0.0f);
    EXPECT_EQ(a.get(), 0);
    a.set_from_tan(std::tan(10 * 6.283185307179586 / 256) + 0.001f);
    EXPECT_EQ(a.get(), 10);
}

TEST(ByteAngle, Dir8Between) {
    // The smaller distance counts only when large enough beside the other: 4 against 10 gives a
    // straight direction, 6 against 10 a diagonal.
    struct Case {
        int x2, y2, dir;
    } cases[] = {{10, 4, 2},  {10, 6, 3},   {0, 0, 0},    {0, 5, 4},   {0, -5, 0},  {-10, 4, 6}, {-10, 6, 5},
                 {-4, 10, 4}, {-6, -10, 7}, {-4, -10, 0}, {10, -6, 1}, {10, -4, 2}, {4, 10, 4}};
    for (const Case& c : cases)
        EXPECT_EQ(dir8_between(0, 0, c.x2, c.y2), c.dir) << c.x2 << "," << c.y2;
    EXPECT_EQ(dir8_between(5, 5, 15, 9), 2);
}

TEST(ByteAngle, Dir16Between) {
    // 0 to 7 are the eight main directions and 8 to 15 those between them. 1 against 10 is still
    // straight, 2 against 10 falls between; equal points give 8.
    struct Case {
        int x2, y2, dir;
    } cases[] = {{2, -10, 8}, {1, -10, 0}, {0, 0, 8},    {-2, -10, 15}, {2, 10, 11},  {-2, 10, 12},
                 {0, 10, 4},  {10, 2, 10}, {10, -2, 9},  {10, 0, 2},    {-10, 2, 13}, {-10, -2, 14},
                 {-10, 0, 6}, {10, 10, 3}, {10, -10, 1}, {-10, 10, 5},  {-10, -10, 7}};
    for (const Case& c : cases)
        EXPECT_EQ(dir16_between(0, 0, c.x2, c.y2), c.dir) << c.x2 << "," << c.y2;
}
