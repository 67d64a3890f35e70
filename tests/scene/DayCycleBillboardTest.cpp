// A billboard that follows the time of day: which of its two windows holds a minute, the values
// it reaches there, and the colour and place an update gives it.
#include "game/GameTime.h"
#include "render/VgaBuf.h"
#include "scene/DayCycleBillboard.h"
#include "scene/View3D.h"

#include <gtest/gtest.h>

namespace {
// Window 0 from 23:00 for two hours: red 0 -> 240, alpha 255 -> 15, x 0 -> 1200, y 100, z 0 -> 120.
const float NIGHT_FROM[7] = {0, 0, 0, 255, 0, 100, 0};
const float NIGHT_TO[7] = {240, 0, 0, 15, 1200, 100, 120};
// Window 1 from 08:00 for four hours.
const float DAY_FROM[7] = {10, 20, 30, 40, 1, 2, 3};
const float DAY_TO[7] = {10, 20, 30, 40, 1, 2, 3};
} // namespace

TEST(DayCycleBillboard, AMinuteFindsItsWindowStrictlyInsideAndWindowZeroFirst) {
    DayCycleBillboard b;
    b.create(NIGHT_FROM, NIGHT_TO, 1380, 120, DAY_FROM, DAY_TO, 480, 240, 10, 10, nullptr);
    struct Case {
        float minute;
        int32_t window;
        float red; // window 0's red at that minute: 2 per minute since its start
    } cases[] = {
        {1430, 0, 100},  // elapsed 50
        {30, 0, 180},    // past midnight: elapsed 90
        {1440, 0, 120},  // midnight itself belongs to the evening side
        {0, 0, 120},
        {1380, -1, 0},   // the start is not inside
        {60, -1, 0},     // nor the end
        {600, 1, 10},    // the day window
        {480, -1, 0},
        {720, -1, 0},
        {300, -1, 0},
    };
    for (const Case& c : cases) {
        float v[7] = {};
        EXPECT_EQ(b.find_window(c.minute), c.window) << c.minute;
        EXPECT_EQ(b.values_at(c.minute, v), c.window) << c.minute;
        if (c.window >= 0) {
            EXPECT_NEAR(v[0], c.red, 1e-3f) << c.minute;
        }
    }
    // Both windows over the same minutes: the first wins.
    DayCycleBillboard both;
    both.create(DAY_FROM, DAY_TO, 600, 60, NIGHT_FROM, NIGHT_TO, 590, 100, 10, 10, nullptr);
    EXPECT_EQ(both.find_window(620), 0);
    EXPECT_EQ(both.find_window(595), 1);
}

TEST(DayCycleBillboard, AWindowWithoutLengthNeverMatchesAndHasNoRates) {
    DayCycleBillboard b;
    b.create(NIGHT_FROM, NIGHT_TO, 600, 0, DAY_FROM, DAY_TO, 700, -5, 10, 10, nullptr);
    for (float m : {0.0f, 599.0f, 600.0f, 601.0f, 700.0f, 1439.0f})
        EXPECT_EQ(b.find_window(m), -1) << m;
    for (float r : b.windows[0].rates)
        EXPECT_EQ(r, 0.0f);
}

TEST(DayCycleBillboard, AnUpdateSetsColourAndPlaceInsideAWindowAndKeepsThemOutside) {
    View3D view;
    VgaBuf target;
    view.init();
    target.width = 640, target.height = 480;
    view.set_viewport(&target, &target, 0, 0, 639, 479);
    DayCycleBillboard b;
    b.create(NIGHT_FROM, NIGHT_TO, 1380, 120, DAY_FROM, DAY_TO, 480, 240, 10, 10, nullptr);
    EXPECT_EQ(b.position.x, 0.0f);
    EXPECT_EQ(b.position.y, 100.0f) << "created at the first state's place";
    const float saved = game_time.minutes;
    game_time.minutes = 30;
    EXPECT_EQ(b.update(&view), 0);
    Color c{};
    b.get_colour(&c);
    EXPECT_EQ(c.b0, 180); // red first, as init takes it
    EXPECT_EQ(c.b3, 75); // alpha 255 - 2 x 90
    EXPECT_NEAR(b.position.x, 900.0f, 1e-3f);
    EXPECT_NEAR(b.position.z, 90.0f, 1e-3f);
    game_time.minutes = 300;
    EXPECT_EQ(b.update(&view), -1);
    EXPECT_EQ(b.active_window, -1);
    b.get_colour(&c);
    EXPECT_EQ(c.b0, 180) << "outside both windows nothing changes";
    EXPECT_NEAR(b.position.x, 900.0f, 1e-3f);
    game_time.minutes = saved;
}
