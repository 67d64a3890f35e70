// The small geometric tests: overlaps, point and sphere sweeps, the solvers, oriented-box frames,
// the slope and the rotation-vector quaternion.
#include "nav/CollisionTests.h"
#include "nav/PrimitiveTests.h"
#include "CollisionSampler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>

// Checks geometric helpers against hand-worked cases, with no world, mesh or shared state, so the
// tests can run in any order. Overlap and sweep cases sit in tables: overlap answers are computed
// while the table is built and compared afterwards, while each sweep is a callable that the
// sampler runs with a place to put its hit time. Solvers, box frames, slope and quaternion are
// called step by step, and there outputs carry over from one call to the next, so the order of
// those lines matters. Touching counts as contact throughout the tables.
TEST(PrimitiveTests, Overlaps) {
    // Distances to this box decide the sphere and cylinder cases. The sphere at (1.5, 1.5, 1.5) is
    // sqrt(0.75) = 0.866 from the corner, inside its radius of 0.9. The one at (0.5, 1.9, 1.9) is
    // 1.27 from an edge, outside radius 1, though neither axis alone is more than 0.9 away.
    const BoundBox unit = {{0, 0, 0}, {1, 1, 1}};
    struct Case {
        const char* what;
        // Cylinders are given by centre, radius and full height. A height of 2 at z 0 spans -1 to
        // 1, so a second one centred at z 2 just touches it and one at z 2.1 does not.
        bool got, want;
    } cases[] = {
        {"spheres touching", PrimitiveTests::spheres_overlap({0, 0, 0}, 1, {0, 0, 3}, 2), true},
        {"spheres apart", PrimitiveTests::spheres_overlap({0, 0, 0}, 1, {0, 0, 3.1f}, 2), false},
        {"sphere off a box edge", PrimitiveTests::sphere_box_overlap({0.5f, 1.9f, 1.9f}, 1, unit), false},
        {"sphere on a box face", PrimitiveTests::sphere_box_overlap({0.5f, 0.5f, 2}, 1, unit), true},
        {"sphere near a box corner", PrimitiveTests::sphere_box_overlap({1.5f, 1.5f, 1.5f}, 0.9f, unit),
         true},
        {"cylinders side by side", PrimitiveTests::cylinders_overlap({0, 0, 0}, 1, 2, {2, 0, 0}, 1, 2), true},
        {"cylinders end to end", PrimitiveTests::cylinders_overlap({0, 0, 0}, 1, 2, {0.5f, 0, 2}, 1, 2),
         true},
        {"cylinders stacked apart", PrimitiveTests::cylinders_overlap({0, 0, 0}, 1, 2, {0, 0, 2.1f}, 1, 2),
         false},
        {"cylinders beside", PrimitiveTests::cylinders_overlap({0, 0, 0}, 1, 2, {2.1f, 0, 0}, 1, 2), false},
        // Cylinder of radius 1, height 2 at the origin against spheres at its side and caps.
        {"sphere at the side", PrimitiveTests::cylinder_sphere_overlap({0, 0, 0}, 1, 2, {1.9f, 0, 0.5f}, 1),
         true},
        {"sphere beside", PrimitiveTests::cylinder_sphere_overlap({0, 0, 0}, 1, 2, {2.1f, 0, 0.5f}, 1),
         false},
        {"sphere on the cap", PrimitiveTests::cylinder_sphere_overlap({0, 0, 0}, 1, 2, {0.5f, 0, 1.9f}, 1),
         true},
        {"sphere over the rim",
         PrimitiveTests::cylinder_sphere_overlap({0, 0, 0}, 1, 2, {1.5f, 0, 1.5f}, 0.6f),
         false}, // 0.707 from the rim
        {"sphere below the rim",
         PrimitiveTests::cylinder_sphere_overlap({0, 0, 0}, 1, 2, {1.3f, 0, -1.3f}, 0.5f),
         true}, // 0.42 from the rim
        {"sphere above the cap", PrimitiveTests::cylinder_sphere_overlap({0, 0, 0}, 1, 2, {0, 0, 2.1f}, 1),
         false},
        // Cylinder against the unit box: from the side, over a corner, above.
        {"cylinder at a box side", PrimitiveTests::cylinder_box_overlap({1.4f, 0.5f, 0.5f}, 0.5f, 1, unit),
         true},
        {"cylinder off a corner", PrimitiveTests::cylinder_box_overlap({1.4f, 1.4f, 0.5f}, 0.5f, 1, unit),
         false},
        {"cylinder at a corner", PrimitiveTests::cylinder_box_overlap({1.3f, 1.3f, 0.5f}, 0.5f, 1, unit),
         true},
        {"cylinder on the top", PrimitiveTests::cylinder_box_overlap({0.5f, 0.5f, 1.5f}, 0.1f, 1, unit),
         true},
        {"cylinder above", PrimitiveTests::cylinder_box_overlap({0.5f, 0.5f, 1.6f}, 0.1f, 1, unit), false},
        {"no contact", PrimitiveTests::no_contact(unit, 1.0f), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.want) << c.what;
}

TEST(PrimitiveTests, Sweeps) {
    // The hit time is a ratio of two plane values, so the normal's length cancels: from z 4 moving
    // by -8, the values are 8 and -16, giving 0.5.
    const PlaneEq floor = {0, 0, 2, 0}; // z = 0 facing up, normal not of unit length
    // Along the x axis this ball spans 8 to 12, which is where the times of the point and sphere
    // sweeps below come from.
    const BoundSphere ball = {{10, 0, 0}, 2};
    // Each case ends with the expected answer and hit time. The time is a fraction of the whole
    // motion vector, from 0 at the start to 1 at the end; for a miss the entry is just 0.
    const sampler::SweepCase cases[] = {
        {"point on the plane",
         [&](float* t) {
             return PrimitiveTests::segment_plane_hit(t, {1, 1, 0}, {0, 0, -1}, floor);
         },
         true, 0},
        {"point behind the plane",
         [&](float* t) {
             // Planes are one-sided: a point starting behind does not hit even when its motion
             // carries it out through the front.
             return PrimitiveTests::segment_plane_hit(t, {0, 0, -1}, {0, 0, 5}, floor);
         },
         false, 0},
        {"point falling onto the plane",
         [&](float* t) {
             return PrimitiveTests::segment_plane_hit(t, {0, 0, 4}, {0, 0, -8}, floor);
         },
         true, 0.5f},
        {"point stopping short",
         [&](float* t) {
             return PrimitiveTests::segment_plane_hit(t, {0, 0, 4}, {0, 0, -3}, floor);
         },
         false, 0},
        {"point rising",
         [&](float* t) {
             return PrimitiveTests::segment_plane_hit(t, {0, 0, 4}, {0, 0, 3}, floor);
         },
         false, 0},
        {"sphere falling onto the plane",
         [&](float* t) {
             return PrimitiveTests::sphere_plane_sweep(t, {0, 0, 5}, 1, {0, 0, -1}, {0, 0, 1, 0});
         },
         false, 0},
        {"sphere reaching the plane",
         [&](float* t) {
             // The leading surface counts, not the centre: the gap is 5 - 1 = 4, and 4 of the 8
             // units travelled gives 0.5.
             return PrimitiveTests::sphere_plane_sweep(t, {0, 0, 5}, 1, {0, 0, -8}, {0, 0, 1, 0});
         },
         true, 0.5f},
        {"sphere touching the plane",
         [&](float* t) {
             // The motion runs parallel to the plane, so there is no approach speed to divide by.
             // Contact at the start has to answer on its own, at time 0.
             return PrimitiveTests::sphere_plane_sweep(t, {0, 0, 1}, 1, {1, 0, 0}, {0, 0, 1, 0});
         },
         true, 0},
        {"sphere behind the plane",
         [&](float* t) {
             // The sphere spans z -3 to 1 and so straddles the plane, yet it is a miss because its
             // centre is already behind.
             return PrimitiveTests::sphere_plane_sweep(t, {0, 0, -1}, 2, {0, 0, -1}, {0, 0, 1, 0});
         },
         false, 0},
        {"point into a sphere",
         [&](float* t) {
             return CollisionTests::point_sphere_sweep(t, {0, 0, 0}, {20, 0, 0}, ball);
         },
         true, 0.4f},
        {"point inside a sphere",
         [&](float* t) {
             // The start is 1.41 from the centre, inside radius 2, so the hit is at time 0 even
             // though the point is moving.
             return CollisionTests::point_sphere_sweep(t, {9, 1, 0}, {-5, 0, 0}, ball);
         },
         true, 0},
        {"point grazing a sphere",
         [&](float* t) {
             // A path that is exactly tangent is a hit: y equals the radius, and the closest point
             // at x 10 is halfway along the 20 units.
             return CollisionTests::point_sphere_sweep(t, {0, 2, 0}, {20, 0, 0}, ball);
         },
         true, 0.5f},
        {"point missing a sphere",
         [&](float* t) {
             return CollisionTests::point_sphere_sweep(t, {0, 2.1f, 0}, {20, 0, 0}, ball);
         },
         false, 0},
        {"point resting outside",
         [&](float* t) {
             // With no motion there is no path to solve for, so the start position alone decides:
             // outside is a miss, inside (next case) is a hit at 0.
             return CollisionTests::point_sphere_sweep(t, {0, 0, 0}, {0, 0, 0}, ball);
         },
         false, 0},
        {"point resting inside",
         [&](float* t) {
             return CollisionTests::point_sphere_sweep(t, {10, 1, 0}, {0, 0, 0}, ball);
         },
         true, 0},
        // A circle of radius 2 around the vertical line through (10, 0): z does not matter.
        {"flat: across the line",
         [&](float* t) {
             // The last two arguments are the radius and the index of the ignored axis, here 2 for
             // z. Only x and y count, so the entry is at x 8 of 20, or 0.4.
             return PrimitiveTests::point_sphere_sweep_flat(t, {0, 0, 50}, {20, 0, -90}, {10, 0, 0}, 2, 2);
         },
         true, 0.4f},
        {"flat: along the line",
         [&](float* t) {
             // Once z is dropped this motion has zero length, so the case reduces to a resting
             // point 10 away from a circle of radius 2.
             return PrimitiveTests::point_sphere_sweep_flat(t, {0, 0, 0}, {0, 0, 9}, {10, 0, 0}, 2, 2);
         },
         false, 0},
        {"flat: on the line, moving along it",
         [&](float* t) {
             return PrimitiveTests::point_sphere_sweep_flat(t, {9, 0, 0}, {0, 0, 9}, {10, 0, 0}, 2, 2);
         },
         true, 0},
        {"flat: no axis dropped",
         [&](float* t) {
             // Index 3 names no axis, so nothing is flattened; in full space this path passes 50
             // above the centre, far outside the radius.
             return PrimitiveTests::point_sphere_sweep_flat(t, {0, 0, 50}, {20, 0, 0}, {10, 0, 0}, 2, 3);
         },
         false, 0},
        {"spheres head-on",
         [&](float* t) {
             // Equivalent to a point against a ball of the summed radii, 1 + 2 = 3: contact comes
             // after 7 of the 20 units, at 0.35.
             return PrimitiveTests::sphere_sphere_sweep(t, {{0, 0, 0}, 1}, {20, 0, 0}, ball);
         },
         true, 0.35f},
        {"spheres passing",
         [&](float* t) {
             return PrimitiveTests::sphere_sphere_sweep(t, {{0, 3.1f, 0}, 1}, {20, 0, 0}, ball);
         },
         false, 0},
        {"spheres overlapping",
         [&](float* t) {
             return PrimitiveTests::sphere_sphere_sweep(t, {{8, 0, 0}, 1}, {-1, 0, 0}, ball);
         },
         true, 0},
        {"spheres resting apart",
         [&](float* t) {
             return PrimitiveTests::sphere_sphere_sweep(t, {{0, 0, 0}, 1}, {0, 0, 0}, ball);
         },
         false, 0},
        {"spheres resting in touch",
         [&](float* t) {
             return PrimitiveTests::sphere_sphere_sweep(t, {{7, 0, 0}, 1}, {0, 0, 0}, ball);
         },
         true, 0},
        {"zero radius on the same centre",
         [&](float* t) {
             return PrimitiveTests::sphere_sphere_sweep(t, {{10, 0, 0}, 0}, {1, 0, 0}, ball);
         },
         false, 0},
        {"spheres too far for the step",
         [&](float* t) {
             return PrimitiveTests::sphere_sphere_sweep(t, {{0, 0, 0}, 1}, {5, 0, 0}, ball);
         },
         false, 0},
        // A torus of ring radius 4, tube 1 around the z axis at height 0.
        {"torus: falling onto the tube",
         [&](float* t) {
             return PrimitiveTests::point_torus_sweep(t, {4, 0, 5}, {0, 0, -8}, {0, 0, 0}, 4, 1);
         },
         true, 0.5f},
        {"torus: through the hole",
         [&](float* t) {
             // The hole has radius 4 - 1 = 3, so a path down the axis never comes nearer than 3 to
             // the tube's surface.
             return PrimitiveTests::point_torus_sweep(t, {0, 0, 5}, {0, 0, -10}, {0, 0, 0}, 4, 1);
         },
         false, 0},
        {"torus: across from outside",
         [&](float* t) {
             // The line meets the tube at x -5, -3, 3 and 5. The earliest crossing must win: 5 of
             // 20 units, or 0.25.
             return PrimitiveTests::point_torus_sweep(t, {-10, 0, 0}, {20, 0, 0}, {0, 0, 0}, 4, 1);
         },
         true, 0.25f},
        {"torus: resting in the tube",
         [&](float* t) {
             return PrimitiveTests::point_torus_sweep(t, {0, 4.5f, 0}, {0, 0, 0}, {0, 0, 0}, 4, 1);
         },
         true, 0},
        {"torus: resting outside",
         [&](float* t) {
             return PrimitiveTests::point_torus_sweep(t, {0, 0, 3}, {0, 0, 0}, {0, 0, 0}, 4, 1);
         },
         false, 0},
    };
    sampler::check_sweeps(cases, 1e-4f);
}

TEST(PrimitiveTests, Solvers) {
    // The marker value shows whether a solver wrote its outputs or left them alone.
    float x1 = sampler::UNTOUCHED, x2 = sampler::UNTOUCHED;
    EXPECT_EQ(PrimitiveTests::solve_quadratic(&x1, &x2, 1, 0, -1), 2);
    EXPECT_EQ(x1, -1);
    EXPECT_EQ(x2, 1);
    // For the same equation this variant returns the larger root first, so the two solvers cannot
    // be swapped without also swapping the outputs.
    EXPECT_EQ(PrimitiveTests::solve_quadratic_ordered(&x1, &x2, 1, 0, -1), 2);
    EXPECT_EQ(x1, 1);
    EXPECT_EQ(x2, -1);
    EXPECT_EQ(PrimitiveTests::solve_quadratic(&x1, &x2, 1, -4, 4), 1); // double root
    EXPECT_EQ(x1, 2);
    EXPECT_EQ(x2, 2);
    EXPECT_EQ(PrimitiveTests::solve_quadratic(&x1, &x2, 1, 0, 1), 0);
    // With a zero leading coefficient the equation becomes 2x - 3 = 0, and its single root is
    // written to both outputs.
    EXPECT_EQ(PrimitiveTests::solve_quadratic(&x1, &x2, 0, 2, -3), 1); // linear
    EXPECT_EQ(x1, 1.5f);
    EXPECT_EQ(x2, 1.5f);
    // Set back to the marker because the linear case above left 1.5 in both; otherwise the check
    // for an unwritten output would prove nothing.
    x1 = x2 = sampler::UNTOUCHED;
    EXPECT_EQ(PrimitiveTests::solve_quadratic_ordered(&x1, &x2, 0, 2, -3), 0);
    EXPECT_EQ(x1, sampler::UNTOUCHED);

    float x = 0, y = 0;
    EXPECT_TRUE(PrimitiveTests::solve_linear_pair(&x, &y, 1, 1, -3, 1, -1, -1)); // x + y = 3, x - y = 1
    EXPECT_FLOAT_EQ(x, 2);
    EXPECT_FLOAT_EQ(y, 1);
    // The determinant 1 * 4 - 2 * 2 is 0, so the lines have no single crossing and the solver
    // reports failure.
    EXPECT_FALSE(PrimitiveTests::solve_linear_pair(&x, &y, 1, 2, 0, 2, 4, 1)); // parallel

    // Coefficients run from x^4 down to the constant, followed by the interval's low and high
    // ends; this is x - 0.5 on 0 to 1.
    EXPECT_NEAR(PrimitiveTests::quartic_first_root(0, 0, 0, 1, -0.5, 0, 1), 0.5, 1e-9);
    // No root is reported as the low end minus 1, which lies outside the interval and so cannot be
    // mistaken for a root. Callers have to compare the result with the low end.
    EXPECT_EQ(PrimitiveTests::quartic_first_root(0, 0, 1, 0, 1, 0, 1), -1.0); // x^2 + 1: none
    EXPECT_EQ(PrimitiveTests::quartic_first_root(0, 0, 0, 0, 1, 2, 3), 1.0);  // a constant: lo - 1
    // (x - 0.3)(x - 0.7)(x^2 + 1): the first root of two in the interval.
    EXPECT_NEAR(PrimitiveTests::quartic_first_root(1, -1, 1.21, -1, 0.21, 0, 1), 0.3, 1e-9);
    // (x - 0.40)(x - 0.42)(x + 2)(x + 3): both roots between two samples, found through the turn
    // of the slope.
    EXPECT_NEAR(PrimitiveTests::quartic_first_root(1, 4.18, 2.068, -4.08, 1.008, 0, 1), 0.40, 1e-9);
    // x^4 + 1 has no real root.
    EXPECT_EQ(PrimitiveTests::quartic_first_root(1, 0, 0, 0, 1, 0, 1), -1.0);
    // Newton keeps the best point it met, the start included.
    EXPECT_NEAR(PrimitiveTests::quartic_newton(0, 0, 1, 0, -2, 1), std::sqrt(2.0), 1e-12);
    // The slope of x^4 is also 0 at the start, so a Newton step would divide by zero; the start is
    // already the root and must come back unchanged.
    EXPECT_EQ(PrimitiveTests::quartic_newton(1, 0, 0, 0, 0, 0), 0.0);
}

TEST(PrimitiveTests, BoxFramesAndHelpers) {
    // A box turned 90 degrees about z: edges along y, -x and z.
    const OBox box = {{0, 2, 0}, {-4, 0, 0}, {0, 0, 6}, {10, 20, 30}};
    BoundBox local;
    D3DMATRIX m;
    // Edges are full side lengths, not half ones, and the local box starts at the origin, so its
    // maximum is simply the three edge lengths 2, 4 and 6.
    PrimitiveTests::obox_to_frame(local, m, box);
    EXPECT_FLOAT_EQ(local.max.x, 2);
    EXPECT_FLOAT_EQ(local.max.y, 4);
    EXPECT_FLOAT_EQ(local.max.z, 6);
    // Its corners map onto the local box's corners, the minimum corner to the origin.
    const D3DVECTOR min_corner = {10 - 0 + 2, 20 - 1, 30 - 3};
    D3DVECTOR p;
    point_transform(p, min_corner, m);
    EXPECT_NEAR(p.x, 0, 1e-5f);
    EXPECT_NEAR(p.y, 0, 1e-5f);
    EXPECT_NEAR(p.z, 0, 1e-5f);
    // The centre lands at half the local size, (1, 2, 3), which together with the minimum corner
    // fixes both the rotation and the shift of the frame.
    point_transform(p, box.center, m);
    EXPECT_NEAR(p.x, 1, 1e-5f);
    EXPECT_NEAR(p.y, 2, 1e-5f);
    EXPECT_NEAR(p.z, 3, 1e-5f);
    // Taking the box itself into its frame gives the local box.
    OBox moved;
    PrimitiveTests::obox_transform_to(moved, box, m);
    // The edge that pointed along -x in the world lies along y in the frame, so its length of 4 is
    // now read from y.
    EXPECT_NEAR(moved.center.x, 1, 1e-5f);
    EXPECT_NEAR(moved.edge_1.x, 2, 1e-5f);
    EXPECT_NEAR(moved.edge_2.y, 4, 1e-5f);

    OBox from;
    PrimitiveTests::obox_from_box(from, {{1, 2, 3}, {3, 6, 9}});
    EXPECT_EQ(from.edge_1.x, 2);
    EXPECT_EQ(from.edge_2.y, 4);
    EXPECT_EQ(from.edge_3.z, 6);
    EXPECT_EQ(from.center.y, 4);
    D3DMATRIX shift = identity_matrix();
    // In Direct3D's row-vector matrices the translation is in the fourth row, so this shifts by 5
    // along x.
    shift._41 = 5;
    PrimitiveTests::obox_from_box_transformed(from, {{1, 2, 3}, {3, 6, 9}}, shift);
    EXPECT_EQ(from.center.x, 7);
    // Edges are directions, so the shift moves the centre from 2 to 7 but must leave them alone.
    EXPECT_EQ(from.edge_1.x, 2);

    // The slope is z divided by the horizontal length, so a level surface gives infinity and
    // steeper ones give smaller values. Comparisons against a limit must allow for that.
    EXPECT_EQ(PrimitiveTests::slope_of({0, 0, 5}), std::numeric_limits<float>::infinity());
    EXPECT_FLOAT_EQ(PrimitiveTests::slope_of({3, 4, 5}), 1);
    // The sign of z is kept: -10 over a horizontal length of 5 gives -2, so a downward-facing
    // normal is always below zero.
    EXPECT_FLOAT_EQ(PrimitiveTests::slope_of({3, 4, -10}), -2);

    // Preset to 9 because a zero vector has no axis to turn about and the function then writes
    // nothing. Callers have to initialise the quaternion themselves.
    Quaternion q = {9, 9, 9, 9};
    PrimitiveTests::quaternion_from_rotation_vector(q, {0, 0, 0});
    EXPECT_EQ(q.w, 9); // a zero vector leaves it
    // The vector's length is the angle and its direction the axis. A half turn about z uses the
    // half angle of 90 degrees, so z is its sine, 1, and w its cosine, 0.
    PrimitiveTests::quaternion_from_rotation_vector(q, {0, 0, 3.14159265f});
    EXPECT_NEAR(q.z, 1, 1e-6f);
    EXPECT_NEAR(q.w, 0, 1e-6f);
    EXPECT_EQ(q.x, 0);
}
