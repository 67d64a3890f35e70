// Matrix building and taking apart, quaternions, plane equations and segment tests.
#include "render/BoundBox.h"
#include "render/BoundSphere.h"
#include "render/Math3D.h"
#include "MathTestUtil.h"

#include <cmath>
#include <cstring>
#include <numbers>

namespace {
constexpr float PI = std::numbers::pi_v<float>;
}

TEST(Math3D, AxisRotationsFollowTheRowVectorLayout) {
    D3DMATRIX m;
    D3DVECTOR p;
    // A quarter turn about z takes x to y, about x takes y to z, about y takes z to x.
    p = {1, 0, 0};
    expect_vector_near(point_transform(p, matrix_rotation_z(m, PI / 2)), {0, 1, 0});
    p = {0, 1, 0};
    expect_vector_near(point_transform(p, matrix_rotation_x(m, PI / 2)), {0, 0, 1});
    p = {0, 0, 1};
    expect_vector_near(point_transform(p, matrix_rotation_y(m, PI / 2)), {1, 0, 0});

    // An axis rotation agrees with the axis-aligned ones, whatever the axis length.
    D3DMATRIX a;
    expect_matrix_near(matrix_rotation_axis(a, D3DVECTOR{0, 0, 3}, 0.7f), matrix_rotation_z(m, 0.7f));
    expect_matrix_near(matrix_rotation_axis(a, D3DVECTOR{2, 0, 0}, -1.1f), matrix_rotation_x(m, -1.1f));

    D3DMATRIX t;
    p = {1, 2, 3};
    expect_vector_near(point_transform(p, matrix_translation(t, D3DVECTOR{10, 20, 30})), {11, 22, 33});
}

TEST(Math3D, CameraLooksAlongHeadingAndBacksOff) {
    D3DMATRIX m;
    D3DVECTOR z, pos;
    // Heading 0 looks along world x, with the camera's x to the right (-y) and y down (-z).
    matrix_camera(m, 0, 0, 0, 0);
    expect_matrix_near(m, matrix_rows({0, -1, 0, 0, 0, 0, -1, 0, 1, 0, 0, 0, 0, 0, 0, 1}));

    // Heading a quarter turn looks along y; backing off 10 puts the camera at -10 on y.
    matrix_camera(m, PI / 2, 0, 0, 10);
    expect_vector_near(matrix_get_z_axis(z, m), {0, 1, 0});
    expect_vector_near(matrix_get_position(pos, m), {0, -10, 0});

    // A positive tilt looks down.
    matrix_camera(m, 0, PI / 4, 0, 0);
    expect_vector_near(matrix_get_z_axis(z, m), {0.70710677f, 0, -0.70710677f});

    // Roll turns about the viewing axis and leaves it alone.
    D3DMATRIX rolled;
    matrix_camera(rolled, 0.3f, 0.2f, 0.5f, 0);
    matrix_camera(m, 0.3f, 0.2f, 0, 0);
    D3DVECTOR z2;
    expect_vector_near(matrix_get_z_axis(z, rolled), matrix_get_z_axis(z2, m));
}

TEST(Math3D, AnglesRoundTrip) {
    const float cases[][3] = {
        {0.0f, 0.0f, 0.0f}, {0.5f, 0.3f, -0.2f},  {-2.5f, -1.2f, 1.0f},
        {3.0f, 1.5f, 3.0f}, {1.0f, -0.7f, -2.9f},
    };
    for (const auto& c : cases) {
        D3DMATRIX m;
        matrix_rotation_angles(m, c[0], c[1], c[2]);
        float h, p, r;
        matrix_to_angles(m, h, p, r);
        EXPECT_NEAR(h, c[0], 1e-4f) << c[0] << " " << c[1] << " " << c[2];
        EXPECT_NEAR(p, c[1], 1e-4f);
        EXPECT_NEAR(r, c[2], 1e-4f);
    }
    // Pitch straight up: the x axis lies along z, heading comes from the y axis and roll is 0.
    D3DMATRIX up;
    matrix_rotation_angles(up, 0.4f, -PI / 2, 0);
    up._11 = up._12 = 0.0f; // exactly vertical
    float h, p, r;
    matrix_to_angles(up, h, p, r);
    EXPECT_NEAR(p, -PI / 2, 1e-3f);
    EXPECT_EQ(r, 0.0f);
    D3DMATRIX back;
    matrix_rotation_angles(back, h, p, 0);
    D3DVECTOR y0, y1;
    expect_vector_near(matrix_get_y_axis(y0, back), matrix_get_y_axis(y1, up), 1e-3f);
}

TEST(Math3D, ByteAngleRotationsUseConstantsForCompassDirections) {
    for (int d = 0; d < 8; d++) {
        const D3DMATRIX* m = matrix_rotation_byte_angle(ByteAngle(d * 32));
        EXPECT_EQ(m, &matrix_rotation_compass[d]);
        for (int i = 0; i < 2; i++)
            for (int j = 0; j < 2; j++) {
                const float a = std::fabs(m->m[i][j]);
                EXPECT_TRUE(a == 0.0f || a == 1.0f || a == 0.70710677f);
            }
    }
    D3DMATRIX z;
    expect_matrix_near(matrix_rotation_compass[1], matrix_rotation_z(z, PI / 4));
    expect_matrix_near(matrix_rotation_compass[5], matrix_rotation_z(z, 5 * PI / 4));

    const D3DMATRIX* a = matrix_rotation_byte_angle(33);
    expect_matrix_near(*a, matrix_rotation_z(z, 33 * 2 * PI / 256));
    const D3DMATRIX* b = matrix_rotation_byte_angle(100);
    EXPECT_EQ(a, b); // the shared scratch result, overwritten by the next call
    expect_matrix_near(*a, matrix_rotation_z(z, 100 * 2 * PI / 256));
}

TEST(Math3D, RowAndPartCopies) {
    const D3DMATRIX src = matrix_rows({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
    D3DMATRIX out = matrix_rows({0, 0, 0, -1, 0, 0, 0, -2, 0, 0, 0, -3, -4, -5, -6, -7});
    matrix_copy_rotation(out, src);
    expect_matrix_near(out, matrix_rows({1, 2, 3, -1, 5, 6, 7, -2, 9, 10, 11, -3, -4, -5, -6, -7}));

    matrix_mirror_y(out, src);
    expect_matrix_near(out, matrix_rows({1, 2, 3, 4, -5, -6, -7, -8, 9, 10, 11, 12, 13, 14, 15, 16}));

    D3DVECTOR v;
    expect_vector_near(matrix_get_y_axis(v, src), {5, 6, 7});
    matrix_set_position(out, D3DVECTOR{1, 1, 1});
    EXPECT_EQ(out._41, 1.0f);
    EXPECT_EQ(out._44, 16.0f);
}

TEST(Math3D, QuaternionsMatchRotationMatrices) {
    const D3DVECTOR axis = {1, 2, -2};
    D3DVECTOR unit;
    vector_normalize(unit, axis);
    D3DMATRIX rot, back;
    matrix_rotation_axis(rot, axis, 1.3f);
    Quaternion q, expect;
    quaternion_from_matrix(q, rot);
    quaternion_rotation_axis(expect, unit, 1.3f);
    EXPECT_NEAR(q.x, expect.x, 1e-5f);
    EXPECT_NEAR(q.y, expect.y, 1e-5f);
    EXPECT_NEAR(q.z, expect.z, 1e-5f);
    EXPECT_NEAR(q.w, expect.w, 1e-5f);
    expect_matrix_near(matrix_from_quaternion(back, q), rot);

    // Each branch of the matrix-to-quaternion conversion (w, x, y or z largest).
    const float turns[][4] = {{0, 0, 1, 0.2f}, {1, 0, 0, 3.0f}, {0, 1, 0, 3.0f}, {0, 0, 1, 3.0f}};
    for (const auto& c : turns) {
        matrix_rotation_axis(rot, D3DVECTOR{c[0], c[1], c[2]}, c[3]);
        expect_matrix_near(matrix_from_quaternion(back, quaternion_from_matrix(q, rot)), rot);
    }

    Quaternion qx;
    quaternion_rotation_x(qx, 0.8f);
    EXPECT_NEAR(qx.x, std::sin(0.4f), 1e-6f);
    EXPECT_NEAR(qx.w, std::cos(0.4f), 1e-6f);

    // Axis and angle back from a matrix.
    D3DVECTOR got;
    float angle;
    matrix_to_axis_angle(matrix_rotation_axis(rot, axis, 1.3f), got, angle);
    EXPECT_NEAR(angle, 1.3f, 1e-5f);
    vector_normalize(got);
    expect_vector_near(got, unit);
}

TEST(Math3D, SlerpTakesTheShorterArc) {
    Quaternion a, b, mid, expect;
    quaternion_rotation_z(a, 0.2f);
    quaternion_rotation_z(b, 1.0f);
    quaternion_slerp(mid, a, b, 0.25f);
    quaternion_rotation_z(expect, 0.4f);
    EXPECT_NEAR(mid.z, expect.z, 1e-5f);
    EXPECT_NEAR(mid.w, expect.w, 1e-5f);

    // -b is the same rotation as b: interpolating towards it gives the same results.
    const Quaternion neg_b = {-b.x, -b.y, -b.z, -b.w};
    Quaternion mid2;
    quaternion_slerp(mid2, a, neg_b, 0.25f);
    EXPECT_NEAR(mid2.z, expect.z, 1e-5f);
    EXPECT_NEAR(mid2.w, expect.w, 1e-5f);

    quaternion_slerp(mid, a, a, 0.5f); // identical ends
    EXPECT_NEAR(mid.z, a.z, 1e-6f);
    EXPECT_NEAR(mid.w, a.w, 1e-6f);
}

TEST(Math3D, PlaneEquations) {
    PlaneEq pl;
    // The normal is (p2 - p1) x (p3 - p1).
    plane_eq_from_points(pl, {0, 0, 5}, {1, 0, 5}, {0, 1, 5});
    EXPECT_NEAR(pl.a, 0, 1e-6f);
    EXPECT_NEAR(pl.c, 1, 1e-6f);
    EXPECT_NEAR(pl.d, -5, 1e-6f);
    EXPECT_NEAR(plane_eq_distance(pl, {3, 3, 8}), 3.0f, 1e-6f);

    plane_eq_from_point_normal(pl, {0, 0, 1}, {0, 0, 2}); // not normalised
    EXPECT_EQ(pl.c, 2.0f);
    EXPECT_EQ(pl.d, -2.0f);
    D3DVECTOR n;
    expect_vector_near(plane_eq_normal(n, pl), {0, 0, 1});

    const BoundBox box = {{-1, -2, -3}, {1, 2, 3}};
    const PlaneEq tilted = {0.6f, 0, -0.8f, 1};
    D3DVECTOR corner;
    EXPECT_NEAR(plane_eq_box_min_distance(tilted, box, &corner), -0.6f - 2.4f + 1, 1e-5f);
    expect_vector_near(corner, {-1, 2, 3});
    EXPECT_NEAR(plane_eq_box_max_distance(tilted, box, &corner), 0.6f + 2.4f + 1, 1e-5f);
    expect_vector_near(corner, {1, 2, -3});
    float lo, hi;
    plane_eq_box_distance_range(tilted, box, lo, hi);
    EXPECT_NEAR(lo, -2.0f, 1e-5f);
    EXPECT_NEAR(hi, 4.0f, 1e-5f);
}

TEST(Math3D, ReflectionMirrorsThroughThePlane) {
    const PlaneEq ground = {0, 0, 2, -4}; // z = 2, not normalised
    D3DMATRIX r;
    matrix_reflect(r, ground);
    D3DVECTOR p = {1, 2, 5};
    expect_vector_near(point_transform(p, r), {1, 2, -1});
    D3DVECTOR d = {0, 1, 1};
    expect_vector_near(vector_transform(d, r), {0, 1, -1});
}

TEST(Math3D, SegmentParameters) {
    const Segment s = {{0, 0, 0}, {10, 0, 0}};
    float t = -7;
    EXPECT_EQ(segment_axis_param_x(t, s, 15), 1);
    EXPECT_FLOAT_EQ(t, 1.5f); // not limited to the segment
    t = -7;
    EXPECT_EQ(segment_axis_param_y(t, s, 0), -1); // lies in the plane y = 0
    EXPECT_EQ(segment_axis_param_z(t, s, 1), 0);  // parallel to z = 1
    EXPECT_EQ(t, -7.0f);

    EXPECT_EQ(segment_plane_param(t, s, PlaneEq{1, 0, 0, -4}), 1);
    EXPECT_FLOAT_EQ(t, 0.4f);
    EXPECT_EQ(segment_plane_param(t, s, PlaneEq{0, 1, 0, 0}), -1);
    EXPECT_EQ(segment_plane_param(t, s, PlaneEq{0, 1, 0, -1}), 0);

    EXPECT_FLOAT_EQ(segment_closest_param(s, {-5, 3, 0}), -0.5f);
    EXPECT_EQ(segment_closest_param(Segment{{1, 1, 1}, {1, 1, 1}}, {5, 5, 5}), 0.0f);
    D3DVECTOR p;
    expect_vector_near(segment_point_at(p, s, 0.25f), {2.5f, 0, 0});
}

TEST(Math3D, SegmentAgainstSphere) {
    const BoundSphere sphere = {{5, 2, 0}, 1};
    EXPECT_TRUE(segment_intersects_sphere({{5, 2, 0.5f}, {50, 50, 50}}, sphere)); // an end inside
    EXPECT_TRUE(segment_intersects_sphere({{0, 2, 0}, {10, 2, 0}}, sphere));      // passes through
    EXPECT_FALSE(segment_intersects_sphere({{0, 0, 0}, {10, 0, 0}}, sphere));     // passes by
    // The whole line counts, not only the segment.
    EXPECT_TRUE(segment_intersects_sphere({{0, 2, 0}, {1, 2, 0}}, sphere));
    EXPECT_FALSE(segment_intersects_sphere({{0, 0, 0}, {0, 0, 0}}, sphere));
}

TEST(Math3D, SegmentAgainstTriangle) {
    // The front face looks towards -z: a segment going up hits it.
    const Triangle tri = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};
    const Segment up = {{0.25f, 0.25f, -1}, {0.25f, 0.25f, 1}};
    float t = 0, u = 0, v = 0;
    ASSERT_TRUE(segment_intersects_triangle(t, up, tri, u, v, false));
    EXPECT_FLOAT_EQ(t, 0.5f);
    EXPECT_FLOAT_EQ(u, 0.25f); // weight of corner b (0, 1, 0)
    EXPECT_FLOAT_EQ(v, 0.25f); // weight of corner c (1, 0, 0)

    // Coming from behind misses one-sided and hits two-sided with the same weights.
    const Segment down = {up.p1, up.p0};
    EXPECT_FALSE(segment_intersects_triangle(t, down, tri, u, v, false));
    u = v = 0;
    ASSERT_TRUE(segment_intersects_triangle(t, down, tri, u, v, true));
    EXPECT_FLOAT_EQ(t, 0.5f);
    EXPECT_FLOAT_EQ(u, 0.25f);
    EXPECT_FLOAT_EQ(v, 0.25f);

    // Edges count as hits: u = 0 and u + v = det.
    EXPECT_TRUE(segment_intersects_triangle(t, {{0.5f, 0, -1}, {0.5f, 0, 1}}, tri, u, v, false));
    EXPECT_TRUE(segment_intersects_triangle(t, {{0.5f, 0.5f, -1}, {0.5f, 0.5f, 1}}, tri, u, v, false));
    EXPECT_FALSE(segment_intersects_triangle(t, {{0.6f, 0.6f, -1}, {0.6f, 0.6f, 1}}, tri, u, v, false));

    // The hit is on the line: t beyond 1 is still reported.
    ASSERT_TRUE(segment_intersects_triangle(t, {{0.25f, 0.25f, -4}, {0.25f, 0.25f, -2}}, tri, u, v, false));
    EXPECT_FLOAT_EQ(t, 2.0f);

    // Parallel to the plane: never a hit, one- or two-sided.
    EXPECT_FALSE(segment_intersects_triangle(t, {{-1, 0.2f, 0}, {2, 0.2f, 0}}, tri, u, v, true));
}

TEST(Math3D, VectorArithmetic) {
    const D3DVECTOR a = {1, 2, 3}, b = {4, -5, 6};
    D3DVECTOR out;
    expect_vector_near(vector_add(out, a, b), {5, -3, 9}, 0);
    expect_vector_near(vector_subtract(out, a, b), {-3, 7, -3}, 0);
    expect_vector_near(vector_negate(out, a), {-1, -2, -3}, 0);
    expect_vector_near(vector_mul_scalar(out, a, 2), {2, 4, 6}, 0);
    expect_vector_near(scalar_mul_vector(out, 3, a), {3, 6, 9}, 0);
    expect_vector_near(vector_mirror_y(out, a), {1, -2, 3}, 0);
    expect_vector_near(vector_add(a, b), {5, -3, 9}, 0);
    expect_vector_near(vector_subtract(a, b), {-3, 7, -3}, 0);
    expect_vector_near(scalar_mul_vector(2, vector_negate(a)), {-2, -4, -6}, 0);

    D3DVECTOR c = a;
    vector_add_assign(c, b);
    vector_sub_assign(c, a);
    vector_mul_assign(c, 0.5f);
    expect_vector_near(c, {2, -2.5f, 3}, 0);
    EXPECT_TRUE(vector_equal(a, D3DVECTOR{1, 2, 3}));
    EXPECT_TRUE(vector_not_equal(a, D3DVECTOR{1, 2, 3.0001f}));
}

// Hand-worked: a 90 degree field gives y scale 1; near 1, far 9 gives depth 9/8 and -9/8.
TEST(Math3D, LeftHandedProjections) {
    D3DMATRIX p;
    matrix_perspective_fov_lh(p, std::numbers::pi_v<float> / 2, 2.0f, 1.0f, 9.0f);
    expect_matrix_near(p, matrix_rows({0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1.125f, 1, 0, 0, -1.125f, 0}));
    // The near plane maps to depth 0, the far plane to 1 after the divide.
    EXPECT_NEAR((1.0f * p._33 + p._43) / 1.0f, 0.0f, 1e-6f);
    EXPECT_NEAR((9.0f * p._33 + p._43) / 9.0f, 1.0f, 1e-6f);

    D3DMATRIX o;
    matrix_ortho_lh(o, 640.0f, 480.0f, 1.0f, 5.0f);
    expect_matrix_near(
        o, matrix_rows({2.0f / 640, 0, 0, 0, 0, 2.0f / 480, 0, 0, 0, 0, 0.25f, 0, 0, 0, -0.25f, 1}));
}
