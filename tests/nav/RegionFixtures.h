#pragma once
// Small walk meshes for the region, movement and physics tests: squares and slopes over new
// points, linked across shared sides, and regions that place them in the world.
#include "nav/MeshRegionTable.h"
#include "nav/PathMesh.h"

#include <array>
#include <initializer_list>
#include <vector>

namespace regionfix {

// A polygon over new points, counter-clockwise as given.
inline PathPolygon* polygon(PathMesh& m, std::initializer_list<std::array<int32_t, 3>> corners,
                            int32_t height_source = 0) {
    std::vector<PathPoint*> pts;
    for (const auto& c : corners)
        pts.push_back(m.point(m.add_point(c[0], c[1], c[2])));
    PathPolygon* p = m.add_polygon(pts.data(), int32_t(pts.size()), 1);
    p->height_source = height_source;
    return p;
}

// A level square at height z.
inline PathPolygon* square(PathMesh& m, int32_t x0, int32_t y0, int32_t size, int32_t z = 0,
                           int32_t height_source = 0) {
    return polygon(m, {{x0, y0, z}, {x0 + size, y0, z}, {x0 + size, y0 + size, z}, {x0, y0 + size, z}},
                   height_source);
}

// A square rising along x from z0 at its west side to z0 + rise at its east side: its slope
// ratio (normal z over horizontal length) is size / rise.
inline PathPolygon* slope(PathMesh& m, int32_t x0, int32_t y0, int32_t size, int32_t rise, int32_t z0 = 0,
                          int32_t height_source = 0) {
    return polygon(
        m, {{x0, y0, z0}, {x0 + size, y0, z0 + rise}, {x0 + size, y0 + size, z0 + rise}, {x0, y0 + size, z0}},
        height_source);
}

// Links a square's east side (side 2) to the next square's west side (side 4).
inline void link_east(PathPolygon* west, PathPolygon* east) {
    west->set_neighbour(2, east, 4);
}

// World bounds of a region whose local area runs over [x0, x1] x [y0, y1], with a margin so
// that no side of the mesh lies on the region's edge.
inline BoundBox bounds(int32_t origin_x, int32_t origin_y, float x0, float y0, float x1, float y1,
                       float z0 = -1000, float z1 = 1000) {
    return {{origin_x + x0 - 50, origin_y + y0 - 50, z0}, {origin_x + x1 + 50, origin_y + y1 + 50, z1}};
}

// Empties a global region table at the end of a test.
struct TableGuard {
    MeshRegionList& table;
    explicit TableGuard(MeshRegionList& t) : table(t) { table.clear(); }
    ~TableGuard() { table.clear(); }
};

} // namespace regionfix
