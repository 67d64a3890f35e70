#pragma once
// The small records the path mesh, the region tables, the collision tests and the physics
// world share: the integer vector of mesh points, a mesh region, the oriented box, and the
// point-to-box distance.
#include "platform/math/MathTypes.h"
#include "render/BoundBox.h"

#include <cstdint>

class PathMesh;

// A point or offset of the path mesh in whole world units; 32-bit arithmetic throughout.
struct IntVec2 {
    int32_t x;
    int32_t y;

    int32_t dot(int32_t a, int32_t b) const {
        return int32_t(uint32_t(x) * uint32_t(a) + uint32_t(y) * uint32_t(b));
    }
    int32_t length_sq() const { return dot(x, y); }
    IntVec2 add(IntVec2 o) const {
        return {int32_t(uint32_t(x) + uint32_t(o.x)), int32_t(uint32_t(y) + uint32_t(o.y))};
    }
    IntVec2 sub(IntVec2 o) const {
        return {int32_t(uint32_t(x) - uint32_t(o.x)), int32_t(uint32_t(y) - uint32_t(o.y))};
    }
    // Each axis times f, truncated toward zero.
    IntVec2 scale(float f) const { return {int32_t(float(x) * f), int32_t(float(y) * f)}; }
};
static_assert(sizeof(IntVec2) == 8, "mesh point layout");

// One path mesh (or a pair of alternatives) placed in the world. The pair is the key: a
// table holds at most one record per pair.
#pragma pack(push, 1)
struct MeshRegion {
    PathMesh* mesh_a;
    PathMesh* mesh_b;
    int32_t origin_x;
    int32_t origin_y;
    float origin_fx;
    float origin_fy;
    BoundBox bounds;

    // A non-zero selector prefers mesh_a, zero prefers mesh_b; either falls back to the other.
    PathMesh* get_mesh(int16_t selector) const {
        if (selector != 0) return mesh_a ? mesh_a : mesh_b;
        return mesh_b ? mesh_b : mesh_a;
    }
};
#pragma pack(pop)

// A box in any orientation: full-length edge vectors and the centre. Its corners are
// center - (s1 * edge_1 + s2 * edge_2 + s3 * edge_3) / 2 with each s = -1 or +1.
struct OBox {
    D3DVECTOR edge_1;
    D3DVECTOR edge_2;
    D3DVECTOR edge_3; // the vertical edge of upright boxes
    D3DVECTOR center;

    static OBox from_bounds(const BoundBox& box) {
        return OBox{
            {box.max.x - box.min.x, 0, 0},
            {0, box.max.y - box.min.y, 0},
            {0, 0, box.max.z - box.min.z},
            {(box.min.x + box.max.x) * 0.5f, (box.min.y + box.max.y) * 0.5f, (box.min.z + box.max.z) * 0.5f}};
    }
};
static_assert(sizeof(OBox) == 48, "oriented box layout");

// Whole numbers from wider results, held at the ends of the 32-bit range (NaN gives 0): points
// far outside any map must not wrap round to the other side.
inline int32_t clamp_to_int32(int64_t v) {
    return v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : int32_t(v);
}
inline int32_t truncate_to_int32(double v) {
    if (!(v == v)) return 0;
    return v <= double(INT32_MIN) ? INT32_MIN : v >= double(INT32_MAX) ? INT32_MAX : int32_t(v);
}

// Squared distance from the point to the box; 0 inside or on it.
float point_box_distance_sq(float x, float y, float z, const BoundBox& box);
