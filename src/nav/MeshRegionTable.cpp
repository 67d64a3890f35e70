#include "nav/MeshRegionTable.h"

const MeshRegion* MeshRegionTable::find_for_mesh(const PathMesh* mesh) const {
    for (int32_t i = 0; i < count && i < CAPACITY; ++i)
        if (regions[i].mesh_a == mesh || regions[i].mesh_b == mesh) return &regions[i];
    return nullptr;
}
