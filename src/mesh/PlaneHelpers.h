#pragma once
// Small geometry helpers of the mesh code that no draw path uses yet: a triangle's tangent
// from its texture coordinates, and the placing of four-corner quads.
#include "platform/math/MathTypes.h"

#include <cstdint>

// Does nothing: the hook a caller may run where no preparation is needed.
inline void plane_no_op() {}
// Stores a 12-byte vector in slot i of an array.
inline void plane_store_vector(D3DVECTOR* array, int32_t i, const D3DVECTOR& v) {
    array[i] = v;
}
// Sets a pair of 32-bit fields.
inline void plane_set_pair(int32_t* pair, int32_t first, int32_t second) {
    pair[0] = first;
    pair[1] = second;
}
// The tangent of a triangle (positions a, b, c with texture coordinates ua..vc and the
// normal n): the edges made perpendicular to n, weighted by the u differences, whose
// signs change when the texture is mirrored. Zero for a degenerate triangle.
D3DVECTOR triangle_tangent(const D3DVECTOR& a, const D3DVECTOR& b, const D3DVECTOR& c, float ua, float va,
                           float ub, float vb, float uc, float vc, const D3DVECTOR& n);
// Turns four corners by three angles (heading, pitch, roll) and scales them uniformly.
void turn_scale_corners(D3DVECTOR corners[4], float angle1, float angle2, float angle3, float scale);
// Moves four corners by a vector.
void move_corners(D3DVECTOR corners[4], const D3DVECTOR& by);
