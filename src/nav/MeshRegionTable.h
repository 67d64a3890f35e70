#pragma once
// The regions of the world that carry a path mesh (or a pair of alternative meshes). The
// disc and move tests of a mesh look up its region here to tell a side on the region's edge,
// where the walkable area goes on in the next region, from a wall.
#include "nav/Geometry.h"

#include <cstdint>

class MeshRegionTable {
public:
    static constexpr int32_t CAPACITY = 200;

    MeshRegion regions[CAPACITY] = {};
    int32_t count = 0;

    // The first region whose mesh_a or mesh_b is the mesh, or null.
    const MeshRegion* find_for_mesh(const PathMesh* mesh) const;
};

extern MeshRegionTable mesh_region_table;
