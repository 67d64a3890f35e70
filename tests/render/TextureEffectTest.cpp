// Texture-effect waves and the periodic window of texture controls.
#include "render/TextureControl.h"
#include "render/TextureEffect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace {

std::unique_ptr<TextureEffect> blank_effect() {
    auto e = std::make_unique<TextureEffect>();
    std::memset(e.get(), 0, sizeof(TextureEffect));
    return e;
}

} // namespace

TEST(TextureEffect, WaveGoldenValues) {
    auto e = blank_effect();
    const int s = TextureEffect::slot(1, 2);
    e->u_shift_kind[s] = TextureEffect::WAVE_SIN;
    e->u_shift_para[s][0] = 0.5f;
    e->u_shift_para[s][1] = 2.0f;
    EXPECT_NEAR(e->u_shift_value(125, 1, 2), 0.5f, 1e-6f); // phase 0.25
    EXPECT_NEAR(e->u_shift_value(500, 1, 2), 0.0f, 1e-6f); // phase 0

    e->v_shift_kind[s] = TextureEffect::WAVE_LINEAR;
    e->v_shift_rate[s] = 0.5f;
    EXPECT_FLOAT_EQ(e->v_shift_value(1500, 1, 2), 0.75f);
    EXPECT_FLOAT_EQ(e->v_shift_value(2500, 1, 2), 0.25f);

    // A Linear alpha change ramps within [0, 1): truncated it always adds 0.
    e->alpha_change_kind[s] = TextureEffect::WAVE_LINEAR;
    e->alpha_change_para[s][0] = 0.9f;
    for (int t : {0, 100, 555, 1110, 99999})
        EXPECT_EQ(e->alpha_change_value(t, 1, 2), 0);
    e->alpha_change_kind[s] = TextureEffect::WAVE_SIN;
    e->alpha_change_para[s][0] = 100.0f;
    e->alpha_change_para[s][1] = 1.0f;
    EXPECT_EQ(e->alpha_change_value(250, 1, 2), 100);
    EXPECT_EQ(e->alpha_change_value(750, 1, 2), -100); // truncated toward zero
}

TEST(TextureEffect, WaveKinds) {
    const float para[3] = {2.0f, 1.0f, 0.0f}; // amplitude 2, one cycle per second
    const struct {
        int32_t kind;
        int32_t t;
        float expect;
    } cases[] = {
        {TextureEffect::WAVE_COS, 0, 2.0f},      {TextureEffect::WAVE_COS, 500, -2.0f},
        {TextureEffect::WAVE_TAN, 125, 2.0f},    {TextureEffect::WAVE_SIN2, 500, 2.0f},
        {TextureEffect::WAVE_SIN2, 250, 1.0f},   {TextureEffect::WAVE_COS2, 500, 2.0f},
        {TextureEffect::WAVE_COS2, 250, 0.0f},   {TextureEffect::WAVE_PARABOLA, 500, 2.0f},
        {TextureEffect::WAVE_PARABOLA, 0, 0.0f}, {TextureEffect::WAVE_PARABOLA, 250, 1.5f},
        {TextureEffect::WAVE_SIN, 1250, 2.0f},   {7, 250, 0.0f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(TextureEffect::wave_value(c.kind, 0.0f, para, c.t), c.expect, 1e-5f)
            << "kind " << c.kind << " at " << c.t;
}

TEST(TextureEffect, ZeroAndExtremeFrequenciesHoldStill) {
    // Bad data must give a still texture, never a division by zero or NaN.
    const float zero[3] = {1.0f, 0.0f, 0.0f};
    const float too_fast[3] = {1.0f, 2000.0f, 0.0f}; // a cycle shorter than a millisecond
    const float tiny[3] = {1.0f, 1e-9f, 0.0f};       // a cycle longer than the clock can count
    for (int32_t kind = 0; kind <= 6; kind++)
        for (int32_t t : {0, 1, 777, 2000000000, -5}) {
            EXPECT_EQ(TextureEffect::wave_value(kind, 0.0f, zero, t), 0.0f);
            EXPECT_EQ(TextureEffect::wave_value(kind, 2000.0f, too_fast, t),
                      TextureEffect::wave_value(kind, 2000.0f, too_fast, 0));
            EXPECT_FALSE(std::isnan(TextureEffect::wave_value(kind, 1e-9f, tiny, t)));
        }
    EXPECT_EQ(TextureEffect::wave_phase(0.0f, 1234), 0.0f);

    // Layers and stages outside the record have no wave.
    auto e = blank_effect();
    e->u_shift_kind[0] = TextureEffect::WAVE_LINEAR;
    e->u_shift_rate[0] = 1.0f;
    EXPECT_EQ(e->u_shift_value(500, 5, 0), 0.0f);
    EXPECT_EQ(e->v_shift_value(500, 0, -1), 0.0f);
    EXPECT_EQ(e->alpha_change_value(500, 200, 0), 0);
}

TEST(TextureControl, WindowFollowsThePeriod) {
    auto e = blank_effect();
    e->u_shift_kind[0] = TextureEffect::WAVE_LINEAR;
    e->u_shift_rate[0] = 0.5f; // one cycle in 2000 ms
    TextureControl ctrl = {};
    ctrl.period = 5000;
    const struct {
        int32_t offset;
        int32_t clock;
        bool active;
    } cases[] = {
        {0, 0, true},       {0, 2000, true},     {0, 2001, false},    {0, 4999, false},
        {0, 5000, true},    {0, 7000, true},     {0, 7001, false},    {1000, 0, true},
        {1000, 1000, true}, {1000, 1001, false}, {1000, 3999, false}, {1000, 4000, true},
        {1000, 6000, true}, {1000, 6001, false}, {1000, 9000, true},  {1000, 11000, true},
    };
    for (const auto& c : cases) {
        ctrl.offset = c.offset;
        EXPECT_EQ(ctrl.is_active_at(e.get(), c.clock), c.active) << c.offset << " " << c.clock;
    }

    // The V wave's frequency is its second parameter when its kind is not Linear; the shorter
    // window of the two wins.
    ctrl.offset = 0;
    e->v_shift_kind[0] = TextureEffect::WAVE_SIN;
    e->v_shift_para[0][1] = 2.0f; // 500 ms
    EXPECT_TRUE(ctrl.is_active_at(e.get(), 500));
    EXPECT_FALSE(ctrl.is_active_at(e.get(), 501));
}

TEST(TextureControl, NoWaveOrNoPeriodIsAlwaysActive) {
    auto e = blank_effect();
    TextureControl ctrl = {};
    ctrl.period = 3000;
    for (int32_t clock : {0, 1, 2999, 123456})
        EXPECT_TRUE(ctrl.is_active_at(e.get(), clock));

    e->u_shift_kind[0] = TextureEffect::WAVE_LINEAR;
    e->u_shift_rate[0] = 1.0f;
    ctrl.period = 0; // no period: nothing to divide by
    EXPECT_TRUE(ctrl.is_active_at(e.get(), 5555));
    EXPECT_EQ(ctrl.wrap_time(5555), 5555);
    EXPECT_TRUE(ctrl.is_active_at(nullptr, 5555));

    ctrl.period = 1000;
    ctrl.offset = 250;
    EXPECT_EQ(ctrl.wrap_time(1800), 50);
}
