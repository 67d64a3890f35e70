// Region codes, segment clipping, polygon-against-rectangle and segment-against-box.
#include "nav/Clipping.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(Clipping, RegionCodes) {
    struct Case {
        float x, y;
        int code;
    } cases2[] = {{-1, 5, 8}, {11, 11, 5}, {5, -1, 2}, {0, 10, 0}, {10, 0, 0}, {5, 5, 0}, {-1, -1, 10}};
    for (const Case& c : cases2)
        EXPECT_EQ(Clipping::outcode_2d(c.x, c.y, 0, 10, 0, 10), c.code) << c.x << "," << c.y;
    EXPECT_EQ(Clipping::outcode_3d(-1, 11, 5, 0, 10, 0, 10, 0, 10), 24);
    EXPECT_EQ(Clipping::outcode_3d(11, -1, -1, 0, 10, 0, 10, 0, 10), 32 + 4 + 2);
    EXPECT_EQ(Clipping::outcode_3d(5, 5, 11, 0, 10, 0, 10, 0, 10), 1);
    EXPECT_EQ(Clipping::outcode_3d(10, 0, 10, 0, 10, 0, 10, 0, 10), 0); // on the border
}

TEST(Clipping, SegmentAgainstRectangle) {
    struct Case {
        float x1, y1, x2, y2;
        int result;
        float cx1, cy1, cx2, cy2; // the clipped ends when accepted
    } cases[] = {
        {-5, 5, 15, 5, 1, 0, 5, 10, 5},  // through, both ends moved
        {-5, -5, -1, 20, 0, 0, 0, 0, 0}, // wholly left
        {2, 3, 4, 5, 1, 2, 3, 4, 5},     // inside, untouched
        {-5, 5, 5, 15, 1, 0, 10, 0, 10}, // grazes the corner (0, 10)
        {-5, 0, 5, 20, 1, 0, 10, 0, 10}, // crosses x = 0 at y = 10
        {-2, 11, 12, 11, 0, 0, 0, 0, 0}, // above, parallel
        {5, 20, 5, -20, 1, 5, 10, 5, 0}, // vertical through
        {-10, 5, 5, 20, 0, 0, 0, 0, 0},  // crosses the corner region outside
    };
    for (const Case& c : cases) {
        float x1 = c.x1, y1 = c.y1, x2 = c.x2, y2 = c.y2;
        ASSERT_EQ(Clipping::clip_segment_2d(x1, y1, x2, y2, 0, 10, 0, 10), c.result)
            << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
        if (c.result) {
            EXPECT_NEAR(x1, c.cx1, 1e-5f);
            EXPECT_NEAR(y1, c.cy1, 1e-5f);
            EXPECT_NEAR(x2, c.cx2, 1e-5f);
            EXPECT_NEAR(y2, c.cy2, 1e-5f);
        }
    }
}

TEST(Clipping, PolygonAgainstRectangle) {
    const float around[] = {-100, -100, 50, 200, 200, -100}; // encloses the rectangle
    const float inside[] = {2, 2, 4, 8, 8, 2};
    const float left[] = {-5, 0, -1, 5, -3, 10};
    const float across[] = {-5, 4, 15, 5, -5, 6};      // left edge to past the right edge
    const float corner_gap[] = {-5, 8, 2, 15, -5, 15}; // beside the corner, codes share nothing
    const float touching[] = {10, 10, 15, 10, 15, 15}; // one corner on the rectangle's corner
    const float big[] = {-3, 5, 0, -3, 5, -5, 10, -3, 13, 5, 10, 13, 5, 15, 0, 13, -3, 9}; // 9 points
    struct Case {
        const float* points;
        int n;
        bool overlaps;
    } cases[] = {{around, 3, true},      {inside, 3, true},   {left, 3, false}, {across, 3, true},
                 {corner_gap, 3, false}, {touching, 3, true}, {big, 9, true},   {inside, 0, false}};
    for (const Case& c : cases)
        EXPECT_EQ(Clipping::polygon_overlaps_rect(c.points, c.n, 0, 10, 0, 10), c.overlaps) << c.points[0];

    // More points than fit the small scratch arrays: a 40-gon around the rectangle's centre.
    float ring[80];
    for (int k = 0; k < 40; ++k) {
        ring[2 * k] = 5 + 8 * std::cos(k * 6.2831853f / 40);
        ring[2 * k + 1] = 5 + 8 * std::sin(k * 6.2831853f / 40);
    }
    EXPECT_TRUE(Clipping::polygon_overlaps_rect(ring, 40, 0, 10, 0, 10));
    for (int k = 0; k < 40; ++k)
        ring[2 * k] += 30;
    EXPECT_FALSE(Clipping::polygon_overlaps_rect(ring, 40, 0, 10, 0, 10));
}

TEST(Clipping, SegmentAgainstBox) {
    struct Case {
        float x1, y1, z1, x2, y2, z2;
        bool meets;
    } cases[] = {
        {-5, 5, 12, 15, 5, 12, false},   // passes above
        {5, 5, 5, 20, 20, 20, true},     // one end inside
        {-5, -5, -5, 15, 15, 15, true},  // through the diagonal
        {-5, 5, 5, -1, 5, 5, false},     // stops short
        {-5, 10, 10, 15, 10, 10, true},  // along an edge
        {-5, 12, 5, 5, -8, 5, true},     // enters through y = 10 after x = 0
        {-5, 16, 5, 5, 4.5f, 15, false}, // passes the corner region outside
    };
    for (const Case& c : cases)
        EXPECT_EQ(Clipping::segment_meets_box(c.x1, c.y1, c.z1, c.x2, c.y2, c.z2, 0, 10, 0, 10, 0, 10),
                  c.meets)
            << c.x1 << "," << c.y1 << "," << c.z1;
}
