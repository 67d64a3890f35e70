/*
 * Pins down the byte order and arithmetic of a four-byte colour. The same bytes are read in two
 * ways: standard order keeps blue in b0 and red in b2, while red-first order swaps them. The
 * caller must pick the matching conversion, since the colour itself does not record its order.
 */
#include "scene/Color.h"

#include <gtest/gtest.h>

TEST(Color, SettersGiveTheStandardByteOrder) {
    Color c;
    c.set_u32(0x80FF0000); // red in the low byte: blue 255, alpha 128
    EXPECT_EQ(c.get_raw(), 0x800000FFu);
    EXPECT_EQ(c.b0, 0xFF);
    EXPECT_EQ(c.b3, 0x80);

    c.set_rgba_bytes(10, 20, 30, 40);
    EXPECT_EQ(c.b0, 30);
    EXPECT_EQ(c.b1, 20);
    EXPECT_EQ(c.b2, 10);
    EXPECT_EQ(c.b3, 40);
    EXPECT_EQ(c.get_raw(), 0x280A141Eu);
    float v[4];
    c.to_colour_value(v);
    EXPECT_FLOAT_EQ(v[0], 10 / 255.0f);
    EXPECT_FLOAT_EQ(v[1], 20 / 255.0f);
    EXPECT_FLOAT_EQ(v[2], 30 / 255.0f);
    EXPECT_FLOAT_EQ(v[3], 40 / 255.0f);

    Color::set_u32(&c, 0x80FF0000);
    EXPECT_EQ(c.get_raw(), 0x800000FFu);
    Color::set_rgba_bytes(&c, 10, 20, 30, 40);
    EXPECT_EQ(c.get_raw(), 0x280A141Eu);
    // The three-byte setters take no alpha and fill in 255.
    c.set_rgb_bytes(1, 2, 3);
    EXPECT_EQ(c.get_raw(), 0xFF010203u);
    const uint8_t bgr[3] = {7, 8, 9};
    c.set_bgr_bytes(bgr);
    EXPECT_EQ(c.get_raw(), 0xFF090807u);
    c.set_raw(0x11223344);
    EXPECT_EQ(c.b0, 0x44);
    EXPECT_EQ(c.b3, 0x11);
}

TEST(Color, RedFirstConversions) {
    Color light = {200, 100, 50, 255}; // red, green, blue, alpha
    EXPECT_EQ(light.get_argb(), 0xFFC86432u);
    float f[4];
    light.to_float4(f);
    EXPECT_FLOAT_EQ(f[0], 200 / 255.0f);
    EXPECT_FLOAT_EQ(f[2], 50 / 255.0f);
    light.to_float4_scaled(f, 0.0f);
    EXPECT_EQ(f[0], 0.0f);
    EXPECT_EQ(f[1], 0.0f);
    EXPECT_EQ(f[2], 0.0f);
    EXPECT_FLOAT_EQ(f[3], 1.0f); // alpha is never scaled
    // Scaling does not clamp, so a channel can exceed 1.0.
    light.to_float4_scaled(f, 2.0f);
    EXPECT_FLOAT_EQ(f[0], 400 / 255.0f);
    // Standard order puts red, 200, in b2; halved, it comes out first as 100 / 255, and alpha
    // stays unscaled.
    Color standard = {50, 100, 200, 128};
    standard.to_colour_value_scaled(f, 0.5f);
    EXPECT_FLOAT_EQ(f[0], 100 / 255.0f);
    EXPECT_FLOAT_EQ(f[2], 25 / 255.0f);
    EXPECT_FLOAT_EQ(f[3], 128 / 255.0f);
}

TEST(Color, ArithmeticWrapsEachChannel) {
    const Color a = {200, 10, 0, 255}, b = {100, 20, 1, 1};
    // Channels wrap modulo 256 without carrying into the next: 200 + 100 = 300 gives 44, and alpha
    // 255 + 1 gives 0.
    const Color sum = color_add(a, b);
    EXPECT_EQ(sum.b0, 44);
    EXPECT_EQ(sum.b3, 0);
    // Below zero wraps too: 10 - 20 gives 246.
    const Color diff = color_subtract(a, b);
    EXPECT_EQ(diff.b1, 246);
    EXPECT_EQ(diff.b2, 255);
    EXPECT_EQ(color_scale_int(3, a).b0, 88); // 600 mod 256
    EXPECT_EQ(color_scale_int(a, 3).b1, 30);
    EXPECT_EQ(color_scale_float(1.5f, a).b0, 44); // 300 mod 256
    EXPECT_EQ(color_scale_float(a, 0.5f).b1, 5);
}
