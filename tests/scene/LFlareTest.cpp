// Lens flares: the fade by distance off screen, the elements' places along the flare line
// and the shared texture reference.
#include "scene/LFlare.h"
#include "shell/DisplayMode.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
// The expected numbers assume a 640x480 screen, so the global display mode is replaced for each
// test. The old mode is copied when the fixture is constructed, before SetUp overwrites it.
class LFlareTest : public ::testing::Test {
protected:
    LFlare flare;
    DisplayMode kept = cur_display_mode;

    void SetUp() override {
        cur_display_mode.width = 640;
        cur_display_mode.height = 480;
    }
    void TearDown() override {
        // The texture reference count is static, so a list left open here would upset the exact
        // counts in the sharing test.
        flare.deinit();
        cur_display_mode = kept;
    }

    LFlarePlace place(int i, int16_t lx, int16_t ly) {
        LFlarePlace p{};
        // The strength is what the fade leaves over: a fade of 0.5 gives 255 x 0.5 = 127.5, cut to
        // an alpha of 127.
        flare.place(flare.elements[i], lx, ly, 1 - flare.fade(lx, ly), 1.0f, &p);
        return p;
    }
};
} // namespace

TEST_F(LFlareTest, FadesWithTheDistanceOffScreen) {
    flare.init(100, 0.0f, 1.0f, 320, 240);
    flare.add(0xFF336699, 20, 1.0f, "RING");
    struct Case {
        int16_t x, y;
        float f;
        uint32_t alpha;
    } cases[] = {{0, 0, 0, 255},        {640, 480, 0, 255}, {-50, 240, 0.5f, 127},
                 {320, 530, 0.5f, 127}, {-150, 240, 1, 0},  {790, 0, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        EXPECT_FLOAT_EQ(flare.fade(c.x, c.y), c.f);
        EXPECT_EQ(place(0, c.x, c.y).colour >> 24, c.alpha);
        EXPECT_EQ(place(0, c.x, c.y).colour & 0xFFFFFF, 0x336699u); // red stays in the low byte
    }
}

TEST_F(LFlareTest, ARangeOfZeroJumpsBetweenTheTwoAmounts) {
    // Dividing by this range would fail, so one pixel outside must already give the second amount.
    flare.init(0, 0.2f, 0.9f, 320, 240);
    EXPECT_FLOAT_EQ(flare.fade(100, 100), 0.2f);
    EXPECT_FLOAT_EQ(flare.fade(-1, 100), 0.9f);
    EXPECT_FALSE(std::isnan(flare.fade(-1, 100)));
}

TEST_F(LFlareTest, ElementsLieAlongTheLineThroughTheCentre) {
    flare.init(100, 0.0f, 1.0f, 320, 240);
    flare.add(0xFFFFFFFF, 10, 0.0f, "DOT");
    // The third argument scales the offset from the centre (320, 240). For a light at (420, 300),
    // -1 gives (220, 180), 0 the centre and 1 the light itself.
    flare.add(0xFFFFFFFF, 11, -1.0f, "DOT");
    flare.add(0xFFFFFFFF, 10, 1.0f, "DOT");
    ASSERT_EQ(flare.element_count, 3);
    EXPECT_STREQ(flare.elements[1].bitmap, "DOT");
    const LFlarePlace centre = place(0, 420, 300);
    EXPECT_EQ(centre.x1, 315); // always at the centre
    // The far edge is inclusive: 240 - 5 + 10 - 1 = 244.
    EXPECT_EQ(centre.y2, 244);
    const LFlarePlace mirrored = place(1, 420, 300);
    EXPECT_EQ(mirrored.x1, 220 - 5); // 11 / 2 is 5
    EXPECT_EQ(mirrored.x2, 220 - 5 + 10);
    EXPECT_EQ(mirrored.y1, 180 - 5);

    LFlarePlace p;
    EXPECT_FALSE(flare.place(flare.elements[2], -20, 100, 1, 1, &p)); // wholly off the left edge
    // Ten pixels around -4 cover -9 to 0, so just column 0 is on screen.
    EXPECT_TRUE(flare.place(flare.elements[2], -4, 100, 1, 1, &p));   // overlapping it
    // Rows 480 to 489 start directly below the last visible row, 479.
    EXPECT_FALSE(flare.place(flare.elements[2], 100, 485, 1, 1, &p));
}

TEST_F(LFlareTest, TheTextureReferenceIsSharedAndDroppedWithTheLastList) {
    LFlare other;
    flare.init(100, 0, 1, 0, 0);
    other.init(100, 0, 1, 0, 0);
    // init() takes the reference, not add(): two lists without elements already count as 2.
    EXPECT_EQ(LFlare::use_count, 2);
    other.deinit(); // never filled
    EXPECT_EQ(LFlare::use_count, 1);
    EXPECT_EQ(other.element_count, 0);
    flare.deinit();
    EXPECT_EQ(LFlare::use_count, 0);
    EXPECT_EQ(LFlare::texture, nullptr);
}
