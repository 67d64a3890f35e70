// The performance stage's effect layer: timed effects removed after their time of game clock,
// straight flights in steps sized by the frame, arcs along their curve in even steps, and the
// layer drawn over a frame on the offscreen device with each effect's bitmap where it stands.
#include "../screens/ScreenFixture.h"
#include "item/PerformanceStage.h"
#include "render/TextureManager.h"
#include "scene/Scene.h"
#include "shell/Sys.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
class StageEffects : public ::testing::Test {
protected:
    // The layer's own scene and sector without the device: enough to show and step effects.
    void SetUp() override {
        sys.game_time_ms = 0;
        sys.elapsed_ms = 33;
        performance_stage.scene = new Scene;
        performance_stage.scene->init();
        performance_stage.sector = performance_stage.scene->add_sector();
    }
    void TearDown() override {
        performance_stage.deinit();
        sys.game_time_ms = 0;
        sys.elapsed_ms = 0;
    }
    static int32_t timed(int32_t delay, int32_t duration, int32_t linger) {
        return performance_stage.add_effect(nullptr, nullptr, 10, 10, delay, duration, -1, -1, linger, false,
                                            nullptr, nullptr, 0, 0);
    }
    static int32_t flight(int32_t x1, int32_t y1, int32_t x2, int32_t y2, bool arc) {
        return performance_stage.add_effect(nullptr, nullptr, x1, y1, 0, 0, x2, y2, 0, arc, nullptr, nullptr, 0,
                                            0);
    }
};
} // namespace

TEST_F(StageEffects, ATimedEffectGoesOnTheFirstTickAtItsEndAndStaysWhileThePauseHoldsTheClock) {
    const int32_t id = timed(0, 1000, 0);
    EXPECT_EQ(id, 1);
    EXPECT_EQ(timed(500, 1000, 200), 2);
    sys.game_time_ms = 999;
    for (int k = 0; k < 5; ++k) // a paused game ticks on a still clock
        performance_stage.process();
    ASSERT_NE(performance_stage.find_effect(id), nullptr);
    EXPECT_TRUE(performance_stage.find_effect(id)->shown);
    sys.game_time_ms = 1000;
    performance_stage.process();
    EXPECT_EQ(performance_stage.find_effect(id), nullptr);
    ASSERT_NE(performance_stage.find_effect(2), nullptr) << "delay + duration + linger: 1700";
    EXPECT_EQ(performance_stage.find_effect(2)->end_time, 1700);
    performance_stage.remove_effect(77); // no such effect: nothing changes
    EXPECT_EQ(performance_stage.effects.size(), 1u);
}

TEST_F(StageEffects, AStraightFlightStepsOncePerTickByTheFrameItWasAddedIn) {
    const int32_t id = flight(0, 0, 450, 0, false);
    StageEffect* e = performance_stage.find_effect(id);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->mode, StageEffect::STRAIGHT);
    EXPECT_EQ(e->step_count, 31) << "450 / 14.85 is 30, and 450 is no multiple of 14";
    for (int k = 0; k < 30; ++k)
        performance_stage.process();
    EXPECT_LT(e->current_x, 450);
    performance_stage.process();
    EXPECT_EQ(e->current_x, 450);
    EXPECT_EQ(e->current_y, 0);
    performance_stage.process(); // arrived, no linger: gone on the next tick
    EXPECT_EQ(performance_stage.find_effect(id), nullptr);

    // A frame with no elapsed time counts as one millisecond: small steps, never a division by 0.
    sys.elapsed_ms = 0;
    StageEffect* slow = performance_stage.find_effect(flight(0, 0, 450, 0, false));
    ASSERT_NE(slow, nullptr);
    EXPECT_EQ(slow->step_count, 1000);
    EXPECT_FLOAT_EQ(slow->step_dx, 0.45f);
    performance_stage.process();
    EXPECT_EQ(slow->step_index, 1);
}

TEST_F(StageEffects, AnArcFollowsItsCurveInEvenStepsToItsTarget) {
    StageEffect* e = performance_stage.find_effect(flight(100, 400, 300, 100, true));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->mode, StageEffect::ARC);
    EXPECT_EQ(e->control1_x, 200);
    EXPECT_EQ(e->control1_y, 100);
    EXPECT_EQ(e->control2_x, 100);
    EXPECT_EQ(e->control2_y, 250);
    EXPECT_FLOAT_EQ(e->dt, 0.01f);
    int32_t x = 0, y = 0;
    e->curve_point(0, x, y);
    EXPECT_EQ(std::pair(x, y), std::pair(100, 400));
    e->curve_point(1, x, y);
    EXPECT_EQ(std::pair(x, y), std::pair(300, 100));

    int32_t ticks = 0, px = 100, py = 400;
    while (!e->is_arrived() && ticks < 1000) {
        performance_stage.process();
        ++ticks;
        const int32_t d = (e->current_x - px) * (e->current_x - px) + (e->current_y - py) * (e->current_y - py);
        if (e->step_length > 0 && e->t < 1.0f && ticks > 2) {
            EXPECT_NEAR(d, e->step_length, 9) << ticks;
        }
        px = e->current_x, py = e->current_y;
    }
    EXPECT_EQ(std::pair(e->current_x, e->current_y), std::pair(300, 100));
    EXPECT_LT(ticks, 200);
}

namespace {
class StageOnDevice : public ScreenFixture {
protected:
    void TearDown() override {
        performance_stage.deinit();
        ScreenFixture::TearDown();
    }
};
} // namespace

TEST_F(StageOnDevice, TheLayerDrawsEachBitmapOverTheFrameFromTheEffectsCreationOn) {
    performance_stage.init();
    ASSERT_EQ(performance_stage.loaded, 1);
    ASSERT_NE(performance_stage.held_texture, nullptr) << "the layer holds INGRPREV";
    Texture* bitmap = texture_manager.get("INGRPREV");
    ASSERT_NE(bitmap, nullptr);
    texture_manager.flush_loads();
    sys.game_time_ms = 0;
    // Not shown yet (a delay), yet its bitmap is drawn from the start.
    performance_stage.add_effect(nullptr, nullptr, 300, 200, 5000, 1000, -1, -1, 0, false, "INGRPREV", bitmap,
                                 128, 64);
    view_2d.clear();
    GfxViewport all = {0, 0, uint32_t(cur_display_mode.width), uint32_t(cur_display_mode.height), 0, 1};
    device()->set_viewport(&all);
    device()->clear(0, nullptr, GFX_CLEAR_TARGET, 0xFF2040C0, 1.0f, 0);
    performance_stage.render();
    const Capture c = capture(200, 150, 400, 250);
    // The bitmap spans (236, 168) to (363, 231): much of it covers the frame's colour there
    // (what it shows is the sample set's pictures).
    int32_t covered = 0;
    for (int32_t y = 168; y <= 231; ++y)
        for (int32_t x = 236; x <= 363; ++x)
            covered += !near(c.at(x, y), 0x2040C0);
    EXPECT_GT(covered, 128 * 64 / 10);
    for (auto [x, y] : {std::pair{230, 200}, {370, 200}, {300, 160}, {300, 240}})
        EXPECT_TRUE(near(c.at(x, y), 0x2040C0)) << x << "," << y << " " << std::hex << c.at(x, y);
    texture_manager.release(bitmap);
}
