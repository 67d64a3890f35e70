/*
 * Keeps regions packed at the front of a fixed array, with the mesh pair as the key, and finds
 * them by linear scan, so the earliest added match wins in find_for_mesh.
 */
#include "nav/MeshRegionTable.h"

#include "core/Misc.h"
#include "nav/PathMesh.h"

bool MeshRegionList::add_region(PathMesh* mesh_a, PathMesh* mesh_b, int32_t origin_x, int32_t origin_y,
                                const BoundBox& bounds) {
    for (int32_t i = 0; i < count; ++i)
        if (regions[i].mesh_a == mesh_a && regions[i].mesh_b == mesh_b) return false;
    // A full table refuses the region as it would a duplicate: nothing is written past the end.
    if (count >= CAPACITY) return false;
    MeshRegion& r = regions[count++];
    r.mesh_a = mesh_a;
    r.mesh_b = mesh_b;
    r.origin_x = origin_x;
    r.origin_y = origin_y;
    r.origin_fx = float(origin_x);
    r.origin_fy = float(origin_y);
    r.bounds = bounds;
    return true;
}

void MeshRegionList::remove_region(PathMesh* mesh_a, PathMesh* mesh_b) {
    for (int32_t i = count - 1; i >= 0; --i) {
        if (regions[i].mesh_a != mesh_a || regions[i].mesh_b != mesh_b) continue;
        // The position handed over counts from 1, and count still includes the leaving record, so
        // it drops only afterwards.
        misc.array_remove(regions, count, int32_t(sizeof(MeshRegion)), i + 1);
        --count;
        return;
    }
}

const MeshRegion* MeshRegionList::find_for_mesh(const PathMesh* mesh) const {
    for (int32_t i = 0; i < count && i < CAPACITY; ++i)
        if (regions[i].mesh_a == mesh || regions[i].mesh_b == mesh) return &regions[i];
    return nullptr;
}

PathPolygon* region_polygon(const PathMesh* mesh, int32_t number) {
    // The null and range tests come before the lookup, which indexes the slot list without
    // checking the number.
    if (!mesh || number < 1 || number > mesh->polygon_count()) return nullptr;
    return mesh->polygon(number);
}
