/*
 * Works out a unit tangent from a triangle's edges and texture coordinates, and places quads by
 * turning and scaling them in place and then shifting them.
 */
#include "mesh/PlaneHelpers.h"

#include "render/Math3D.h"

#include <cmath>

namespace {

D3DVECTOR sub(const D3DVECTOR& a, const D3DVECTOR& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
float dot(const D3DVECTOR& a, const D3DVECTOR& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
// e without its part along n.
D3DVECTOR perpendicular(const D3DVECTOR& e, const D3DVECTOR& n) {
    // The result is perpendicular only if n has unit length: e (3, 4, 0) with n (0, 1, 0) gives
    // (3, 0, 0).
    const float d = dot(e, n);
    return {e.x - d * n.x, e.y - d * n.y, e.z - d * n.z};
}

} // namespace

D3DVECTOR triangle_tangent(const D3DVECTOR& a, const D3DVECTOR& b, const D3DVECTOR& c, float ua, float va,
                           float ub, float vb, float uc, float vc, const D3DVECTOR& n) {
    const D3DVECTOR e1 = perpendicular(sub(b, a), n), e2 = perpendicular(sub(c, a), n);
    float du1 = ub - ua, du2 = uc - ua;
    const float dv1 = vb - va, dv2 = vc - va;
    if (du1 * dv2 < du2 * dv1) {
        du1 = -du1;
        du2 = -du2;
    }
    // Along t the change in u is du2 * du1 - du1 * du2 = 0, and the sign flip above keeps v from
    // rising. With ub = 1, vc = 1 and the rest 0, t is -e2.
    const D3DVECTOR t{du2 * e1.x - du1 * e2.x, du2 * e1.y - du1 * e2.y, du2 * e1.z - du1 * e2.z};
    const float len = std::sqrt(dot(t, t));
    return len > 0 ? D3DVECTOR{t.x / len, t.y / len, t.z / len} : D3DVECTOR{0, 0, 0};
}

void turn_scale_corners(D3DVECTOR corners[4], float angle1, float angle2, float angle3, float scale) {
    D3DMATRIX r;
    matrix_rotation_angles(r, angle1, angle2, angle3);
    for (int i = 0; i < 4; ++i) {
        const D3DVECTOR p = corners[i];
        // Row vector times the 3x3 part, so the turn is about the origin. Move the corners
        // afterwards, or the offset is turned and scaled too.
        corners[i] = {scale * (p.x * r._11 + p.y * r._21 + p.z * r._31),
                      scale * (p.x * r._12 + p.y * r._22 + p.z * r._32),
                      scale * (p.x * r._13 + p.y * r._23 + p.z * r._33)};
    }
}

void move_corners(D3DVECTOR corners[4], const D3DVECTOR& by) {
    for (int i = 0; i < 4; ++i)
        corners[i] = {corners[i].x + by.x, corners[i].y + by.y, corners[i].z + by.z};
}
