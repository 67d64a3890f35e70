// The plane's small helpers: a triangle's tangent (plain, mirrored, tilted off its normal),
// quad corners turned, scaled and moved, the slot and pair setters, the draw modes and
// the query that always answers 0.
#include "mesh/Plane.h"
#include "mesh/PlaneHelpers.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

void expect_near(const D3DVECTOR& a, const D3DVECTOR& b) {
    EXPECT_NEAR(a.x, b.x, 1e-5f);
    EXPECT_NEAR(a.y, b.y, 1e-5f);
    EXPECT_NEAR(a.z, b.z, 1e-5f);
}

} // namespace

TEST(PlaneHelpers, TriangleTangent) {
    const D3DVECTOR up{0, 0, 1};
    struct Case {
        const char* what;
        D3DVECTOR a, b, c;
        float uv[6];
        D3DVECTOR n, want;
    } cases[] = {
        // u grows along x: du1 = 1, du2 = 0, so the tangent is -e2 normalised... along the
        // formula du2 e1 - du1 e2 = -(c - a).
        {"u along x", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1, 0, 0, 1}, up, {0, -1, 0}},
        // Mirrored (du1 dv2 < du2 dv1): both u differences change sign.
        {"mirrored", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1, 0, 0, 1}, up, {0, -1, 0}},
        // Edges are first made perpendicular to the normal: the z rise drops out.
        {"tilted edge", {0, 0, 0}, {1, 0, 5}, {0, 1, 3}, {0, 0, 1, 0, 0, 1}, up, {0, -1, 0}},
        {"u along y", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0, 1, 1, 0}, up, {-1, 0, 0}},
        {"degenerate", {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 1, 0, 0, 1}, up, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expect_near(
            triangle_tangent(c.a, c.b, c.c, c.uv[0], c.uv[1], c.uv[2], c.uv[3], c.uv[4], c.uv[5], c.n),
            c.want);
    }
}

TEST(PlaneHelpers, CornersTurnedScaledAndMoved) {
    D3DVECTOR q[4] = {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}};
    turn_scale_corners(q, 0, 0, 0, 2);
    expect_near(q[0], {2, 0, 0});
    expect_near(q[3], {0, -2, 0});
    // A quarter turn keeps the corners on the circle and swaps them round.
    D3DVECTOR r[4] = {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}};
    turn_scale_corners(r, float(M_PI / 2), 0, 0, 1);
    for (const D3DVECTOR& p : r)
        EXPECT_NEAR(p.x * p.x + p.y * p.y + p.z * p.z, 1.0f, 1e-5f);
    EXPECT_GT(std::fabs(r[0].x - 1.0f), 0.5f) << "turned";
    move_corners(q, {10, 20, 30});
    expect_near(q[0], {12, 20, 30});
    expect_near(q[2], {8, 20, 30});

    D3DVECTOR slots[3] = {};
    plane_store_vector(slots, 1, {4, 5, 6});
    expect_near(slots[1], {4, 5, 6});
    expect_near(slots[2], {0, 0, 0});
    int32_t pair[2] = {};
    plane_set_pair(pair, 7, -8);
    EXPECT_EQ(pair[0], 7);
    EXPECT_EQ(pair[1], -8);
    plane_no_op();
}

TEST(PlaneHelpers, DrawModesAndTheReservedQuery) {
    Plane p;
    EXPECT_EQ(p.query_reserved(), 0);
    for (int32_t mode : {1, 2, 0}) {
        p.set_draw_mode(mode);
        EXPECT_EQ(p.draw_mode, mode);
    }
    // The water's bump mode is the plane's draw mode.
    p.set_bump_mode(2);
    EXPECT_EQ(p.draw_mode, 2);
    p.set_bump_mode(0);
    EXPECT_EQ(p.draw_mode, 0);
    EXPECT_EQ(p.query_reserved(), 0);
}
