/*
 * Checks a grid of heights that is sized in cells and holds one more point than cells in each
 * direction. The cases set points by hand or fill a plane, then compare interpolated heights,
 * slopes and whole-grid edits with values that can be worked out on paper. Generated grids have no
 * such values, so they are held to a range and to equality with a second run. In the cases init
 * comes first, since it sizes the grid.
 */
#include "core/Plasma.h"

#include <gtest/gtest.h>

namespace {
// A 4 x 3 grid of the plane v = a x + b y + c.
void fill_plane(Plasma& p, int w, int h, int a, int b, int c) {
    p.init(static_cast<int16_t>(w), static_cast<int16_t>(h), 0);
    for (int y = 0; y <= h; ++y)
        for (int x = 0; x <= w; ++x)
            p.set_height(x, y, static_cast<int16_t>(a * x + b * y + c));
}

void expect_all_in_range(const Plasma& p) {
    for (int y = 0; y <= p.height; ++y)
        for (int x = 0; x <= p.width; ++x) {
            ASSERT_GE(p.get_height(x, y), 1) << x << "," << y;
            ASSERT_LE(p.get_height(x, y), 255) << x << "," << y;
        }
    // The corners have a tighter upper bound than the other points: 254 instead of 255.
    for (auto [x, y] : {std::pair<int, int>{0, 0}, {p.width, 0}, {p.width, p.height}, {0, p.height}})
        EXPECT_LE(p.get_height(x, y), 254);
}
} // namespace

TEST(Plasma, InitFillsEveryPoint) {
    Plasma p;
    p.init(4, 2, 7);
    EXPECT_EQ(p.width, 4);
    EXPECT_EQ(p.height, 2);
    // 4 x 2 cells have 5 x 3 = 15 points. They lie row by row, so (4, 2) is at 2 * 5 + 4 = 14, the
    // last one.
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(p.values[i], 7);
    p.set_height(4, 2, 9);
    EXPECT_EQ(p.values[14], 9);
    EXPECT_EQ(p.get_height(4, 2), 9);

    // The copy needs an array of its own, or the deinit of p would take its heights away.
    Plasma copy(p);
    EXPECT_NE(copy.values, p.values);
    EXPECT_EQ(copy.get_height(4, 2), 9);
    p.deinit();
    EXPECT_EQ(p.values, nullptr);
    EXPECT_EQ(p.width, 0);
    EXPECT_EQ(copy.get_height(0, 0), 7);
}

TEST(Plasma, LinearHeightOverBothTriangles) {
    Plasma p;
    p.init(2, 1, 0);
    p.set_height(1, 0, 0);
    p.set_height(2, 0, 10);
    p.set_height(1, 1, 20);
    p.set_height(2, 1, 30);
    // The cell from (1, 0) to (2, 1) is planar: height = 10 * fx + 20 * fy, with fx and fy counted
    // from its corner. (1.25, 0.75) gives 2.5 + 15 = 17.5 whichever way the cell is split.
    EXPECT_FLOAT_EQ(p.height_linear(1.5f, 0.5f, 0), 15);
    EXPECT_FLOAT_EQ(p.height_linear(1.25f, 0.25f, 0), 7.5f);
    EXPECT_FLOAT_EQ(p.height_linear(1.75f, 0.75f, 0), 22.5f);
    EXPECT_FLOAT_EQ(p.height_linear(1.5f, 0.5f, 1), 15);
    EXPECT_FLOAT_EQ(p.height_linear(1.25f, 0.75f, 1), 17.5f);
    EXPECT_FLOAT_EQ(p.height_linear(1.5f, 0.5f, 2), 0);
    // Beyond the grid the last cell is extended.
    EXPECT_FLOAT_EQ(p.height_linear(3.0f, 0.0f, 0), 20);

    // Split 0 and 1 differ where the cell is not planar.
    Plasma q;
    q.init(1, 1, 0);
    q.set_height(1, 1, 100);
    // Split 0 puts the point in the triangle of the three zero corners. Split 1 cuts from (0, 0)
    // to (1, 1), so the point lies a quarter of the way up to 100.
    EXPECT_FLOAT_EQ(q.height_linear(0.25f, 0.25f, 0), 0);
    EXPECT_FLOAT_EQ(q.height_linear(0.25f, 0.25f, 1), 25);
}

TEST(Plasma, SlopesAndBicubicOnAPlane) {
    Plasma p;
    fill_plane(p, 4, 3, 3, 5, 10);
    // The loops take in the border points, where a neighbour is missing on one side and the slope
    // must still be that of the plane.
    for (int y = 0; y <= 3; ++y)
        for (int x = 0; x <= 4; ++x) {
            EXPECT_FLOAT_EQ(p.slope_x(x, y), 3);
            EXPECT_FLOAT_EQ(p.slope_y(x, y), 5);
            EXPECT_FLOAT_EQ(p.slope_xy(x, y), 0);
        }
    const float points[][2] = {{0.5f, 0.5f}, {1.3f, 2.7f}, {3.9f, 0.1f}, {2.0f, 1.0f}, {0, 3.0f}};
    for (const auto& pt : points) {
        float dx = 0, dy = 0;
        EXPECT_NEAR(p.height_bicubic(pt[0], pt[1], &dx, &dy), 3 * pt[0] + 5 * pt[1] + 10, 1e-3) << pt[0];
        EXPECT_NEAR(dx, 3, 1e-3);
        EXPECT_NEAR(dy, 5, 1e-3);
    }
    EXPECT_FLOAT_EQ(p.height_bicubic(2.0f, 1.0f, nullptr, nullptr), 21);
    // Within 0.001 of a grid point the grid value itself is taken.
    EXPECT_FLOAT_EQ(p.height_bicubic(2.9995f, 1.0f, nullptr, nullptr), 24);
}

TEST(Plasma, BicubicAtGridPointsReadsTheGrid) {
    Plasma p;
    p.init(3, 3, 10);
    p.set_height(1, 1, 50);
    p.set_height(2, 1, 30);
    float dx, dy;
    EXPECT_FLOAT_EQ(p.height_bicubic(1.0f, 1.0f, &dx, &dy), 50);
    EXPECT_FLOAT_EQ(dx, p.slope_x(1, 1));
    EXPECT_FLOAT_EQ(dy, p.slope_y(1, 1));
    EXPECT_FLOAT_EQ(p.height_bicubic(1.9995f, 1.0005f, &dx, &dy), 30);
    EXPECT_FLOAT_EQ(dx, p.slope_x(2, 1));
    // Off the grid points the surface is smooth between them.
    float mid = p.height_bicubic(1.5f, 1.0f, nullptr, nullptr);
    EXPECT_GT(mid, 30);
    EXPECT_LT(mid, 55);
}

TEST(Plasma, GenerateStaysInRangeAndRepeats) {
    const int sizes[][2] = {{1, 1}, {2, 1}, {4, 2}, {16, 16}, {33, 7}, {64, 1}, {5, 40}};
    for (int iterative = 0; iterative < 2; ++iterative)
        for (const auto& s : sizes) {
            SCOPED_TRACE(testing::Message() << s[0] << "x" << s[1] << " iterative " << iterative);
            Plasma p, q;
            // Different fills before the same generate call show that nothing of the old heights
            // enters the result.
            p.init(static_cast<int16_t>(s[0]), static_cast<int16_t>(s[1]), 99);
            q.init(static_cast<int16_t>(s[0]), static_cast<int16_t>(s[1]), 0);
            p.generate(iterative, 40, 1234);
            expect_all_in_range(p);
            q.generate(iterative, 40, 1234);
            for (int i = 0; i < (s[0] + 1) * (s[1] + 1); ++i)
                ASSERT_EQ(p.values[i], q.values[i]);
        }
    // A rough landscape reaches both clamps, a smooth one varies gently.
    Plasma rough, smooth;
    rough.init(64, 64, 0);
    rough.generate(0, 1000, 7);
    expect_all_in_range(rough);
    smooth.init(64, 64, 0);
    smooth.generate(1, 0, 7);
    for (int x = 1; x <= 64; ++x)
        EXPECT_LE(std::abs(smooth.get_height(x, 10) - smooth.get_height(x - 1, 10)), 128);
}

TEST(Plasma, RegenerateKeepsPresetValues) {
    for (int iterative = 0; iterative < 2; ++iterative) {
        Plasma p;
        p.init(8, 8, 0);
        // A height of 0 counts as not yet set: regenerate fills such points and leaves the others
        // as they are.
        p.set_height(0, 0, 10);
        p.set_height(8, 0, 20);
        p.set_height(8, 8, 30);
        p.set_height(0, 8, 40);
        p.set_height(3, 5, 200);
        p.regenerate(iterative, 20, 99);
        EXPECT_EQ(p.get_height(0, 0), 10);
        EXPECT_EQ(p.get_height(8, 8), 30);
        EXPECT_EQ(p.get_height(3, 5), 200);
        for (int i = 0; i < 81; ++i)
            EXPECT_GE(p.values[i], 1) << i;
    }
}

TEST(Plasma, AddAllAndHistogram) {
    Plasma p;
    p.init(2, 0, 0);
    p.set_height(0, 0, 5);
    p.set_height(1, 0, 100);
    p.set_height(2, 0, 250);
    // 250 + 10 is held at 255 and loses the excess, so the later -20 gives 235; 15 - 20 is held at
    // 1.
    p.add_all(10);
    EXPECT_EQ(p.get_height(0, 0), 15);
    EXPECT_EQ(p.get_height(2, 0), 255);
    p.add_all(-20);
    EXPECT_EQ(p.get_height(0, 0), 1);
    EXPECT_EQ(p.get_height(1, 0), 90);
    const int32_t thresholds[3] = {50, 90, 200};
    int32_t counts[3] = {7, 7, 7};
    // The counts start at 7 to show that histogram clears them. A height goes to the last
    // threshold it reaches: 90 to index 1, 235 to index 2.
    p.histogram(3, thresholds, counts);
    EXPECT_EQ(counts[0], 0); // 1 is below every threshold and is not counted
    EXPECT_EQ(counts[1], 1);
    EXPECT_EQ(counts[2], 1);
}

TEST(Plasma, StretchBandReflectsAtTheBounds) {
    Plasma p;
    p.init(4, 2, 120);
    p.set_height(1, 1, 140);
    p.set_height(2, 1, 130);
    p.set_height(3, 1, 130);
    p.set_height(4, 0, 90); // outside the band, beside (3, 1) only
    // A positive factor stretches from the low bound: 140 becomes 100 + 40 * 2 = 180, 130 becomes
    // 160.
    p.stretch_band(100, 150, 2);
    EXPECT_EQ(p.get_height(1, 1), 120); // 180 reflected at 150
    EXPECT_EQ(p.get_height(2, 1), 140); // 160 reflected at 150
    EXPECT_EQ(p.get_height(3, 1), 130); // a neighbour lies outside: left alone
    EXPECT_EQ(p.get_height(0, 0), 120); // the border is never changed

    Plasma q;
    q.init(2, 2, 120);
    q.set_height(1, 1, 110);
    q.stretch_band(100, 150, -3); // 150 + 40 * -3 = 30, reflected at 100 to 170, at 150 to 130
    EXPECT_EQ(q.get_height(1, 1), 130);
}
