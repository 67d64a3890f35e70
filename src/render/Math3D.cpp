/*
 * Builds and takes apart Direct3D matrices, quaternions, vectors, planes and segments. Vectors are
 * rows multiplied from the left, so the first three rows of a matrix hold its axes and the fourth
 * its position. Many functions write to their first parameter and also return it, so that calls
 * can be nested. Planes hold a, b, c, d with a*x + b*y + c*z + d = 0 on the plane, and segments
 * are walked by t, 0 at p0 and 1 at p1.
 */
#include "render/Math3D.h"

#include "core/Misc.h"
#include "render/BoundBox.h"
#include "render/BoundSphere.h"

#include <algorithm>
#include <cmath>
#include <numbers>

// ---- Matrices

D3DMATRIX& matrix_translation(D3DMATRIX& out, const D3DVECTOR& v) {
    out = matrix_identity;
    out._41 = v.x;
    out._42 = v.y;
    out._43 = v.z;
    return out;
}

D3DMATRIX& matrix_rotation_x(D3DMATRIX& out, float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    out = matrix_identity;
    out._22 = c;
    out._23 = s;
    out._32 = -s;
    out._33 = c;
    return out;
}

D3DMATRIX& matrix_rotation_y(D3DMATRIX& out, float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    out = matrix_identity;
    out._11 = c;
    out._13 = -s;
    out._31 = s;
    out._33 = c;
    return out;
}

D3DMATRIX& matrix_rotation_z(D3DMATRIX& out, float angle) {
    out = matrix_rotation_cos_sin(std::cos(angle), std::sin(angle));
    return out;
}

// The axis is normalised first, so the caller may pass one of another length.
D3DMATRIX& matrix_rotation_axis(D3DMATRIX& out, const D3DVECTOR& axis, float angle) {
    D3DVECTOR n;
    vector_normalize(n, axis);
    const float c = std::cos(angle), s = std::sin(angle), t = 1.0f - c;
    out = matrix_identity;
    out._11 = t * n.x * n.x + c;
    out._12 = t * n.x * n.y + s * n.z;
    out._13 = t * n.x * n.z - s * n.y;
    out._21 = t * n.x * n.y - s * n.z;
    out._22 = t * n.y * n.y + c;
    out._23 = t * n.y * n.z + s * n.x;
    out._31 = t * n.x * n.z + s * n.y;
    out._32 = t * n.y * n.z - s * n.x;
    out._33 = t * n.z * n.z + c;
    return out;
}

D3DMATRIX& matrix_camera(D3DMATRIX& out, float heading, float tilt, float roll, float distance) {
    // The camera looks along its z axis with y pointing down the screen; this basis turns the
    // world's x (heading 0) into the viewing direction.
    D3DMATRIX m = identity_matrix();
    m._11 = 0.0f, m._12 = -1.0f;
    m._22 = 0.0f, m._23 = -1.0f;
    m._31 = 1.0f, m._33 = 0.0f;
    D3DMATRIX r;
    matrix_multiply(m, matrix_rotation_z(r, heading));
    D3DVECTOR axis;
    // The tilt turns about the camera's own x axis, which the heading has already turned, so the
    // order matters. At heading 0 the viewing direction becomes (cos tilt, 0, -sin tilt): a
    // quarter turn looks straight down z.
    matrix_multiply(m, matrix_rotation_axis(r, matrix_get_x_axis(axis, m), -tilt));
    if (roll != 0.0f) matrix_multiply(m, matrix_rotation_axis(r, matrix_get_z_axis(axis, m), roll));
    if (distance != 0.0f) {
        matrix_get_z_axis(axis, m);
        matrix_multiply_translation(m, vector_mul_scalar(axis, -distance));
    }
    out = m;
    return out;
}

// Maps depth zn to 0 and zf to 1 after the divide by w, which is the view depth. With zn = 1 and
// zf = 101, _33 is 1.01 and _43 is -1.01, so depth 101 gives (102.01 - 1.01) / 101 = 1. zn and zf
// must differ.
D3DMATRIX& matrix_perspective_fov_lh(D3DMATRIX& out, float fov_y, float aspect, float zn, float zf) {
    const float y_scale = 1.0f / std::tan(fov_y * 0.5f);
    D3DMATRIX m{};
    m._11 = y_scale / aspect;
    m._22 = y_scale;
    m._33 = zf / (zf - zn);
    m._34 = 1.0f;
    m._43 = -zn * zf / (zf - zn);
    out = m;
    return out;
}

D3DMATRIX& matrix_ortho_lh(D3DMATRIX& out, float w, float h, float zn, float zf) {
    D3DMATRIX m{};
    m._11 = 2.0f / w;
    m._22 = 2.0f / h;
    m._33 = 1.0f / (zf - zn);
    m._43 = zn / (zn - zf);
    m._44 = 1.0f;
    out = m;
    return out;
}

// Heading turns about z, pitch about the y axis that the heading has turned, and roll about the
// resulting x axis. matrix_to_angles undoes this order, so change the two together.
D3DMATRIX& matrix_rotation_angles(D3DMATRIX& out, float heading, float pitch, float roll) {
    D3DMATRIX m, r;
    D3DVECTOR axis;
    matrix_rotation_z(m, heading);
    matrix_multiply(m, matrix_rotation_axis(r, matrix_get_y_axis(axis, m), pitch));
    matrix_multiply(m, matrix_rotation_axis(r, matrix_get_x_axis(axis, m), roll));
    out = m;
    return out;
}

void matrix_to_angles(const D3DMATRIX& m, float& heading, float& pitch, float& roll) {
    D3DVECTOR x_axis;
    const float len = length(matrix_get_x_axis(x_axis, m));
    // For a matrix from matrix_rotation_angles, _13 is -sin(pitch). Dividing by the length removes
    // scale, and the clamp keeps a rounded value such as 1.0000001 from making asin return NaN.
    const float sine = len > 0.0f ? std::clamp(-m._13 / len, -1.0f, 1.0f) : 0.0f;
    pitch = std::asin(sine);
    if (m._11 >= -1e-10f && m._11 <= 1e-10f && m._12 >= -1e-10f && m._12 <= 1e-10f) {
        // The x axis points along z: heading and roll turn about the same line.
        heading = std::atan2(m._22, m._21) - std::numbers::pi_v<float> / 2.0f;
        // The whole turn is given to heading, read from the y axis: with _21 = 0 and _22 = 1 it is
        // atan2(1, 0) - pi/2 = 0.
        roll = 0.0f;
    } else {
        heading = std::atan2(m._12, m._11);
        roll = std::atan2(m._23, m._33);
    }
}

// Angles that round to a multiple of 45 degrees use the table entry, with 360 folded to index 0.
// Others share one static matrix that the next such call overwrites, so use or copy the result
// before calling again.
const D3DMATRIX* matrix_rotation_byte_angle(ByteAngle angle) {
    static D3DMATRIX computed;
    const int32_t n = misc.round(angle.get_degree());
    if (n % 45 == 0 && n >= 0 && n <= 360) return &matrix_rotation_compass[(n / 45) % 8];
    return &matrix_rotation_z(computed, angle.get_radian());
}

// Negates the second row, which flips y before the transform is applied. The position row stays as
// it is, but the handedness changes, and with it the winding of triangles.
D3DMATRIX& matrix_mirror_y(D3DMATRIX& out, const D3DMATRIX& m) {
    out = m;
    for (int j = 0; j < 4; j++)
        out.m[1][j] = -m.m[1][j];
    return out;
}

// The fourth row and column of out are left alone, so out must already hold a valid matrix.
D3DMATRIX& matrix_copy_rotation(D3DMATRIX& out, const D3DMATRIX& m) {
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++)
            out.m[i][j] = m.m[i][j];
    return out;
}

static D3DVECTOR& matrix_get_row(D3DVECTOR& out, const D3DMATRIX& m, int row) {
    out = {m.m[row][0], m.m[row][1], m.m[row][2]};
    return out;
}

D3DVECTOR& matrix_get_x_axis(D3DVECTOR& out, const D3DMATRIX& m) {
    return matrix_get_row(out, m, 0);
}
D3DVECTOR& matrix_get_y_axis(D3DVECTOR& out, const D3DMATRIX& m) {
    return matrix_get_row(out, m, 1);
}
D3DVECTOR& matrix_get_z_axis(D3DVECTOR& out, const D3DMATRIX& m) {
    return matrix_get_row(out, m, 2);
}
D3DVECTOR& matrix_get_position(D3DVECTOR& out, const D3DMATRIX& m) {
    return matrix_get_row(out, m, 3);
}

D3DMATRIX& matrix_set_position(D3DMATRIX& m, const D3DVECTOR& v) {
    m._41 = v.x;
    m._42 = v.y;
    m._43 = v.z;
    return m;
}

void matrix_to_axis_angle(const D3DMATRIX& m, D3DVECTOR& axis, float& angle) {
    Quaternion q;
    quaternion_from_matrix(q, m);
    quaternion_to_axis_angle(q, axis, angle);
}

// Expects a unit quaternion. For a quarter turn about z, z and w are both 0.7071, so _11 = 1 - 2 *
// 0.5 = 0 and _12 = 2 * 0.5 = 1.
D3DMATRIX& matrix_from_quaternion(D3DMATRIX& out, const Quaternion& q) {
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    out = matrix_identity;
    out._11 = 1.0f - 2.0f * (yy + zz);
    out._12 = 2.0f * (xy + wz);
    out._13 = 2.0f * (xz - wy);
    out._21 = 2.0f * (xy - wz);
    out._22 = 1.0f - 2.0f * (xx + zz);
    out._23 = 2.0f * (yz + wx);
    out._31 = 2.0f * (xz + wy);
    out._32 = 2.0f * (yz - wx);
    out._33 = 1.0f - 2.0f * (xx + yy);
    return out;
}

// Moves a point by -2 * distance along the normal, which is only right for a unit normal, hence
// the normalising. For the plane z = 5, (0, 0, 1, -5), _33 is -1 and _43 is 10, so z = 7 lands on
// 3.
D3DMATRIX& matrix_reflect(D3DMATRIX& out, const PlaneEq& plane) {
    PlaneEq p;
    plane_eq_normalize(p, plane);
    const float n[4] = {p.a, p.b, p.c, p.d};
    out = matrix_identity;
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 3; j++)
            out.m[i][j] = (i == j ? 1.0f : 0.0f) - 2.0f * n[i] * n[j];
    return out;
}

// ---- Quaternions

static Quaternion& quaternion_set(Quaternion& out, float x, float y, float z, float w) {
    out = {x, y, z, w};
    return out;
}

Quaternion& quaternion_rotation_x(Quaternion& out, float angle) {
    return quaternion_set(out, std::sin(angle / 2), 0.0f, 0.0f, std::cos(angle / 2));
}

Quaternion& quaternion_rotation_y(Quaternion& out, float angle) {
    return quaternion_set(out, 0.0f, std::sin(angle / 2), 0.0f, std::cos(angle / 2));
}

Quaternion& quaternion_rotation_z(Quaternion& out, float angle) {
    return quaternion_set(out, 0.0f, 0.0f, std::sin(angle / 2), std::cos(angle / 2));
}

// The axis must have unit length: unlike in matrix_rotation_axis, nothing normalises it here.
Quaternion& quaternion_rotation_axis(Quaternion& out, const D3DVECTOR& axis, float angle) {
    const float s = std::sin(angle / 2);
    return quaternion_set(out, axis.x * s, axis.y * s, axis.z * s, std::cos(angle / 2));
}

Quaternion& quaternion_from_matrix(Quaternion& out, const D3DMATRIX& m) {
    // Start from the largest of w, x, y, z so the square root is well away from zero.
    const float trace = m._11 + m._22 + m._33;
    if (trace > 0.0f) {
        // The trace equals 4 * w * w - 1, so the root gives w, and f is 1 / (4w). The identity has
        // trace 3 and gives w = 1. A half turn about z, diagonal (-1, -1, 1), reaches the last
        // branch with z = 1 and w = 0.
        const float w = std::sqrt(trace + 1.0f) * 0.5f, f = 0.25f / w;
        return quaternion_set(out, (m._23 - m._32) * f, (m._31 - m._13) * f, (m._12 - m._21) * f, w);
    }
    if (m._11 >= m._22 && m._11 >= m._33) {
        const float x = std::sqrt(1.0f + m._11 - m._22 - m._33) * 0.5f, f = 0.25f / x;
        return quaternion_set(out, x, (m._12 + m._21) * f, (m._13 + m._31) * f, (m._23 - m._32) * f);
    }
    if (m._22 >= m._33) {
        const float y = std::sqrt(1.0f + m._22 - m._11 - m._33) * 0.5f, f = 0.25f / y;
        return quaternion_set(out, (m._12 + m._21) * f, y, (m._23 + m._32) * f, (m._31 - m._13) * f);
    }
    const float z = std::sqrt(1.0f + m._33 - m._11 - m._22) * 0.5f, f = 0.25f / z;
    return quaternion_set(out, (m._13 + m._31) * f, (m._23 + m._32) * f, z, (m._12 - m._21) * f);
}

// The axis is just the vector part, which for a unit quaternion has length sin(angle / 2): it is
// not normalised, and it is zero when there is no rotation.
void quaternion_to_axis_angle(const Quaternion& q, D3DVECTOR& axis, float& angle) {
    axis = {q.x, q.y, q.z};
    angle = 2.0f * std::acos(std::clamp(q.w, -1.0f, 1.0f));
}

Quaternion& quaternion_slerp(Quaternion& out, const Quaternion& a, const Quaternion& b, float f) {
    float cosine = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    float sign = 1.0f;
    if (cosine < 0.0f) { // q and -q are the same rotation: take the shorter arc
        cosine = -cosine;
        sign = -1.0f;
    }
    float wa = 1.0f - f, wb = f;
    // Close to parallel, sin(theta) nears 0 and the division would blow up, so the linear weights
    // stay. Otherwise, at 60 degrees and f = 0.5, both weights are sin(30) / sin(60) = 0.577.
    if (cosine < 0.9999f) {
        const float theta = std::acos(cosine);
        const float inv = 1.0f / std::sin(theta);
        wa = std::sin((1.0f - f) * theta) * inv;
        wb = std::sin(f * theta) * inv;
    }
    wb *= sign;
    return quaternion_set(out, wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z,
                          wa * a.w + wb * b.w);
}

// ---- Vectors

D3DVECTOR& vector_negate(D3DVECTOR& out, const D3DVECTOR& v) {
    // The right side is built in full before it is stored, so out may be one of the inputs; the
    // assign forms below rely on this.
    return out = {-v.x, -v.y, -v.z};
}

D3DVECTOR& vector_add(D3DVECTOR& out, const D3DVECTOR& a, const D3DVECTOR& b) {
    return out = {a.x + b.x, a.y + b.y, a.z + b.z};
}

D3DVECTOR& vector_subtract(D3DVECTOR& out, const D3DVECTOR& a, const D3DVECTOR& b) {
    return out = {a.x - b.x, a.y - b.y, a.z - b.z};
}

D3DVECTOR& vector_mul_scalar(D3DVECTOR& out, const D3DVECTOR& v, float s) {
    return out = {v.x * s, v.y * s, v.z * s};
}

D3DVECTOR& scalar_mul_vector(D3DVECTOR& out, float s, const D3DVECTOR& v) {
    return vector_mul_scalar(out, v, s);
}

D3DVECTOR& vector_add_assign(D3DVECTOR& a, const D3DVECTOR& b) {
    return vector_add(a, a, b);
}

D3DVECTOR& vector_sub_assign(D3DVECTOR& a, const D3DVECTOR& b) {
    return vector_subtract(a, a, b);
}

D3DVECTOR& vector_mul_assign(D3DVECTOR& v, float s) {
    return vector_mul_scalar(v, v, s);
}

D3DVECTOR& vector_mirror_y(D3DVECTOR& out, const D3DVECTOR& v) {
    return out = {v.x, -v.y, v.z};
}

bool vector_equal(const D3DVECTOR& a, const D3DVECTOR& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

bool vector_not_equal(const D3DVECTOR& a, const D3DVECTOR& b) {
    return !vector_equal(a, b);
}

D3DVECTOR vector_negate(const D3DVECTOR& v) {
    return {-v.x, -v.y, -v.z};
}

D3DVECTOR vector_add(const D3DVECTOR& a, const D3DVECTOR& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}

D3DVECTOR vector_subtract(const D3DVECTOR& a, const D3DVECTOR& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

D3DVECTOR vector_mul_scalar(const D3DVECTOR& v, float s) {
    return {v.x * s, v.y * s, v.z * s};
}

D3DVECTOR scalar_mul_vector(float s, const D3DVECTOR& v) {
    return vector_mul_scalar(v, s);
}

// ---- Plane equations

PlaneEq& plane_eq_from_point_normal(PlaneEq& out, const D3DVECTOR& point, const D3DVECTOR& normal) {
    out = {normal.x, normal.y, normal.z, -dot_product(point, normal)};
    return out;
}

// The order of the points picks the side: (0, 0, 0), (1, 0, 0), (0, 1, 0) give the normal (0, 0,
// 1), and swapping the last two turns it round.
PlaneEq& plane_eq_from_points(PlaneEq& out, const D3DVECTOR& p1, const D3DVECTOR& p2, const D3DVECTOR& p3) {
    D3DVECTOR normal;
    cross_product(normal, vector_subtract(p2, p1), vector_subtract(p3, p1));
    vector_normalize(normal);
    plane_eq_from_point_normal(out, p1, normal);
    return plane_eq_normalize(out, out);
}

// d is scaled too, so the plane stays where it is: (0, 0, 2, -10) becomes (0, 0, 1, -5). A zero
// normal yields all zeros, and plane_eq_distance then returns 0 for any finite point.
PlaneEq& plane_eq_normalize(PlaneEq& out, const PlaneEq& plane) {
    const float len = std::sqrt(plane.a * plane.a + plane.b * plane.b + plane.c * plane.c);
    if (len > 0.0f) {
        const float inv = 1.0f / len;
        out = {plane.a * inv, plane.b * inv, plane.c * inv, plane.d * inv};
    } else {
        out = {0.0f, 0.0f, 0.0f, 0.0f};
    }
    return out;
}

D3DVECTOR& plane_eq_normal(D3DVECTOR& out, const PlaneEq& plane) {
    return vector_normalize(out, D3DVECTOR{plane.a, plane.b, plane.c});
}

// Positive on the side the normal points to, and a true length only when the normal has unit
// length.
float plane_eq_distance(const PlaneEq& plane, const D3DVECTOR& p) {
    return plane.a * p.x + plane.b * p.y + plane.c * p.z + plane.d;
}

// The corner lowest (toward = -1) or highest (toward = +1) along the normal.
static float plane_eq_box_corner_distance(const PlaneEq& plane, const BoundBox& box, D3DVECTOR* corner,
                                          float toward) {
    // Each axis picks its end of the box on its own. For normal (0, 0, 1) and toward -1, z takes
    // box.min.z; x and y may take either end, as their terms are zero.
    const D3DVECTOR p = {plane.a * toward >= 0.0f ? box.max.x : box.min.x,
                         plane.b * toward >= 0.0f ? box.max.y : box.min.y,
                         plane.c * toward >= 0.0f ? box.max.z : box.min.z};
    if (corner) *corner = p;
    return plane_eq_distance(plane, p);
}

float plane_eq_box_min_distance(const PlaneEq& plane, const BoundBox& box, D3DVECTOR* corner) {
    return plane_eq_box_corner_distance(plane, box, corner, -1.0f);
}

float plane_eq_box_max_distance(const PlaneEq& plane, const BoundBox& box, D3DVECTOR* corner) {
    return plane_eq_box_corner_distance(plane, box, corner, 1.0f);
}

void plane_eq_box_distance_range(const PlaneEq& plane, const BoundBox& box, float& min, float& max) {
    min = plane_eq_box_min_distance(plane, box, nullptr);
    max = plane_eq_box_max_distance(plane, box, nullptr);
}

// ---- Segments

D3DVECTOR& segment_point_at(D3DVECTOR& out, const Segment& s, float t) {
    return out = {s.p0.x + (s.p1.x - s.p0.x) * t, s.p0.y + (s.p1.y - s.p0.y) * t,
                  s.p0.z + (s.p1.z - s.p0.z) * t};
}

// Projects p onto the line without limiting the result to 0..1. From (0, 0, 0) to (10, 0, 0) with
// p at (4, 3, 0) it is 40 / 100 = 0.4. A segment of zero length gives 0.
float segment_closest_param(const Segment& s, const D3DVECTOR& p) {
    const D3DVECTOR dir = vector_subtract(s.p1, s.p0);
    const float len_sq = length_sq(dir);
    if (len_sq == 0.0f) return 0.0f;
    return dot_product(vector_subtract(p, s.p0), dir) / len_sq;
}

// Solves numerator / denominator for a line meeting a plane; a zero denominator means parallel.
static int segment_param(float& t, float numerator, float denominator) {
    // Returns 1 with t set, 0 when the two never meet, or -1 when the line lies in the plane. t is
    // written only for 1 and may fall outside 0..1.
    if (denominator == 0.0f) return numerator == 0.0f ? -1 : 0;
    t = numerator / denominator;
    return 1;
}

int segment_plane_param(float& t, const Segment& s, const PlaneEq& plane) {
    const D3DVECTOR n = {plane.a, plane.b, plane.c};
    return segment_param(t, -(plane.d + dot_product(n, s.p0)), dot_product(n, vector_subtract(s.p1, s.p0)));
}

int segment_axis_param_x(float& t, const Segment& s, float value) {
    return segment_param(t, value - s.p0.x, s.p1.x - s.p0.x);
}

int segment_axis_param_y(float& t, const Segment& s, float value) {
    return segment_param(t, value - s.p0.y, s.p1.y - s.p0.y);
}

int segment_axis_param_z(float& t, const Segment& s, float value) {
    return segment_param(t, value - s.p0.z, s.p1.z - s.p0.z);
}

bool segment_intersects_sphere(const Segment& s, const BoundSphere& sphere) {
    const float r_sq = sphere.radius * sphere.radius;
    if (length_sq(vector_subtract(s.p0, sphere.centre)) <= r_sq ||
        length_sq(vector_subtract(s.p1, sphere.centre)) <= r_sq)
        return true;
    D3DVECTOR p;
    segment_point_at(p, s, segment_closest_param(s, sphere.centre));
    return length_sq(vector_subtract(p, sphere.centre)) <= r_sq;
}

bool segment_intersects_triangle(float& t, const Segment& s, const Triangle& tri, float& u, float& v,
                                 bool two_sided) {
    constexpr float EPSILON = 0.0001f;
    const D3DVECTOR d = vector_subtract(s.p1, s.p0);
    const D3DVECTOR e1 = vector_subtract(tri.b, tri.a);
    const D3DVECTOR e2 = vector_subtract(tri.c, tri.a);
    D3DVECTOR p;
    cross_product(p, d, e2);
    const float det = dot_product(e1, p);
    // det is positive when the segment runs against the normal (b - a) x (c - a), and near zero
    // when it is parallel to the triangle.
    if (det < EPSILON) {
        // A back face is the front face of the triangle with b and c swapped.
        if (two_sided && det <= -EPSILON &&
            segment_intersects_triangle(t, s, {tri.a, tri.c, tri.b}, v, u, false))
            return true;
        return false;
    }
    const D3DVECTOR to_start = vector_subtract(s.p0, tri.a);
    // hit_u and hit_v still carry the factor det, so their limits are 0 and det; the division
    // waits until the hit is certain.
    const float hit_u = dot_product(to_start, p);
    if (hit_u < 0.0f || hit_u > det) return false;
    D3DVECTOR q;
    cross_product(q, to_start, e1);
    const float hit_v = dot_product(d, q);
    if (hit_v < 0.0f || hit_u + hit_v > det) return false;
    const float inv = 1.0f / det;
    t = dot_product(e2, q) * inv;
    u = hit_u * inv;
    v = hit_v * inv;
    return true;
}
