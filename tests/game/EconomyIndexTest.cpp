// The economy index: its monthly random step stays in the band around the default and drifts
// back towards it; a band of width 0 keeps the default.
#include "core/Misc.h"
#include "game/EconomyIndex.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
struct Band {
    float d, m;
};

class Economy : public ::testing::Test {
protected:
    void TearDown() override { EconomyIndex::default_rate = EconomyIndex::max_distance = 0; }
};
} // namespace

TEST_F(Economy, StaysInItsBandFromEveryStart) {
    const Band band = {5.0f, 3.0f};
    EconomyIndex::default_rate = band.d;
    EconomyIndex::max_distance = band.m;
    for (float start : {band.d, band.d + band.m, band.d - band.m}) {
        SCOPED_TRACE(start);
        misc.set_random_seed(1234);
        EconomyIndex index;
        index.rate = start;
        bool rose = false, fell = false;
        for (int month = 0; month < 600; ++month) {
            const float before = index.rate;
            index.process_month();
            ASSERT_GE(index.rate, band.d - band.m);
            ASSERT_LE(index.rate, band.d + band.m);
            // One step is at most a whole point.
            ASSERT_LE(std::abs(index.rate - before), 1.0f + 1e-5f);
            rose = rose || index.rate > before;
            fell = fell || index.rate < before;
        }
        EXPECT_TRUE(rose);
        EXPECT_TRUE(fell);
    }
}

// At the top the rate can only stay or fall, at the bottom only stay or rise.
TEST_F(Economy, AtTheEdgesItMovesOnlyInwards) {
    EconomyIndex::default_rate = 5.0f;
    EconomyIndex::max_distance = 3.0f;
    misc.set_random_seed(99);
    for (int i = 0; i < 200; ++i) {
        EconomyIndex top, bottom;
        top.rate = 8.0f;
        bottom.rate = 2.0f;
        top.process_month();
        bottom.process_month();
        ASSERT_LE(top.rate, 8.0f);
        ASSERT_GE(bottom.rate, 2.0f);
    }
}

TEST_F(Economy, AZeroBandKeepsTheDefault) {
    EconomyIndex::default_rate = 4.5f;
    EconomyIndex::max_distance = 0;
    EconomyIndex index;
    index.rate = 7.0f;
    for (int month = 0; month < 12; ++month) {
        index.process_month();
        EXPECT_FLOAT_EQ(index.rate, 4.5f);
    }
    index.reset();
    EXPECT_FLOAT_EQ(index.rate, 4.5f);
}
