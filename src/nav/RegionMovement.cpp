// Moves over the walk meshes of the region table: whether a move ends on walkable ground, the
// ground under its end, and routes over one region's mesh.
#include "nav/MeshRegionTable.h"
#include "nav/PathMesh.h"
#include "nav/PathRoute.h"
#include "nav/PrimitiveTests.h"
#include "nav/RegionQueries.h"
#include "render/Math3D.h"

#include <cmath>

namespace {
// A route shorter than this is no route worth walking.
constexpr float SHORTEST_ROUTE = 10.0f;
// The path search's expansion budget for region routes.
constexpr int32_t REGION_ROUTE_BUDGET = 500;

// The polygon's surface normal at the local point, taken at whole-number x and y.
D3DVECTOR rm_normal(const PathPolygon* p, float local_x, float local_y) {
    return p->normal_at(float(truncate_to_int32(double(local_x))), float(truncate_to_int32(double(local_y))));
}

bool rm_walkable(const PathPolygon* p, float local_x, float local_y) {
    return p->height_source == 1 ||
           PrimitiveTests::slope_of(rm_normal(p, local_x, local_y)) >= WALKABLE_SLOPE;
}
} // namespace

int32_t MeshRegionTable::move_check(PathMesh*& mesh, int32_t& polygon, uint16_t selector, float from_x,
                                    float from_y, float from_z, float to_x, float to_y, float to_z,
                                    float radius) {
    const bool had_place = mesh && polygon;
    const MeshRegion* walked = had_place ? find_for_mesh(mesh) : nullptr;
    if (walked) {
        PathMesh* m = walked->get_mesh(int16_t(selector));
        const D3DVECTOR from = {from_x - walked->origin_fx, from_y - walked->origin_fy, from_z};
        const D3DVECTOR to = {to_x - walked->origin_fx, to_y - walked->origin_fy, to_z};
        int32_t current = polygon;
        if (region_polygon(m, current)) {
            int32_t result;
            // Along the polygons the segment crosses, while the next one may be entered; a straight
            // segment meets each convex polygon once, so links that say otherwise end the walk.
            for (int32_t steps = 0;; ++steps) {
                int32_t neighbour = 0;
                D3DVECTOR exit;
                result = m->trace_segment_3d(current, from, to, neighbour, exit);
                if (result != 1 || !neighbour) break;
                const PathPolygon* next = region_polygon(m, neighbour);
                if (!next || next->access == PathPolygon::ACCESS_CLOSED ||
                    (radius > 0 && next->access == PathPolygon::ACCESS_RESTRICTED) ||
                    steps >= m->polygon_count())
                    break;
                current = neighbour;
            }
            if (result == 0 && rm_walkable(m->polygon(current), to.x, to.y)) {
                mesh = m;
                polygon = current;
                return 1;
            }
        }
    }
    // The walk failed or had no place to start from: the floor under the end point.
    const MeshRegion* found = nullptr;
    int32_t found_polygon = 0;
    if (!RegionQueries::find_region_floor(regions, count, to_x, to_y, to_z, radius, selector, &found,
                                          &found_polygon, 0))
        return 0;
    // The walk's own region already answered: a floor there is one the walk could not reach.
    if (had_place && found == walked) return 0;
    PathMesh* m = found->get_mesh(int16_t(selector));
    if (!rm_walkable(m->polygon(found_polygon), to_x - found->origin_fx, to_y - found->origin_fy)) return 0;
    mesh = m;
    polygon = found_polygon;
    return 1;
}

void MeshRegionTable::ground_query(D3DVECTOR& normal, float& height, PathMesh*& mesh, int32_t& polygon,
                                   uint16_t selector, float from_x, float from_y, float from_z, float to_x,
                                   float to_y, float to_z, float radius, uint8_t force) {
    if (force || polygon == 0)
        move_check(mesh, polygon, selector, from_x, from_y, from_z, to_x, to_y, to_z, radius);
    const MeshRegion* r = mesh && polygon ? find_for_mesh(mesh) : nullptr;
    const PathPolygon* p = r ? region_polygon(mesh, polygon) : nullptr;
    if (!p) {
        mesh = nullptr;
        polygon = 0;
        height = 0;
        normal = {0, 0, 1};
        return;
    }
    const float lx = to_x - float(r->origin_x), ly = to_y - float(r->origin_y);
    height = mesh->height_on_polygon(polygon, lx, ly);
    const D3DVECTOR n = rm_normal(p, lx, ly);
    // Ground easy to walk on counts as level; steeper ground keeps its slope.
    normal = PrimitiveTests::slope_of(n) > WALKABLE_SLOPE ? D3DVECTOR{0, 0, 1} : n;
}

int32_t MeshRegionTable::find_path(PathMesh* mesh, float from_x, float from_y, float from_z, float to_x,
                                   float to_y, float to_z, float size, int32_t start_polygon,
                                   PathRoute& route, float& length) {
    length = 0;
    const D3DVECTOR from = {from_x, from_y, from_z}, to = {to_x, to_y, to_z};
    if (route.count() > 0 || vector_equal(from, to) || !mesh) return 0;
    const MeshRegion* r = find_for_mesh(mesh);
    if (!r || !r->bounds.contains_point(to)) return 0;
    const float ox = float(r->origin_x), oy = float(r->origin_y);
    if (!mesh->find_path(from_x - ox, from_y - oy, from_z, to_x - ox, to_y - oy, to_z, route, size,
                         start_polygon, REGION_ROUTE_BUDGET, 0, 0, -1))
        route.clear();
    route.offset(ox, oy, 0);
    float total = 0;
    for (int32_t k = 1; k <= route.count(); ++k) {
        const PathWaypoint *a = route.get(k - 1), *b = route.get(k);
        const float dx = b->x - a->x, dy = b->y - a->y, dz = b->z - a->z;
        total += std::sqrt(dx * dx + dy * dy + dz * dz);
    }
    if (route.count() > 0 && total >= SHORTEST_ROUTE) {
        length = total;
        return 1;
    }
    route.clear();
    return 0;
}
