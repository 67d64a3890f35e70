/*
 * Checks that turning a double into an int32 drops the fraction toward zero, holds at the ends of
 * the range instead of overflowing, and gives 0 for NaN; a second form takes its own bounds.
 */
#include "core/Saturate.h"

#include <gtest/gtest.h>

#include <limits>

TEST(Saturate, CutsTowardZeroAndHoldsAtTheEnds) {
    const double endless = std::numeric_limits<double>::infinity();
    const struct {
        double value;
        int32_t whole;
    } cases[] = {
        {2.9, 2},
        {-2.9, -2},
        {2147483520.0, 2147483520}, // the largest float below 2^31 fits
        {2147483647.5, INT32_MAX},
        {1e10, INT32_MAX},
        {-2147483648.0, INT32_MIN},
        {-2147483648.9, INT32_MIN},
        {-1e30, INT32_MIN},
        {endless, INT32_MAX},
        {-endless, INT32_MIN},
        {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(saturate_int32(c.value), c.whole) << c.value;
    EXPECT_EQ(saturate_int32(300.7, 0, 255), 255);
    // Cutting alone turns -0.5 into 0, while -7.5 needs the lower bound.
    EXPECT_EQ(saturate_int32(-0.5, 0, 255), 0);
    EXPECT_EQ(saturate_int32(-7.5, 0, 255), 0);
    EXPECT_EQ(saturate_int32(254.99, 0, 255), 254);
}
