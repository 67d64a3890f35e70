/*
 * Exercises an angle held as a fraction of a full turn, so that 0.25 stands for 90 degrees.
 * Setters and arithmetic bring the value back into one turn, and distance and turning go the
 * shorter way round, across the wrap if need be. Most results are compared with a tolerance
 * because float steps leave small errors.
 */
#include "core/TurnAngle.h"

#include <gtest/gtest.h>

TEST(TurnAngle, SettersWrapIntoOneTurn) {
    TurnAngle a;
    a.set_degree(-90);
    EXPECT_FLOAT_EQ(a.value, 0.75f);
    a.set_turn(2.25f);
    EXPECT_FLOAT_EQ(a.value, 0.25f);
    a.set_radian(-3.14159265f);
    EXPECT_NEAR(a.value, 0.5f, 1e-6);
    a.set_vector(0, -1);
    EXPECT_NEAR(a.value, 0.75f, 1e-6);
    EXPECT_NEAR(TurnAngle(0.25f).get_radian(), 1.5707964f, 1e-6);
    EXPECT_FLOAT_EQ(TurnAngle(0.25f).get_degree(), 90.0f);
}

TEST(TurnAngle, Dir8RoundsToNearest) {
    // Each direction is centred on its eighth: 0.95 * 8 = 7.6 rounds to 8, which wraps to 0, while
    // 0.06 * 8 = 0.48 gives 0 and 0.07 * 8 = 0.56 gives 1.
    EXPECT_EQ(TurnAngle(0.95f).get_dir8(), 0);
    EXPECT_EQ(TurnAngle(0.06f).get_dir8(), 0);
    EXPECT_EQ(TurnAngle(0.07f).get_dir8(), 1);
    EXPECT_EQ(TurnAngle(0.5f).get_dir8(), 4);
    TurnAngle a;
    a.set_dir8(3);
    EXPECT_FLOAT_EQ(a.value, 0.375f);
}

TEST(TurnAngle, ArithmeticAndDistance) {
    TurnAngle a(0.9f), b(0.2f);
    EXPECT_NEAR((a + b).value, 0.1f, 1e-6);
    EXPECT_NEAR((b - a).value, 0.3f, 1e-6);
    EXPECT_NEAR((-b).value, 0.8f, 1e-6);
    a -= TurnAngle(0.95f);
    EXPECT_NEAR(a.value, 0.95f, 1e-6);
    a += TurnAngle(0.1f);
    EXPECT_NEAR(a.value, 0.05f, 1e-6);
    EXPECT_NEAR(TurnAngle(0.9f).distance(b), 0.3f, 1e-6);
    EXPECT_NEAR(TurnAngle(0.8f).magnitude(), 0.2f, 1e-6);
    EXPECT_TRUE(b < TurnAngle(0.9f));
}

TEST(TurnAngle, TurnToTakesTheShorterWay) {
    TurnAngle a(0.9f);
    // The way is 0.2 across the wrap: one step gives 1.025, kept as 0.025, and false as the target
    // is not reached.
    EXPECT_FALSE(a.turn_to(TurnAngle(0.1f), 0.125f));
    EXPECT_NEAR(a.value, 0.025f, 1e-6);
    EXPECT_TRUE(a.turn_to(TurnAngle(0.1f), 0.125f));
    EXPECT_FLOAT_EQ(a.value, 0.1f);
    TurnAngle b(0.4f);
    b.turn_to(TurnAngle(0.1f), 0.125f);
    EXPECT_NEAR(b.value, 0.275f, 1e-6);
    EXPECT_NEAR(TurnAngle(0.25f).sin(), 1.0f, 1e-6);
    EXPECT_NEAR(TurnAngle(0.5f).cos(), -1.0f, 1e-6);
}
