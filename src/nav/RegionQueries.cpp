/*
 * Answers questions in world coordinates over a caller's array of regions, each with its own walk
 * mesh: the floor under a point, the polygon nearest to it, the polygons inside a box, and the
 * course of a polyline across one mesh. The three searches compare region bounds first, so that
 * meshes which cannot improve the answer are not asked. x and y are shifted by the region's origin
 * on the way into a mesh and back on the way out, while z is used unshifted. Polygons count from 1
 * and 0 stands for none. Nothing is kept between calls; region pointers handed back point into the
 * caller's array and live only as long as it does.
 */
#include "nav/RegionQueries.h"

#include "nav/MeshRegionTable.h"
#include "nav/PathMesh.h"
#include "nav/PathRoute.h"
#include "platform/math/MathLib.h"
#include "render/Math3D.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {
// A ceiling this close above the point is taken for the ground (a low step under the point).
constexpr float CEILING_REACH = 20.0f;

int32_t rq_trunc(float v) {
    return truncate_to_int32(double(v));
}

// The comparison is exact, so a matrix that is off by a rounding error counts as a real transform
// and takes the slab path of the box search.
bool rq_is_identity(const D3DMATRIX& m) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (m.m[i][j] != (i == j ? 1.0f : 0.0f)) return false;
    return true;
}

// The height of a polygon's vertex: from the polygon's surface, or its own z for a polygon
// on the plane of its vertices.
float rq_vertex_height(const PathPolygon* p, const PathPoint* v) {
    return p->height_source == 0 ? p->height_at(float(v->x), float(v->y)) : float(v->z);
}

// A vertex test over a polygon: any vertex (mode 0) or every vertex inside.
template <class Inside> bool rq_polygon_matches(const PathPolygon* p, uint8_t mode, Inside inside) {
    // Without this a polygon with no vertices would pass the "every vertex" mode, since no vertex
    // could refuse it.
    if (p->vertex_count <= 0) return false;
    for (int32_t i = 1; i <= p->vertex_count; ++i) {
        const bool in = inside(p->vertex(i), rq_vertex_height(p, p->vertex(i)));
        if (mode == 0 && in) return true;
        if (mode != 0 && !in) return false;
    }
    // No vertex settled it early: in mode 0 none was inside, in the other modes all were. Only
    // vertices are looked at, so a polygon that spans the region without a vertex in it does not
    // match.
    return mode != 0;
}

PathWaypoint rq_waypoint(float x, float y, float z) {
    const int32_t ix = rq_trunc(x), iy = rq_trunc(y), iz = rq_trunc(z);
    return {x, y, z, ix, iy, iz, ix, iy, iz};
}
} // namespace

// Keeps the highest floor below the point and the lowest ceiling above it over the regions, then
// picks one of the two. Returns 0 with a null region and polygon 0 when neither was found.
int32_t RegionQueries::find_region_floor(const MeshRegion* regions, int32_t count, float x, float y, float z,
                                         float radius, uint16_t selector, const MeshRegion** out_region,
                                         int32_t* out_polygon, uint8_t include_closed) {
    const MeshRegion* floor_region = nullptr;
    const MeshRegion* ceiling_region = nullptr;
    int32_t floor_polygon = 0, ceiling_polygon = 0;
    float floor_height = 0, ceiling_height = 0;
    for (int32_t i = 0; i < count; ++i) {
        const MeshRegion& r = regions[i];
        // Both edges are included, so a point on a border shared by two regions is looked up in
        // both. z is left out because the floor wanted may belong to a region well below the
        // point.
        if (!(r.bounds.min.x <= x && x <= r.bounds.max.x && r.bounds.min.y <= y && y <= r.bounds.max.y))
            continue;
        // A region wholly under the best floor or wholly over the best ceiling cannot improve it.
        if (floor_polygon && r.bounds.max.z <= floor_height) continue;
        if (ceiling_polygon && !(r.bounds.min.z < ceiling_height)) continue;
        PathMesh* mesh = r.get_mesh(int16_t(selector));
        if (!mesh) continue;
        int32_t above = 0, below = 0;
        float above_height = 0, below_height = 0;
        mesh->find_floor_and_ceiling(rq_trunc(x - r.origin_fx), rq_trunc(y - r.origin_fy), rq_trunc(z),
                                     rq_trunc(radius), above, above_height, below, below_height,
                                     include_closed != 0);
        // On equal heights the region earlier in the array keeps its place.
        if (below && (!floor_polygon || below_height > floor_height)) {
            floor_region = &r;
            floor_polygon = below;
            floor_height = below_height;
        }
        if (above && (!ceiling_polygon || above_height < ceiling_height)) {
            ceiling_region = &r;
            ceiling_polygon = above;
            ceiling_height = above_height;
        }
    }
    bool take_ceiling = ceiling_polygon && !floor_polygon;
    // With z 100, a ceiling at 110 and a floor at 85, the ceiling wins: it is 10 away, the floor
    // 15. With the floor at 95 the floor wins. A ceiling with no floor to compete is taken at
    // whatever distance.
    if (ceiling_polygon && floor_polygon)
        take_ceiling = std::fabs(ceiling_height - z) < CEILING_REACH && z - floor_height > ceiling_height - z;
    if (take_ceiling) {
        *out_region = ceiling_region;
        *out_polygon = ceiling_polygon;
        return 1;
    }
    if (floor_polygon) {
        *out_region = floor_region;
        *out_polygon = floor_polygon;
        return 1;
    }
    *out_region = nullptr;
    *out_polygon = 0;
    return 0;
}

// Asks the region with the closest bounds first, since its answer gives a tight limit for passing
// over the others. On 0 the output pointers are left unwritten, unlike in find_region_floor.
int32_t RegionQueries::find_region_nearest(const MeshRegion* regions, int32_t count, float x, float y,
                                           float z, int32_t, uint16_t selector, const MeshRegion** out_region,
                                           int32_t* out_polygon) {
    if (count <= 0) return 0;
    int32_t nearest = 0;
    float nearest_distance = point_box_distance_sq(x, y, z, regions[0].bounds);
    for (int32_t i = 1; i < count; ++i) {
        const float d = point_box_distance_sq(x, y, z, regions[i].bounds);
        if (d < nearest_distance) nearest = i, nearest_distance = d;
    }
    const MeshRegion* best_region = nullptr;
    int32_t best_polygon = 0;
    float best = 0;
    // Until some region yields a polygon there is no distance to bound the others by: they are
    // asked without a bound, so a first region with an empty mesh loses nothing.
    auto ask = [&](const MeshRegion& r) {
        PathMesh* mesh = r.get_mesh(int16_t(selector));
        if (!mesh) return;
        const float lx = x - r.origin_fx, ly = y - r.origin_fy;
        const int32_t ix = rq_trunc(lx), iy = rq_trunc(ly);
        // One is added before truncating so that the limit does not fall below the best distance:
        // 12.7 becomes 13, not 12.
        const int32_t p = best_polygon
                              ? mesh->nearest_polygon_within(ix, iy, truncate_to_int32(double(best) + 1))
                              : mesh->nearest_polygon(ix, iy);
        if (!p) return;
        // The mesh searched from whole-number coordinates; measuring again from the unrounded
        // point lets answers of different regions be compared.
        const float d = mesh->polygon(p)->edge_distance_sq(lx, ly);
        if (!best_polygon || d < best) best_region = &r, best_polygon = p, best = d;
    };
    ask(regions[nearest]);
    for (int32_t i = 0; i < count; ++i) {
        if (i == nearest) continue;
        if (best_polygon && point_box_distance_sq(x, y, z, regions[i].bounds) > best) continue;
        ask(regions[i]);
    }
    if (!best_polygon) return 0;
    *out_region = best_region;
    *out_polygon = best_polygon;
    return 1;
}

// Finds one match per call. Passing the last answer back in region and polygon gives the next one:
// after region 2, polygon 7 the search goes on at region 2, polygon 8. A region pointer from
// outside the array, such as null, starts from the beginning. On 0 both keep the values they came
// with.
int32_t RegionQueries::find_region_polygon_in_box(const MeshRegion* regions, int32_t count, float min_x,
                                                  float min_y, float min_z, float max_x, float max_y,
                                                  float max_z, const D3DMATRIX* matrix, uint16_t selector,
                                                  const MeshRegion** region, int32_t* polygon, int32_t,
                                                  uint8_t mode) {
    // Resume after the given polygon when the region is one of the array's.
    int32_t first_region = 0, first_polygon = 1;
    // Compared as integers because the pointer may not belong to the array, and C++ gives no
    // dependable order to unrelated pointers.
    const auto at = reinterpret_cast<uintptr_t>(*region), base = reinterpret_cast<uintptr_t>(regions);
    if (count > 0 && at >= base && at < base + uintptr_t(count) * sizeof(MeshRegion) &&
        (at - base) % sizeof(MeshRegion) == 0) {
        first_region = int32_t((at - base) / sizeof(MeshRegion));
        first_polygon = *polygon + 1;
    }

    const bool plain = !matrix || rq_is_identity(*matrix);
    const BoundBox box = {{min_x, min_y, min_z}, {max_x, max_y, max_z}};
    // With a matrix: the box's three slabs in the world, and a coarse world box to pick regions.
    PlaneEq planes[3] = {};
    float slab_lo[3] = {}, slab_hi[3] = {};
    BoundBox coarse = box;
    if (!plain) {
        D3DVECTOR lo, hi;
        point_transform(lo, box.min, *matrix);
        point_transform(hi, box.max, *matrix);
        const D3DVECTOR units[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        for (int k = 0; k < 3; ++k) {
            D3DVECTOR axis;
            vector_transform(axis, units[k], *matrix);
            // The plane passes through hi, so hi is at distance 0 and lo at d; the slab is the
            // range between them. With d = -10 it runs from -10 to 0, and min and max order the
            // ends if lo falls on the other side.
            plane_eq_from_point_normal(planes[k], hi, axis);
            const float d = plane_eq_distance(planes[k], lo);
            slab_lo[k] = std::min(0.0f, d);
            slab_hi[k] = std::max(0.0f, d);
        }
        D3DVECTOR centre;
        matrix_get_position(centre, *matrix);
        // Corners (-3, -4, 0) and (3, 4, 0) give a half-width of 5 around the matrix's position.
        const float r = std::max(length(box.min), length(box.max));
        coarse = {{centre.x - r, centre.y - r, centre.z + min_z},
                  {centre.x + r, centre.y + r, centre.z + max_z}};
    }

    for (int32_t ri = first_region; ri < count; ++ri) {
        const MeshRegion& r = regions[ri];
        const int32_t start = ri == first_region ? first_polygon : 1;
        PathMesh* mesh = r.get_mesh(int16_t(selector));
        if (!mesh || !r.bounds.overlaps(plain ? box : coarse)) continue;
        // The plain test moves the box into mesh coordinates once, instead of moving each vertex
        // out to the world.
        const BoundBox local = {{min_x - float(r.origin_x), min_y - float(r.origin_y), min_z},
                                {max_x - float(r.origin_x), max_y - float(r.origin_y), max_z}};
        auto inside_plain = [&](const PathPoint* v, float h) {
            return local.contains_point({float(v->x), float(v->y), h});
        };
        auto inside_slabs = [&](const PathPoint* v, float h) {
            // The slabs are in world space, so the vertex is moved there; the 64-bit sum keeps
            // vertex plus origin from overflowing.
            const D3DVECTOR w = {float(int64_t(v->x) + r.origin_x), float(int64_t(v->y) + r.origin_y), h};
            for (int k = 0; k < 3; ++k) {
                const float d = plane_eq_distance(planes[k], w);
                if (d < slab_lo[k] || d > slab_hi[k]) return false;
            }
            return true;
        };
        // The lower limit of 1 covers a caller's negative polygon number.
        for (int32_t p = std::max(start, 1); p <= mesh->polygon_count(); ++p) {
            const PathPolygon* poly = mesh->polygon(p);
            const bool match = plain ? rq_polygon_matches(poly, mode, inside_plain)
                                     : rq_polygon_matches(poly, mode, inside_slabs);
            if (!match) continue;
            *region = &r;
            *polygon = p;
            return 1;
        }
    }
    return 0;
}

// Follows the shifted polyline from polygon to polygon, starting at the start point, and writes
// the points reached into route. Returns the polyline's segment count when it gets through them
// all, and 0 when it is stopped, with the route up to there kept. The count also comes back when
// no segment began the trace or the start polygon was not valid; the route then holds just its
// start.
int32_t RegionQueries::trace_region_polyline(const MeshRegion* regions, int32_t count, int32_t region_index,
                                             int32_t start_polygon, PathRoute& route,
                                             const PathRoute& polyline, float offset_x, float offset_y,
                                             int32_t, float start_x, float start_y, float start_z, int32_t) {
    route.clear();
    *route.get(0) = rq_waypoint(start_x, start_y, start_z);
    if (region_index < 0 || region_index >= count) return 0;
    const MeshRegion& r = regions[region_index];
    const PathMesh* mesh = r.get_mesh(1);
    const IntVec2 start = {rq_trunc(start_x - float(r.origin_x)), rq_trunc(start_y - float(r.origin_y))};
    auto local = [&](const PathWaypoint* w) {
        return IntVec2{rq_trunc(w->x + offset_x - float(r.origin_x)),
                       rq_trunc(w->y + offset_y - float(r.origin_y))};
    };
    // Appends a local point at the height of the polygon, in world coordinates.
    auto append = [&](IntVec2 p, int32_t on_polygon) {
        // The height comes from the mesh surface; the polyline's own z is not used.
        const float h = mesh->polygon(on_polygon)->height_at(float(p.x), float(p.y));
        route.append_end(rq_waypoint(float(int64_t(p.x) + r.origin_x), float(int64_t(p.y) + r.origin_y), h));
    };
    auto same = [](IntVec2 a, IntVec2 b) { return a.x == b.x && a.y == b.y; };

    // With 0 here each segment is skipped before the mesh is used.
    int32_t current = region_polygon(mesh, start_polygon) ? start_polygon : 0;
    bool started = false;
    const int32_t n = polyline.count();
    for (int32_t i = 1; i <= n; ++i) {
        IntVec2 a = local(polyline.get(i - 1));
        const IntVec2 b = local(polyline.get(i));
        if (!started) {
            // The first segment whose line passes within 3 of the start begins the trace there.
            const double ex = double(b.x) - a.x, ey = double(b.y) - a.y;
            const double len_sq = ex * ex + ey * ey;
            // Two equal points have no direction, and the division below would be by zero.
            if (len_sq == 0) continue;
            // The cross product squared over the length squared is the squared distance to the
            // line, compared with 3 squared. For a (0, 0), b (10, 0) and start (4, 2) it is 400 /
            // 100 = 4, so the trace begins. The line is endless, so a start beyond the segment's
            // ends can pass too.
            const double cross = (double(start.x) - a.x) * ey - (double(start.y) - a.y) * ex;
            if (!(cross * cross / len_sq < 9)) continue;
            started = true;
            a = start;
        }
        if (same(a, b) || current == 0) continue;
        IntVec2 crossing = a;
        // A straight segment meets each convex polygon once: links that say otherwise end it.
        for (int32_t steps = 0;; ++steps) {
            int32_t neighbour = 0;
            IntVec2 exit = a;
            const int32_t result = mesh->trace_segment(current, a, b, neighbour, exit);
            if (result == 0) {
                append(b, current);
                break;
            }
            if (result == 1) {
                // Leaving at the segment's own beginning means no progress, and that point is
                // already the route's last.
                if (same(exit, a)) return 0;
                const PathPolygon* next = region_polygon(mesh, neighbour);
                if (!next || next->access == PathPolygon::ACCESS_CLOSED || steps >= mesh->polygon_count()) {
                    // The route ends on the border of the last polygon that could be entered.
                    append(exit, current);
                    return 0;
                }
                // a and b stay those of the whole segment, so the rounding of crossing points does
                // not bend the line.
                current = neighbour;
                crossing = exit;
                continue;
            }
            // The trace gave no usable step: the last border crossed is kept as the end, unless
            // none was crossed and the route already ends at a.
            if (!same(crossing, a)) append(crossing, current);
            return 0;
        }
    }
    return n;
}
