/*
 * Checks the 256-entry ramps built from brightness, contrast, gamma and per-channel offsets, and
 * the limits put on those settings.
 */
#include "render/GammaRamp.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(GammaRamp, NeutralSettingsGiveTheIdentity) {
    const int32_t none[3] = {0, 0, 0};
    GammaRampTable ramp, identity;
    fill_gamma_ramp(ramp, 0.0f, 1.0f, 1.0f, none);
    fill_identity_ramp(identity);
    EXPECT_EQ(ramp.red[0], 0);
    EXPECT_EQ(ramp.red[255], 65535);
    for (int i = 0; i < 256; ++i) {
        // Entry i is i * 257, which takes 255 exactly to 65535. The computed ramp may be one off
        // through float rounding; the identity ramp may not.
        EXPECT_NEAR(ramp.green[i], i * 257, 1) << i;
        EXPECT_EQ(identity.blue[i], i * 257);
    }
}

TEST(GammaRamp, BrightnessOffsetsAndGamma) {
    const int32_t none[3] = {0, 0, 0};
    GammaRampTable ramp;
    fill_gamma_ramp(ramp, 1.0f, 1.0f, 1.0f, none);
    EXPECT_LT(ramp.red[126], 65535);
    for (int i = 127; i < 256; ++i)
        EXPECT_EQ(ramp.red[i], 65535) << i; // 127 + 128 = 255

    // Red 255 - 300 is -45, held at 0 because a fractional power of a negative number is not a
    // number. Blue 250 + 10 passes 255 and is held there.
    const int32_t offsets[3] = {-300, 0, 10};
    fill_gamma_ramp(ramp, 0.0f, 1.0f, 2.0f, offsets);
    EXPECT_EQ(ramp.red[255], 0); // negative before the power: black
    EXPECT_EQ(ramp.green[64], uint16_t(std::pow(64 / 255.0, 0.5) * 65535.0));
    EXPECT_EQ(ramp.blue[250], 65535); // above the top: held
}

TEST(GammaRamp, SettingsAreClamped) {
    EXPECT_EQ(clamp_gamma(100.0f), 6.0f);
    EXPECT_EQ(clamp_contrast(0.0f), 0.01f);
    EXPECT_EQ(clamp_brightness(-5.0f), -1.0f);
    // Comparisons with NaN are false, so the clamp must be written to let it end at the lower
    // limit.
    EXPECT_EQ(clamp_brightness(NAN), -1.0f);
    EXPECT_EQ(clamp_contrast(NAN), 0.01f);
    EXPECT_EQ(clamp_gamma(1.5f), 1.5f);
}
