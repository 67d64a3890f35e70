#pragma once
// The regions of the world that carry a path mesh (or a pair of alternative meshes), each at an
// integer origin and bounded by a world box. The global table serves the moves over the walk
// meshes and the physics world; the disc and move tests of a mesh look up its region here to
// tell a side on the region's edge, where the walkable area goes on in the next region, from a
// wall. The physics world's collision table keeps a list of its own with the same records.
#include "nav/Geometry.h"

#include <cstdint>

class PathRoute;
struct PathPolygon;

// Up to 200 regions, packed in order of addition; at most one per (mesh_a, mesh_b).
class MeshRegionList {
public:
    static constexpr int32_t CAPACITY = 200;

    MeshRegion regions[CAPACITY] = {};
    int32_t count = 0;

    // Appends a region; false (and nothing changes) when the pair is held already or the list
    // is full.
    bool add_region(PathMesh* mesh_a, PathMesh* mesh_b, int32_t origin_x, int32_t origin_y,
                    const BoundBox& bounds);
    // The last record of the pair goes; the later ones move down. An absent pair changes nothing.
    void remove_region(PathMesh* mesh_a, PathMesh* mesh_b);
    void clear() { count = 0; }

    // The first region whose mesh_a or mesh_b is the mesh, or null.
    const MeshRegion* find_for_mesh(const PathMesh* mesh) const;
};

class MeshRegionTable : public MeshRegionList {
public:
    // Kept for the engine's interface; there is nothing to refresh.
    void refresh() {}

    // Whether a move from `from` to `to` ends on walkable ground: a walk over the caller's mesh
    // from its polygon, else the floor under the end point. 1 with mesh and polygon set to the
    // place at the end; 0 with both unchanged.
    int32_t move_check(PathMesh*& mesh, int32_t& polygon, uint16_t selector, float from_x, float from_y,
                       float from_z, float to_x, float to_y, float to_z, float radius);
    // Ground height and normal under the end of such a move; mesh null and polygon 0 (height 0,
    // normal up) when there is no ground.
    void ground_query(D3DVECTOR& normal, float& height, PathMesh*& mesh, int32_t& polygon, uint16_t selector,
                      float from_x, float from_y, float from_z, float to_x, float to_y, float to_z,
                      float radius, uint8_t force);
    // A route in world coordinates over the mesh's region; 1 when one of length 10 or more was
    // found. The route must come in empty.
    int32_t find_path(PathMesh* mesh, float from_x, float from_y, float from_z, float to_x, float to_y,
                      float to_z, float size, int32_t start_polygon, PathRoute& route, float& length);
};

extern MeshRegionTable mesh_region_table;

// Whether the slope of a surface with this normal may be walked on.
constexpr float WALKABLE_SLOPE = 0.472f;

// The polygon of that number in the mesh, or null (no mesh, or a number it does not hold).
PathPolygon* region_polygon(const PathMesh* mesh, int32_t number);
