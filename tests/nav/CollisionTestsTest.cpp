// Segment tests against the collision shapes of actors, in the actor's own frame.
#include "nav/CollisionTests.h"
#include "render/BoundSphere.h"

#include <gtest/gtest.h>

// The expected t is the fraction of the move at first contact. The sphere spans x 8 to 12, so a
// move of 20 from x = 0 meets it at 8 / 20 = 0.4, and a start inside it counts as contact at t =
// 0.
TEST(CollisionTests, PointAgainstSphere) {
    const BoundSphere sphere = {{10, 0, 0}, 2};
    struct Case {
        D3DVECTOR start, move;
        bool hit;
        float t;
    } cases[] = {
        {{0, 0, 0}, {20, 0, 0}, true, 0.4f}, // enters at x = 8
        {{9, 0, 0}, {5, 5, 5}, true, 0.0f},  // starts inside
        {{0, 0, 0}, {5, 0, 0}, false, -1},   // stops short
        {{0, 0, 0}, {-20, 0, 0}, false, -1}, // moves away
        {{0, 3, 0}, {20, 0, 0}, false, -1},  // passes beside
    };
    for (const Case& c : cases) {
        // No hit can give -1, so a miss, whose row also expects -1, shows that the sweep left t
        // untouched.
        float t = -1;
        EXPECT_EQ(CollisionTests::point_sphere_sweep(&t, c.start, c.move, sphere), c.hit);
        EXPECT_NEAR(t, c.t, 1e-5f);
    }
    // Radius 0 is refused even though the point starts exactly at the centre.
    float t = -1;
    EXPECT_FALSE(CollisionTests::point_sphere_sweep(&t, {10, 0, 0}, {1, 0, 0}, BoundSphere{{10, 0, 0}, 0}));
}

// dx, dy, dz are the displacement, not the far end, and the box is the unit cube. From x = -1 a
// move of 4 reaches the face x = 0 at 1 / 4. The row from x = -3 ends at -1 and must miss, though
// its line runs on through the box.
TEST(CollisionTests, SegmentAgainstBox) {
    struct Case {
        float sx, sy, sz, dx, dy, dz;
        bool hit;
        float t;
    } cases[] = {
        {0.5f, 0.5f, 0.5f, 5, 0, 0, true, 0},   // starts inside
        {-1, 0.5f, 0.5f, 4, 0, 0, true, 0.25f}, // enters at x = 0
        {-1, 2, 0.5f, 4, 0, 0, false, -1},      // parallel, above the box
        {-3, 0.5f, 0.5f, 2, 0, 0, false, -1},   // would reach it beyond its end
        {-1, -1, 0.5f, 4, 4, 0, true, 0.25f},   // through a corner edge
    };
    for (const Case& c : cases) {
        float t = -1;
        EXPECT_EQ(CollisionTests::segment_box_hit(&t, c.sx, c.sy, c.sz, c.dx, c.dy, c.dz, 0, 0, 0, 1, 1, 1),
                  c.hit);
        EXPECT_NEAR(t, c.t, 1e-5f);
    }
}

// Side and caps each limit the other. The row from z = 3 crosses the circle at t = 1/3, where z is
// still 1.67, so the hit is the top instead: 3 - 4t = 1 gives 0.5. The row rising from z = 0.5 is
// at 1.5 when it reaches the circle and keeps climbing, so it misses.
TEST(CollisionTests, SegmentAgainstCylinder) {
    // Radius 1, height 2 about the origin: the side spans z in [-1, 1].
    struct Case {
        const char* what;
        float sx, sy, sz, dx, dy, dz, radius, height;
        bool hit;
        float t;
    } cases[] = {
        {"through the side", -3, 0, 0, 6, 0, 0, 1, 2, true, 1 / 3.0f},
        {"from inside the circle", 0.5f, 0, 0.5f, 5, 0, 0, 1, 2, true, 0},
        {"beside the circle", -3, 1.5f, 0, 6, 0, 0, 1, 2, false, -1},
        {"straight down onto the top", 0.3f, 0, 5, 0, 0, -10, 1, 2, true, 0.4f},
        {"straight up onto the bottom", 0, 0.3f, -5, 0, 0, 10, 1, 2, true, 0.4f},
        {"over the side, down onto the top", -3, 0, 3, 6, 0, -4, 1, 2, true, 0.5f},
        {"between the caps, side entry above the top", -3, 0, 0.5f, 6, 0, 3, 1, 2, false, -1},
        {"stops short", -3, 0, 0, 1, 0, 0, 1, 2, false, -1},
        {"vertical, beside", 2, 0, 5, 0, 0, -10, 1, 2, false, -1},
        {"down past the circle's edge", 1.2f, 0, 5, 0, 0, -10, 1, 2, false, -1},
        {"radius 0", -3, 0, 0, 6, 0, 0, 0, 2, false, -1},
        {"height 0", 0, 0, 5, 0, 0, -10, 1, 0, false, -1},
    };
    for (const Case& c : cases) {
        float t = -1;
        EXPECT_EQ(CollisionTests::segment_cylinder_hit(&t, c.sx, c.sy, c.sz, c.dx, c.dy, c.dz, 0, 0, 0,
                                                       c.radius, c.height),
                  c.hit)
            << c.what;
        EXPECT_NEAR(t, c.t, 1e-5f) << c.what;
    }
}
