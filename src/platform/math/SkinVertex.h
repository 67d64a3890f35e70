#pragma once
// Bone influences of one skinned vertex, and the deformation of vertices by their bones.
// The engine reads the fields directly and keeps SkinVertex records in arrays of its own,
// so the layout is fixed: a count and room for four influences, 132 bytes.
#include "platform/math/MathTypes.h"

#include <cstdint>

struct SkinInfluence {
    int32_t bone;        // index of the bone matrix
    D3DVECTOR position;  // vertex position in the bone's frame
    D3DVECTOR direction; // vertex normal (or tangent) in the bone's frame
    float weight;
};
static_assert(sizeof(SkinInfluence) == 32, "influence layout");

class SkinVertex {
public:
    static constexpr int MAX_INFLUENCE = 4;

    int32_t count;
    SkinInfluence influences[MAX_INFLUENCE];

    void init();
    void deinit();
    // Adds one influence. A fifth one replaces the lightest when it is heavier, so the
    // four strongest bones are kept. Returns 1 when the influence was kept, 0 when not.
    int add_bone(int bone, const D3DVECTOR& position, const D3DVECTOR& direction, float weight);
    // Scales the weights to sum 1; weights that sum to zero or less become equal shares.
    void normalize();
};
static_assert(sizeof(SkinVertex) == 132, "skin vertex layout");

// For each of count vertices: writes the weighted sum of its influences' positions transformed
// as points by their bone matrices, and of their directions transformed by the bones' 3 x 3 parts.
// Bone b's matrix lies matrix_stride * b bytes after matrices; strides are in bytes, and a
// stride of 0 writes every result to the same place. A null output is skipped.
void skin_deform(int count, void* positions, int position_stride, void* directions, int direction_stride,
                 const SkinVertex* skins, int skin_stride, const D3DMATRIX* matrices, int matrix_stride);
