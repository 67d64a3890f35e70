#include "render/WindowPlacement.h"

#include <gtest/gtest.h>

TEST(WindowPlacement, LargeWindowIsScaledToNineTenthsAndCentred) {
    const FrameWidths frame{3, 22, 3, 3};
    const PlacementRect r = compute_window_rect(1600, 1200, 1280, 1024, frame, true);
    const int w = r.right - r.left, h = r.bottom - r.top;
    EXPECT_LE(w, 1152);
    EXPECT_LE(h, 921);
    // The client keeps 4:3 (within the truncation) and the framed window is centred.
    const int cw = w - 6, ch = h - 25;
    EXPECT_NEAR(double(cw) / ch, 4.0 / 3.0, 0.01);
    EXPECT_EQ(cw, 1146); // (1152 - 6) / 1600 is the tighter scale
    EXPECT_EQ(ch, 859);
    EXPECT_EQ(r.left + frame.left, (1280 - cw) / 2);
    EXPECT_EQ(r.top + frame.top, (1024 - ch) / 2);
}

TEST(WindowPlacement, SmallWindowKeepsItsSizeAndFullScreenSitsAtTheOrigin) {
    const FrameWidths frame{4, 30, 4, 4};
    PlacementRect r = compute_window_rect(800, 600, 1920, 1080, frame, true);
    EXPECT_EQ(r.left, 560 - 4);
    EXPECT_EQ(r.top, 240 - 30);
    EXPECT_EQ(r.right - r.left, 808);
    EXPECT_EQ(r.bottom - r.top, 634);

    r = compute_window_rect(1024, 768, 1024, 768, FrameWidths{0, 0, 0, 0}, false);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.right, 1024);
    EXPECT_EQ(r.bottom, 768);
}

TEST(WindowPlacement, FrameAboveTheDesktopMovesDown) {
    // A tiny desktop whose nine tenths leave no room: the window's frame would start above 0.
    const PlacementRect r = compute_window_rect(100, 20, 200, 10, FrameWidths{0, 30, 0, 0}, true);
    EXPECT_EQ(r.top, 0);
    EXPECT_GE(r.left, 0);
}
