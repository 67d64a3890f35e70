#pragma once
// Geometry helpers of the engine: building and taking apart matrices, vector arithmetic,
// quaternions, plane equations and segment tests. Row vectors throughout (see MathTypes.h):
// rows 1 to 3 of a matrix are its local x, y and z axes and row 4 its translation.
// Angles are in radians. Functions that produce a value write it to their first argument and
// return it; an output may be the same object as an input.
#include "core/ByteAngle.h"
#include "platform/math/MathLib.h"

#include <cstdint>

struct BoundBox;
struct BoundSphere;

// Rotation quaternion (x, y, z, w), w the scalar part.
struct Quaternion {
    float x, y, z, w;
};

// Plane equation a*x + b*y + c*z + d = 0; the signed distance of a point when (a, b, c) is a unit normal.
struct PlaneEq {
    float a, b, c, d;
};

// Segment from p0 to p1.
struct Segment {
    D3DVECTOR p0;
    D3DVECTOR p1;
};

// Triangle with corners a, b, c; its front side is the one that (b - a) x (c - a) points to.
struct Triangle {
    D3DVECTOR a;
    D3DVECTOR b;
    D3DVECTOR c;
};

// ---- Matrices

D3DMATRIX& matrix_translation(D3DMATRIX& out, const D3DVECTOR& v);
D3DMATRIX& matrix_rotation_x(D3DMATRIX& out, float angle);
D3DMATRIX& matrix_rotation_y(D3DMATRIX& out, float angle);
D3DMATRIX& matrix_rotation_z(D3DMATRIX& out, float angle);
// Rotation about an axis through the origin; the axis need not be a unit vector.
D3DMATRIX& matrix_rotation_axis(D3DMATRIX& out, const D3DVECTOR& axis, float angle);
// A camera frame: heading about world z, tilt about its own x axis, roll about its viewing
// axis (z), then moved distance units back along the viewing axis.
D3DMATRIX& matrix_camera(D3DMATRIX& out, float heading, float tilt, float roll, float distance);
// Left-handed perspective projection (depth 0 at zn to 1 at zf): vertical field fov_y in
// radians, aspect width / height; m34 is 1 and m44 0, so w is the camera-space depth.
D3DMATRIX& matrix_perspective_fov_lh(D3DMATRIX& out, float fov_y, float aspect, float zn, float zf);
// Left-handed orthographic projection of a w x h box, depth 0 at zn to 1 at zf.
D3DMATRIX& matrix_ortho_lh(D3DMATRIX& out, float w, float h, float zn, float zf);
// Heading about z, then pitch about the new y axis, then roll about the new x axis.
D3DMATRIX& matrix_rotation_angles(D3DMATRIX& out, float heading, float pitch, float roll);
// The angles of matrix_rotation_angles back from a matrix.
void matrix_to_angles(const D3DMATRIX& m, float& heading, float& pitch, float& roll);
// Rotation about z for an angle of 256 steps per turn. The eight compass directions answer
// shared constant matrices; any other angle answers one shared scratch matrix that the next
// call overwrites.
const D3DMATRIX* matrix_rotation_byte_angle(ByteAngle angle);
D3DMATRIX& matrix_mirror_y(D3DMATRIX& out, const D3DMATRIX& m);
// Copies the upper 3 x 3 of m; out's fourth column and translation row stay.
D3DMATRIX& matrix_copy_rotation(D3DMATRIX& out, const D3DMATRIX& m);
D3DVECTOR& matrix_get_x_axis(D3DVECTOR& out, const D3DMATRIX& m);
D3DVECTOR& matrix_get_y_axis(D3DVECTOR& out, const D3DMATRIX& m);
D3DVECTOR& matrix_get_z_axis(D3DVECTOR& out, const D3DMATRIX& m);
D3DVECTOR& matrix_get_position(D3DVECTOR& out, const D3DMATRIX& m);
D3DMATRIX& matrix_set_position(D3DMATRIX& m, const D3DVECTOR& v);
void matrix_to_axis_angle(const D3DMATRIX& m, D3DVECTOR& axis, float& angle);
// Rotation matrix of a unit quaternion.
D3DMATRIX& matrix_from_quaternion(D3DMATRIX& out, const Quaternion& q);
// Reflection through a plane (normalised first).
D3DMATRIX& matrix_reflect(D3DMATRIX& out, const PlaneEq& plane);

// Rotation about z with the given cosine and sine, in the layout of matrix_rotation_z.
inline constexpr D3DMATRIX matrix_rotation_cos_sin(float c, float s) {
    D3DMATRIX r = identity_matrix();
    r._11 = c;
    r._12 = s;
    r._21 = 0.0f - s; // never -0 for s = 0
    r._22 = c;
    return r;
}

inline constexpr D3DMATRIX matrix_identity = identity_matrix();
// Rotations about z by 0, 45, ..., 315 degrees, entries exactly 0, +-1 and +-0.70710677.
inline constexpr float COMPASS_DIAGONAL = 0.70710677f;
inline constexpr D3DMATRIX matrix_rotation_compass[8] = {
    matrix_rotation_cos_sin(1.0f, 0.0f),  matrix_rotation_cos_sin(COMPASS_DIAGONAL, COMPASS_DIAGONAL),
    matrix_rotation_cos_sin(0.0f, 1.0f),  matrix_rotation_cos_sin(-COMPASS_DIAGONAL, COMPASS_DIAGONAL),
    matrix_rotation_cos_sin(-1.0f, 0.0f), matrix_rotation_cos_sin(-COMPASS_DIAGONAL, -COMPASS_DIAGONAL),
    matrix_rotation_cos_sin(0.0f, -1.0f), matrix_rotation_cos_sin(COMPASS_DIAGONAL, -COMPASS_DIAGONAL),
};

// ---- Quaternions

Quaternion& quaternion_rotation_x(Quaternion& out, float angle);
Quaternion& quaternion_rotation_y(Quaternion& out, float angle);
Quaternion& quaternion_rotation_z(Quaternion& out, float angle);
// (axis * sin(angle/2), cos(angle/2)); the axis is taken as it is, not normalised.
Quaternion& quaternion_rotation_axis(Quaternion& out, const D3DVECTOR& axis, float angle);
// Rotation quaternion of the upper 3 x 3 of a rotation matrix.
Quaternion& quaternion_from_matrix(Quaternion& out, const D3DMATRIX& m);
// axis = the vector part as it stands, angle = 2 acos(w).
void quaternion_to_axis_angle(const Quaternion& q, D3DVECTOR& axis, float& angle);
// Spherical interpolation along the shorter arc; f = 0 gives a, f = 1 gives b.
Quaternion& quaternion_slerp(Quaternion& out, const Quaternion& a, const Quaternion& b, float f);

// ---- Vectors

D3DVECTOR& vector_negate(D3DVECTOR& out, const D3DVECTOR& v);
D3DVECTOR& vector_add(D3DVECTOR& out, const D3DVECTOR& a, const D3DVECTOR& b);
D3DVECTOR& vector_subtract(D3DVECTOR& out, const D3DVECTOR& a, const D3DVECTOR& b);
D3DVECTOR& vector_mul_scalar(D3DVECTOR& out, const D3DVECTOR& v, float s);
D3DVECTOR& scalar_mul_vector(D3DVECTOR& out, float s, const D3DVECTOR& v);
D3DVECTOR& vector_add_assign(D3DVECTOR& a, const D3DVECTOR& b);
D3DVECTOR& vector_sub_assign(D3DVECTOR& a, const D3DVECTOR& b);
D3DVECTOR& vector_mul_assign(D3DVECTOR& v, float s);
D3DVECTOR& vector_mirror_y(D3DVECTOR& out, const D3DVECTOR& v);
bool vector_equal(const D3DVECTOR& a, const D3DVECTOR& b);
bool vector_not_equal(const D3DVECTOR& a, const D3DVECTOR& b);
// The same arithmetic with the result by value.
D3DVECTOR vector_negate(const D3DVECTOR& v);
D3DVECTOR vector_add(const D3DVECTOR& a, const D3DVECTOR& b);
D3DVECTOR vector_subtract(const D3DVECTOR& a, const D3DVECTOR& b);
D3DVECTOR vector_mul_scalar(const D3DVECTOR& v, float s);
D3DVECTOR scalar_mul_vector(float s, const D3DVECTOR& v);

// ---- Plane equations

// Plane through three points, normalised.
PlaneEq& plane_eq_from_points(PlaneEq& out, const D3DVECTOR& p1, const D3DVECTOR& p2, const D3DVECTOR& p3);
// Plane through a point with the given normal, not normalised.
PlaneEq& plane_eq_from_point_normal(PlaneEq& out, const D3DVECTOR& point, const D3DVECTOR& normal);
// All four values divided by the length of (a, b, c); a zero normal gives all zeros.
PlaneEq& plane_eq_normalize(PlaneEq& out, const PlaneEq& plane);
D3DVECTOR& plane_eq_normal(D3DVECTOR& out, const PlaneEq& plane);
float plane_eq_distance(const PlaneEq& plane, const D3DVECTOR& p);
// Signed distance of the box corner lowest (highest) along the normal; corner may be null.
float plane_eq_box_min_distance(const PlaneEq& plane, const BoundBox& box, D3DVECTOR* corner);
float plane_eq_box_max_distance(const PlaneEq& plane, const BoundBox& box, D3DVECTOR* corner);
void plane_eq_box_distance_range(const PlaneEq& plane, const BoundBox& box, float& min, float& max);

// ---- Segments

D3DVECTOR& segment_point_at(D3DVECTOR& out, const Segment& s, float t);
// Parameter of the point of the line through the segment nearest to p, not clamped;
// 0 for a segment of zero length.
float segment_closest_param(const Segment& s, const D3DVECTOR& p);
// Where the segment's line meets the plane. Returns 1 with t written; when the line is
// parallel, -1 when it lies in the plane and 0 otherwise, t untouched. t is not limited to [0, 1].
int segment_plane_param(float& t, const Segment& s, const PlaneEq& plane);
// The same against the plane x = value (y = value, z = value).
int segment_axis_param_x(float& t, const Segment& s, float value);
int segment_axis_param_y(float& t, const Segment& s, float value);
int segment_axis_param_z(float& t, const Segment& s, float value);
// True when an end lies in the sphere or the line through the segment passes through it.
bool segment_intersects_sphere(const Segment& s, const BoundSphere& sphere);
// Front-face hit of the segment's line with the triangle: t along the segment (0 at p0, 1 at
// p1, not limited), u and v the weights of corners b and c. With two_sided set, back faces are
// hit too (u and v still weigh b and c).
bool segment_intersects_triangle(float& t, const Segment& s, const Triangle& tri, float& u, float& v,
                                 bool two_sided);
