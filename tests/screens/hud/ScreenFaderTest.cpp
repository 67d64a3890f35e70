// The screen fader: its opacity over the game time for both directions, the end of a fade, a
// fade of no length, and the black quad it lays over the frame, read back from the offscreen
// device.
#include "../ScreenFixture.h"
#include "screens/hud/ScreenFader.h"
#include "shell/Sys.h"

#include <gtest/gtest.h>

namespace {
struct FadeStep {
    uint32_t at_ms; // game time since the start
    int32_t alpha;
    uint8_t state; // after the update
};

void run_fade(ScreenFader& f, bool out, uint32_t seconds, std::initializer_list<FadeStep> steps) {
    sys.game_time_ms = 1000;
    if (out) {
        f.set_fade_out_time(seconds);
        f.start_fade_out();
    } else {
        f.set_fade_in_time(seconds);
        f.start_fade_in();
    }
    for (const FadeStep& s : steps) {
        sys.game_time_ms = 1000 + s.at_ms;
        f.update();
        EXPECT_EQ(f.alpha, s.alpha) << (out ? "out " : "in ") << seconds << " s at " << s.at_ms;
        EXPECT_EQ(f.state, s.state) << (out ? "out " : "in ") << seconds << " s at " << s.at_ms;
    }
}
} // namespace

TEST(ScreenFader, OpacityFollowsTheGameTimeAndAFadeEndsAtItsFarEnd) {
    const uint32_t saved = sys.game_time_ms;
    ScreenFader f;
    EXPECT_EQ(f.fade_in_seconds, 3u);
    EXPECT_EQ(f.fade_out_seconds, 1u);
    EXPECT_FALSE(f.is_active());
    const uint8_t OUT = ScreenFader::FADING_OUT, IN = ScreenFader::FADING_IN, IDLE = ScreenFader::IDLE;
    // Out over a second: 127 at half, 255 and idle at the end, 0 on the next idle update.
    run_fade(f, true, 1, {{0, 0, OUT}, {500, 127, OUT}, {999, 254, OUT}, {1000, 255, IDLE}, {1001, 0, IDLE}});
    // In over three seconds.
    run_fade(f, false, 3, {{0, 255, IN}, {1500, 127, IN}, {2999, 0, IDLE}});
    run_fade(f, false, 3, {{3000, 0, IDLE}});
    // A paused game keeps the opacity: the same game time gives the same value.
    run_fade(f, true, 1, {{250, 63, OUT}, {250, 63, OUT}});
    // A clock set back before the start clamps to the start's value.
    run_fade(f, true, 1, {{uint32_t(-100), 0, OUT}});
    run_fade(f, false, 1, {{uint32_t(-100), 255, IN}});
    // No length: done on the first update, at its far end.
    run_fade(f, true, 0, {{0, 255, IDLE}});
    run_fade(f, false, 0, {{0, 0, IDLE}});
    // A start turns the direction without touching the opacity until the next update.
    run_fade(f, true, 1, {{500, 127, OUT}});
    f.start_fade_in();
    EXPECT_EQ(f.alpha, 127);
    EXPECT_TRUE(f.is_fading_in());
    sys.game_time_ms = saved;
}

class ScreenFaderPixels : public ScreenFixture {};

// Idle it lays nothing; fading it darkens the whole frame by its opacity.
TEST_F(ScreenFaderPixels, TheQuadDarkensTheWholeFrame) {
    ScreenFader f;
    const uint32_t white = 0xFFFFFFFF;
    render([&](uint8_t layer) { if (layer == 1) f.disp(); }, white);
    Capture c = capture(0, 0, 1023, 767);
    EXPECT_EQ(c.at(0, 0), 0xFFFFFFu);
    EXPECT_EQ(c.at(1023, 767), 0xFFFFFFu);

    f.state = ScreenFader::FADING_OUT;
    f.alpha = 128;
    render([&](uint8_t layer) { if (layer == 1) f.disp(); }, white);
    c = capture(0, 0, 1023, 767);
    for (auto [x, y] : {std::pair{0, 0}, {1023, 767}, {512, 384}})
        EXPECT_TRUE(near(c.at(x, y), 0x7F7F7F)) << std::hex << c.at(x, y);

    f.alpha = 255;
    render([&](uint8_t layer) { if (layer == 1) f.disp(); }, white);
    c = capture(0, 0, 1023, 767);
    EXPECT_EQ(c.at(0, 0), 0u);
    EXPECT_EQ(c.at(1023, 767), 0u);
}
