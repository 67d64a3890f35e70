// Path mesh files read from memory. A mesh that is taken must hold only polygons whose
// vertices are its own points and whose neighbours are its own polygons, and must answer
// queries; a refused one must be empty.
#include "FuzzSupport.h"
#include "nav/PathMesh.h"

#include <cstdlib>

namespace {
bool path_mesh_owns(const PathMesh& m, const PathPolygon* p) {
    for (int32_t i = 1; i <= m.polygon_count(); ++i)
        if (m.polygon(i) == p) return true;
    return false;
}

void path_mesh_walk(PathMesh& m) {
    for (int32_t i = 1; i <= m.polygon_count(); ++i) {
        const PathPolygon* p = m.polygon(i);
        if (p->vertex_count < 3 || p->number != i) std::abort();
        for (int32_t k = 1; k <= p->vertex_count; ++k) {
            if (!m.point_position(p->vertex(k))) std::abort();
            if (p->neighbour(k) && !path_mesh_owns(m, p->neighbour(k))) std::abort();
        }
    }
    if (m.polygon_count() == 0) return;
    const PathPolygon* first = m.polygon(1);
    const int32_t x = first->bounds[0], y = first->bounds[1];
    m.find_polygon_at(x, y, first->bounds[2], 4);
    m.nearest_polygon(clamp_to_int32(int64_t(x) + 3), clamp_to_int32(int64_t(y) - 3));
    for (int32_t i = 1; i <= m.polygon_count() && i <= 8; ++i)
        m.polygon(i)->height_at(float(x), float(y));
    int32_t ex = clamp_to_int32(int64_t(first->bounds[3]) + 20), ey = first->bounds[4], ez = 0;
    m.walk_straight(x, y, first->bounds[2], ex, ey, ez, 0, 1);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    PathMesh m;
    const int32_t ok = m.load_mem(data, int32_t(size), "fuzz.pmh");
    if (!ok && (m.point_count() || m.polygon_count() || m.height_grid)) std::abort();
    if (ok) path_mesh_walk(m);
    return 0;
}
