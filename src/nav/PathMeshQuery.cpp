// The read side of a built path mesh: heights and slopes on polygons, disc and move tests,
// the polygon tree, locating, nearest, picking, components and straight traces.
#include "core/DynArray.h"
#include "core/Plasma.h"
#include "nav/MeshRegionTable.h"
#include "nav/PathMesh.h"
#include "platform/math/MathLib.h"
#include "render/Math3D.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
// The sign tells sides apart: with u from a side's start to a point and v along the side, a
// positive result puts the point on the outer side and 0 on the line. The operands are 64-bit so
// that products of coordinate differences don't wrap.
int64_t query_cross(int64_t ux, int64_t uy, int64_t vx, int64_t vy) {
    return ux * vy - uy * vx;
}

// Squared distance from (x, y) to the segment a-b; past its ends, to the nearer end.
float query_segment_distance_sq(float x, float y, const PathPoint* a, const PathPoint* b) {
    const float ex = float(b->x) - float(a->x), ey = float(b->y) - float(a->y);
    const float px = x - float(a->x), py = y - float(a->y);
    const float len = ex * ex + ey * ey;
    const float t = px * ex + py * ey;
    // Comparing t with len places the foot of the perpendicular without a division. With a =
    // (0,0), b = (10,0) and the point (3,4), t is 30 of 100, c is -40 and the result 1600 / 100 =
    // 16. A zero-length side fails len > 0 and is measured as a point, which also avoids dividing
    // by zero.
    if (len > 0 && t > 0 && t < len) {
        const float c = px * ey - py * ex;
        return c * c / len;
    }
    const float qx = x - float(b->x), qy = y - float(b->y);
    return std::min(px * px + py * py, qx * qx + qy * qy);
}

// The next disc stamp; 0 marks a polygon the current test cleared, so it is never handed out.
int32_t query_next_disc_stamp() {
    int32_t& s = PathMesh::disc_stamp;
    s = s == INT32_MAX ? 1 : s + 1;
    return s;
}

// Restricted polygons count as open here; only walk_straight turns them down, and only when its
// size is above 0.
bool query_blocked(const PathPolygon* n) {
    return !n || n->access == PathPolygon::ACCESS_CLOSED;
}

// The line to slide along after bumping into side a->b on the way from s to d.
void query_slide_line(IntVec2 s, IntVec2 d, const PathPoint* a, const PathPoint* b, IntVec2& out_start,
                      IntVec2& out_end) {
    const int64_t ex = b->x - a->x, ey = b->y - a->y;
    const int64_t t = int64_t(d.x - a->x) * ex + int64_t(d.y - a->y) * ey;
    // While d projects onto the side itself, the side is the line to slide along. Otherwise the
    // nearer end acts as a round corner, and the line runs through d at right angles to the
    // direction of that corner.
    if (t >= 0 && t <= ex * ex + ey * ey) {
        out_start = {a->x, a->y};
        out_end = {b->x, b->y};
        return;
    }
    const int64_t da = int64_t(d.x - a->x) * (d.x - a->x) + int64_t(d.y - a->y) * (d.y - a->y);
    const int64_t db = int64_t(d.x - b->x) * (d.x - b->x) + int64_t(d.y - b->y) * (d.y - b->y);
    const PathPoint* e = da >= db ? b : a;
    const int64_t wx = int64_t(e->x) - d.x, wy = int64_t(e->y) - d.y;
    out_start = d;
    // This cross product equals the dot product of the move with (wy, -wx), so its sign picks the
    // perpendicular that doesn't point back against the move. For s = (0,0), d = (10,0) and corner
    // (13,4), w is (3,4), the cross is 40 and the line ends at (14,-3).
    if (query_cross(int64_t(d.x) - s.x, int64_t(d.y) - s.y, wx, wy) >= 0)
        out_end = {clamp_to_int32(d.x + wy), clamp_to_int32(d.y - wx)};
    else
        out_end = {clamp_to_int32(d.x - wy), clamp_to_int32(d.y + wx)};
}
} // namespace

// ---- Polygon queries ----

float PathPolygon::height_at(float x, float y) const {
    const Plasma* grid = mesh ? mesh->height_grid : nullptr;
    // Heights come from the grid only when height_source is 0 and the mesh has one; otherwise the
    // polygon's first three vertices define a plane.
    if (height_source == 0 && grid) {
        const float gx = x / float(mesh->cell_width), gy = y / float(mesh->cell_height);
        int32_t ix = int32_t(gx), iy = int32_t(gy);
        if (mesh->cell_grids) {
            const int32_t w = grid->width, h = grid->height;
            // A point exactly on the far edge belongs to the last cell. With w = 4 and gx = 4.0,
            // ix becomes 3 and the fraction 1.0, which reads that cell's far edge instead of
            // missing the cell grids altogether.
            if (ix == w) --ix;
            if (iy == h) --iy;
            if (ix >= 0 && ix < w && iy >= 0 && iy < h) {
                if (const Plasma* cell = mesh->cell_grids[iy * w + ix])
                    return cell->height_linear((gx - float(ix)) * cell->width,
                                               (gy - float(iy)) * cell->height, 0);
            }
        }
        // Reached when the cell has no grid of its own or the point lies off the grid. The last
        // argument alternates from cell to cell like the colours of a chessboard.
        return grid->height_linear(gx, gy, ((ix + iy) & 1) == 0 ? 1 : 0);
    }
    const PathPoint *a = vertices[0], *b = vertices[1], *c = vertices[2];
    const float d1x = float(a->x) - float(b->x), d1y = float(a->y) - float(b->y);
    const float d2x = float(c->x) - float(b->x), d2y = float(c->y) - float(b->y);
    const float px = x - float(b->x), py = y - float(b->y);
    const float den = d1x * d2y - d1y * d2x;
    // The two cross products weigh the rises from b to c and from b to a. With b = (0,0,0), a =
    // (10,0,20), c = (0,10,40) and the point (5,5), both are 50 and den is 100, giving (40 * 50 +
    // 20 * 50) / 100 = 30.
    if (den != 0) {
        const float d1_p = d1x * py - d1y * px, p_d2 = px * d2y - py * d2x;
        return float(b->z) + ((float(c->z) - float(b->z)) * d1_p + (float(a->z) - float(b->z)) * p_d2) / den;
    }
    // The three vertices lie on one line in plan, so no plane can be solved for x and y. The
    // height then follows the line from b to a, and is simply b's when those two coincide.
    const float len = d1x * d1x + d1y * d1y;
    if (len != 0) return float(b->z) + (float(a->z) - float(b->z)) * (d1x * px + d1y * py) / len;
    return float(b->z);
}

D3DVECTOR PathPolygon::normal_at(float x, float y) const {
    const Plasma* grid = mesh ? mesh->height_grid : nullptr;
    if (height_source == 0 && grid) {
        const float gx = x / float(mesh->cell_width), gy = y / float(mesh->cell_height);
        float sx = 0, sy = 0;
        // The bicubic slopes are per grid cell, so they are divided by the cell size before they
        // become angles. Heights from height_at are linear, so this normal varies more smoothly
        // than the surface it reports.
        grid->height_bicubic(gx, gy, &sx, &sy);
        sx /= float(mesh->cell_width);
        sy /= float(mesh->cell_height);
        D3DMATRIX ry, rx;
        matrix_rotation_y(ry, -std::atan(sx));
        matrix_rotation_x(rx, std::atan(sy));
        D3DVECTOR up = {0, 0, 1};
        vector_transform(up, ry);
        vector_transform(up, rx);
        return up;
    }
    D3DVECTOR p[3];
    for (int32_t i = 0; i < 3; ++i) {
        const float vx = float(vertices[i]->x), vy = float(vertices[i]->y);
        p[i] = {vx, vy, height_at(vx, vy)};
    }
    PlaneEq plane;
    plane_eq_from_points(plane, p[0], p[1], p[2]);
    D3DVECTOR n;
    plane_eq_normal(n, plane);
    return vector_normalize(n);
}

// The distance is to the outline, so a point deep inside a large polygon doesn't get 0. Results
// are capped at 1e10. The last round needs vertex(vertex_count + 1) to be the first vertex again,
// as do the other side loops.
float PathPolygon::edge_distance_sq(float x, float y) const {
    float best = 1e10f;
    for (int32_t i = 1; i <= vertex_count; ++i)
        best = std::min(best, query_segment_distance_sq(x, y, vertex(i), vertex(i + 1)));
    return best;
}

// Lets a disc hang over the edge of the region, where a missing neighbour isn't a wall. Bounds are
// shifted by the region's origin into mesh coordinates: a minimum of 1000 with origin 900 matches
// a side at x = 100. The match is exact, and slanted sides or a mesh without a region give false.
bool PathPolygon::side_is_region_border(int32_t i) const {
    const MeshRegion* r = mesh_region_table.find_for_mesh(mesh);
    if (!r) return false;
    const PathPoint *a = vertex(i), *b = vertex(i + 1);
    if (a->x == b->x) {
        const float x = float(a->x);
        return x == r->bounds.min.x - float(r->origin_x) || x == r->bounds.max.x - float(r->origin_x);
    }
    if (a->y == b->y) {
        const float y = float(a->y);
        return y == r->bounds.min.y - float(r->origin_y) || y == r->bounds.max.y - float(r->origin_y);
    }
    return false;
}

// Spreads from polygon to polygon through each open side nearer than the radius, and fails at a
// blocked side unless it is a region border. The caller must have drawn a new stamp first, since a
// polygon already carrying the current one is accepted unseen.
bool PathPolygon::disc_fits(int32_t x, int32_t y, int32_t radius_sq) {
    const int32_t stamp = PathMesh::disc_stamp;
    if (disc_stamp == stamp) return true;
    for (int32_t i = 1; i <= vertex_count; ++i) {
        if (query_segment_distance_sq(float(x), float(y), vertex(i), vertex(i + 1)) >= float(radius_sq))
            continue;
        PathPolygon* n = neighbours[i - 1];
        if (!query_blocked(n)) {
            // Marked before going on, so that the neighbour, which shares this side, doesn't come
            // back here and recurse without end.
            disc_stamp = stamp;
            if (n->disc_fits(x, y, radius_sq)) continue;
        } else if (side_is_region_border(i)) {
            continue;
        }
        disc_stamp = 0;
        return false;
    }
    disc_stamp = stamp;
    return true;
}

bool PathPolygon::contains(int32_t x, int32_t y, int32_t radius, bool include_closed) {
    if (access == ACCESS_CLOSED && !include_closed) return false;
    // The box check is a cheap rejection before the exact side tests. Indices 0 to 2 of bounds
    // hold the minima and 3 to 5 the maxima; limits are inclusive, as are the sides below, so a
    // point on a shared side is in both polygons.
    if (x < bounds[0] || x > bounds[3] || y < bounds[1] || y > bounds[4]) return false;
    for (int32_t i = 1; i <= vertex_count; ++i) {
        const PathPoint *a = vertex(i), *b = vertex(i + 1);
        if (query_cross(int64_t(x) - a->x, int64_t(y) - a->y, int64_t(b->x) - a->x, int64_t(b->y) - a->y) > 0)
            return false;
    }
    if (radius <= 0) return true;
    // The square is kept in 32 bits, which holds for a radius up to 46340. A disc that just
    // touches a side still fits, because the comparison below uses >=.
    const int32_t r2 = radius * radius;
    for (int32_t i = 1; i <= vertex_count; ++i) {
        if (query_segment_distance_sq(float(x), float(y), vertex(i), vertex(i + 1)) >= float(r2)) continue;
        PathPolygon* n = neighbours[i - 1];
        if (!query_blocked(n)) {
            // Each open side starts its own spread with a new stamp, so marks left by an earlier
            // side or query don't count as accepted.
            disc_stamp = query_next_disc_stamp();
            if (!n->disc_fits(x, y, r2)) return false;
        } else if (!side_is_region_border(i)) {
            return false;
        }
    }
    return true;
}

// Spreads like disc_fits around the destination, but looks only at sides that have the start
// strictly on their inner side. That leaves out the side the move came in through. The slide line
// is written only when the result is false.
bool PathPolygon::move_fits_neighbour(int32_t sx, int32_t sy, int32_t dx, int32_t dy, int32_t radius_sq,
                                      IntVec2& slide_start, IntVec2& slide_end) {
    const int32_t stamp = PathMesh::disc_stamp;
    if (disc_stamp == stamp) return true;
    for (int32_t i = 1; i <= vertex_count; ++i) {
        const PathPoint *a = vertex(i), *b = vertex(i + 1);
        const int64_t ex = int64_t(b->x) - a->x, ey = int64_t(b->y) - a->y;
        if (query_cross(int64_t(sx) - a->x, int64_t(sy) - a->y, ex, ey) >= 0)
            continue; // S not strictly inside
        if (query_segment_distance_sq(float(dx), float(dy), a, b) >= float(radius_sq)) continue;
        PathPolygon* n = neighbours[i - 1];
        if (query_blocked(n)) {
            if (side_is_region_border(i)) continue;
            // Only a side the move runs into, at or ahead of S, stops it.
            const int64_t mx = int64_t(dx) - sx, my = int64_t(dy) - sy;
            // num / den is where the move's line meets the side's line, as a fraction of the move;
            // only its sign matters. From (0,0) to (8,0) with a side from (10,-5) to (10,5), it is
            // 100 / 80: the side lies past the destination but still stops a disc that reaches it.
            // Parallel moves and moves away from the side pass.
            int64_t den = query_cross(mx, my, ex, ey);
            int64_t num = query_cross(int64_t(a->x) - sx, int64_t(a->y) - sy, ex, ey);
            if (den == 0) continue;
            if (den < 0) den = -den, num = -num;
            if (num < 0) continue;
            query_slide_line({sx, sy}, {dx, dy}, a, b, slide_start, slide_end);
            disc_stamp = 0;
            return false;
        }
        disc_stamp = stamp;
        if (!n->move_fits_neighbour(sx, sy, dx, dy, radius_sq, slide_start, slide_end)) {
            disc_stamp = 0;
            return false;
        }
    }
    disc_stamp = stamp;
    return true;
}

bool PathPolygon::move_fits(int32_t fx, int32_t fy, int32_t tx, int32_t ty, IntVec2& slide_start,
                            IntVec2& slide_end, int32_t radius, bool include_closed) {
    if (access == ACCESS_CLOSED && !include_closed) return false;
    if (radius <= 0) return true;
    const int32_t r2 = radius * radius;
    // The polygon's own blocked sides come before any neighbour is entered, so their slide line
    // takes precedence over one found farther out. The direction of the move isn't considered
    // here, only the distance from the destination to the side.
    for (int32_t i = 1; i <= vertex_count; ++i) {
        const PathPoint *a = vertex(i), *b = vertex(i + 1);
        if (!query_blocked(neighbours[i - 1]) || side_is_region_border(i)) continue;
        if (query_segment_distance_sq(float(tx), float(ty), a, b) >= float(r2)) continue;
        query_slide_line({fx, fy}, {tx, ty}, a, b, slide_start, slide_end);
        return false;
    }
    for (int32_t i = 1; i <= vertex_count; ++i) {
        PathPolygon* n = neighbours[i - 1];
        if (query_blocked(n)) continue;
        if (query_segment_distance_sq(float(tx), float(ty), vertex(i), vertex(i + 1)) >= float(r2)) continue;
        disc_stamp = query_next_disc_stamp();
        if (!n->move_fits_neighbour(fx, fy, tx, ty, r2, slide_start, slide_end)) return false;
    }
    return true;
}

// ---- Polygon tree ----

PathTreeNode* PathMesh::build_tree_range(PathPolygon** list, int32_t start, int32_t end,
                                         PathTreeNode* parent) {
    // Parents and children keep plain pointers to these records while more are added, so tree must
    // not move them. A leaf gets only polygon and an inner node only left and right; the walks
    // rely on the fields left unset being null.
    auto* node = static_cast<PathTreeNode*>(tree.get(tree.add(nullptr)));
    node->parent = parent;
    int32_t lo[3], hi[3];
    for (int32_t a = 0; a < 3; ++a) {
        node->box[a] = std::numeric_limits<int32_t>::max();
        node->box[a + 3] = std::numeric_limits<int32_t>::min();
        lo[a] = std::numeric_limits<int32_t>::max();
        hi[a] = std::numeric_limits<int32_t>::min();
    }
    for (int32_t k = start; k < end; ++k) {
        const int32_t* b = list[k]->bounds;
        for (int32_t a = 0; a < 3; ++a) {
            node->box[a] = std::min(node->box[a], b[a]);
            node->box[a + 3] = std::max(node->box[a + 3], b[a + 3]);
            // lo and hi span the box centres, not the boxes. Splitting by centres puts each
            // polygon in exactly one half even when boxes overlap.
            const int32_t c = int32_t((int64_t(b[a]) + b[a + 3]) / 2);
            lo[a] = std::min(lo[a], c);
            hi[a] = std::max(hi[a], c);
        }
    }
    int64_t spread[3];
    for (int32_t a = 0; a < 3; ++a) {
        node->centre[a] = int32_t((int64_t(lo[a]) + hi[a]) / 2);
        spread[a] = int64_t(hi[a]) - lo[a];
    }
    node->axis = spread[0] >= spread[1] && spread[0] >= spread[2] ? 0 : spread[1] >= spread[2] ? 1 : 2;
    if (end - start == 1) {
        node->polygon = list[start];
        return node;
    }
    int32_t split;
    // With all centres in one spot no dividing value exists, so the list is halved by count to
    // keep the recursion finite.
    if (spread[0] == 0 && spread[1] == 0 && spread[2] == 0) {
        split = (start + end) / 2;
    } else {
        const int32_t a = node->axis;
        const int64_t limit = int64_t(lo[a]) + hi[a];
        split = start;
        for (int32_t k = start; k < end; ++k) {
            const int32_t* b = list[k]->bounds;
            // The centre is rounded exactly as for lo and hi, so the lowest one goes left and the
            // highest stays right, and neither half is empty. Centres 0, 2 and 10 give a limit of
            // 10: 0 and 4 fall below it, 20 does not.
            if (((int64_t(b[a]) + b[a + 3]) / 2) * 2 < limit) std::swap(list[k], list[split++]);
        }
    }
    node->left = build_tree_range(list, start, split, node);
    node->right = build_tree_range(list, split, end, node);
    return node;
}

// Only the temporary list is reordered; polygon numbers stay as they are. The first record added
// is the root, which the searches fetch as tree.get(1).
void PathMesh::build_tree() {
    if (!polygons.count) return;
    if (!tree.record_size) tree.init(sizeof(PathTreeNode), 2048);
    tree.clear();
    std::vector<PathPolygon*> list(size_t(polygons.count));
    for (int32_t i = 1; i <= polygons.count; ++i)
        list[size_t(i - 1)] = polygon(i);
    build_tree_range(list.data(), 0, polygons.count, nullptr);
}

// Appends the polygons whose boxes overlap or touch the rectangle; z is ignored, so polygons
// stacked above each other are all returned. Two intervals overlap when either one's start lies
// within the other.
void PathMesh::query_box(const PathTreeNode* node, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    while (node) {
        const bool ox =
            (x1 >= node->box[0] && x1 <= node->box[3]) || (node->box[0] >= x1 && node->box[0] <= x2);
        const bool oy =
            (y1 >= node->box[1] && y1 <= node->box[4]) || (node->box[1] >= y1 && node->box[1] <= y2);
        if (!ox || !oy) return;
        if (node->polygon) query_list->add(&node->polygon);
        query_box(node->left, x1, y1, x2, y2);
        node = node->right;
    }
}

// Refills the shared query_list, so a caller must finish with it before the next call. The tree is
// built on first use and then kept while it has records, so changed polygons need it cleared or
// rebuilt. The radius plays no part, because contains requires the centre itself to be inside.
int32_t PathMesh::collect_near(int32_t x, int32_t y) {
    if (!polygons.count) return 0;
    if (!tree.count) build_tree();
    if (!query_list) query_list = new DynArray(sizeof(PathPolygon*), 30, 0);
    query_list->clear(0);
    query_box(static_cast<const PathTreeNode*>(tree.get(1)), clamp_to_int32(int64_t(x) - 1),
              clamp_to_int32(int64_t(y) - 1), clamp_to_int32(int64_t(x) + 1), clamp_to_int32(int64_t(y) + 1));
    return query_list->count;
}

namespace {
PathPolygon* query_candidate(const DynArray* list, int32_t k) {
    return *static_cast<PathPolygon**>(list->get(k));
}
} // namespace

int32_t PathMesh::find_polygon(int32_t x, int32_t y, int32_t radius) {
    for (int32_t k = collect_near(x, y); k >= 1; --k) {
        PathPolygon* p = query_candidate(query_list, k);
        if (p->contains(x, y, radius, false)) return p->number;
    }
    return 0;
}

// Picks among stacked polygons by height: one whose truncated height is within 16 of z wins at
// once, so 120.7 accepts z from 104 to 136. Failing that, a polygon with height_source 0 under the
// point is returned whatever its height, else 0.
int32_t PathMesh::find_polygon_at(int32_t x, int32_t y, int32_t z, int32_t radius) {
    int32_t ground = 0;
    for (int32_t k = collect_near(x, y); k >= 1; --k) {
        PathPolygon* p = query_candidate(query_list, k);
        if (!p->contains(x, y, radius, false)) continue;
        if (p->height_source == 0) ground = p->number;
        const float h = std::trunc(p->height_at(float(x), float(y)));
        if (h - 16 <= float(z) && float(z) <= h + 16) return p->number;
    }
    return ground;
}

float PathMesh::height_on_polygon(int32_t number, float x, float y) const {
    return polygon(number)->height_at(x, y);
}

void PathMesh::find_floor_and_ceiling(int32_t x, int32_t y, int32_t z, int32_t radius, int32_t& above,
                                      float& above_height, int32_t& below, float& below_height,
                                      bool include_closed) {
    // Zero means nothing was found on that side, and the matching height is then left unwritten. A
    // surface exactly at z counts as below; of several, the highest below and the lowest above are
    // kept.
    above = below = 0;
    for (int32_t k = collect_near(x, y); k >= 1; --k) {
        PathPolygon* p = query_candidate(query_list, k);
        if (!p->contains(x, y, radius, include_closed)) continue;
        const float h = p->height_at(float(x), float(y));
        if (h <= float(z)) {
            if (!below || h > below_height) below = p->number, below_height = h;
        } else if (!above || h < above_height) {
            above = p->number, above_height = h;
        }
    }
}

namespace {
float query_node_distance_sq(const PathTreeNode* n, int32_t x, int32_t y) {
    const BoundBox b = {{float(n->box[0]), float(n->box[1]), 0}, {float(n->box[3]), float(n->box[4]), 0}};
    return point_box_distance_sq(float(x), float(y), 0, b);
}
} // namespace

// Branch and bound: a box farther than the best so far cannot hold a nearer polygon.
void PathMesh::nearest_in(const PathTreeNode* node, int32_t x, int32_t y, int32_t& best,
                          PathPolygon*& chosen) const {
    if (!node || query_node_distance_sq(node, x, y) > float(best)) return;
    if (node->polygon) {
        const float e = node->polygon->edge_distance_sq(float(x), float(y));
        // Distances too large for an int are pinned to its maximum, because converting such a
        // float is undefined.
        const int32_t d = e >= 2147483647.0f ? 2147483647 : int32_t(e);
        if (!chosen || d < best) best = d, chosen = node->polygon;
        return;
    }
    // Taking the closer child first tends to shrink best early, so the other is more often cut off
    // whole. Both children are read without a null check, which holds because build_tree_range
    // gives each inner node two.
    const bool right_first =
        query_node_distance_sq(node->right, x, y) < query_node_distance_sq(node->left, x, y);
    nearest_in(right_first ? node->right : node->left, x, y, best, chosen);
    nearest_in(right_first ? node->left : node->right, x, y, best, chosen);
}

int32_t PathMesh::nearest_polygon_within(int32_t x, int32_t y, int32_t bound) {
    if (!polygons.count) return 0;
    if (!tree.count) build_tree();
    int32_t best = bound;
    PathPolygon* chosen = nullptr;
    nearest_in(static_cast<const PathTreeNode*>(tree.get(1)), x, y, best, chosen);
    return chosen ? chosen->number : 0;
}

// The bound is a squared distance, so the search reaches about 46340 units; a point farther than
// that from every polygon's box gets 0. Access isn't tested, so the result can be a closed
// polygon.
int32_t PathMesh::nearest_polygon(int32_t x, int32_t y) {
    return nearest_polygon_within(x, y, 2147483647);
}

// Points take precedence over lines, and line sets go in the order of line_kinds; within a set the
// lowest number in reach wins, not the nearest. On a miss position is left alone.
int32_t PathMesh::pick(int32_t radius, int32_t x, int32_t y, int32_t kinds, int32_t& position) const {
    const int64_t r2 = int64_t(radius) * radius;
    auto near = [&](int64_t px, int64_t py) { return (px - x) * (px - x) + (py - y) * (py - y) <= r2; };
    if (kinds & PICK_POINT) {
        for (int32_t i = 1; i <= points.count; ++i)
            if (near(point(i)->x, point(i)->y)) return position = i, PICK_POINT;
    }
    const int32_t line_kinds[3] = {PICK_PATH_LINE, PICK_ASSIST_LINE, PICK_ALT_LINE};
    for (int set = PATH; set <= ALTERNATE; ++set) {
        if (!(kinds & line_kinds[set])) continue;
        for (int32_t i = 1; i <= line_count(set); ++i) {
            const PathLine* l = line(set, i);
            const int64_t ex = int64_t(l->end->x) - l->start->x, ey = int64_t(l->end->y) - l->start->y;
            const int64_t len = ex * ex + ey * ey;
            bool hit;
            if (len > 0) {
                const int64_t t = (int64_t(x) - l->start->x) * ex + (int64_t(y) - l->start->y) * ey;
                // Only a click beside the line counts, not one beyond its ends. The foot is then
                // cut to whole units: for a line (0,0) to (10,5) and the click (7,3), f is 85 /
                // 125 = 0.68 and the foot (6,3), one unit away.
                if (t < 0 || t > len) continue;
                const double f = double(t) / double(len);
                hit = near(l->start->x + int64_t(double(ex) * f), l->start->y + int64_t(double(ey) * f));
            } else {
                hit = near(l->end->x, l->end->y);
            }
            if (hit) return position = i, line_kinds[set];
        }
    }
    return 0;
}

// Gives polygons linked through open neighbours the same number, counting from 0; closed ones keep
// -1. A non-null next also means already visited, which is why it is cleared first and stays set
// after a polygon is taken off the stack.
void PathMesh::number_components() {
    for (int32_t i = 1; i <= polygons.count; ++i) {
        polygon(i)->component = -1;
        polygon(i)->next = nullptr;
    }
    int32_t number = 0;
    for (int32_t i = polygons.count; i >= 1; --i) {
        PathPolygon* seed = polygon(i);
        if (seed->access == PathPolygon::ACCESS_CLOSED || seed->component != -1) continue;
        // The next links are the stack; a polygon linked to itself is its bottom.
        seed->component = number;
        seed->next = seed;
        PathPolygon* top = seed;
        while (top) {
            PathPolygon* p = top;
            top = p->next == p ? nullptr : p->next;
            for (int32_t k = 0; k < p->vertex_count; ++k) {
                PathPolygon* n = p->neighbours[k];
                if (query_blocked(n) || n->next) continue;
                n->component = number;
                n->next = top ? top : n;
                top = n;
            }
        }
        ++number;
    }
}

namespace {
// The parameters where the segment from->to crosses each side, as the trace rules keep them.
struct TraceCrossing {
    // The extremes make exit less than entry until a side is crossed, so a line that meets no
    // side, or a move of zero length, gives 0 in trace_result.
    double entry = 1e10, exit = -1e10;
    int32_t exit_side = 0;
};

TraceCrossing trace_crossings(const PathPolygon* p, double fx, double fy, double tx, double ty) {
    TraceCrossing c;
    const double dx = tx - fx, dy = ty - fy;
    for (int32_t i = 1; i <= p->vertex_count; ++i) {
        const PathPoint *a = p->vertex(i), *b = p->vertex(i + 1);
        const double ex = double(b->x) - a->x, ey = double(b->y) - a->y;
        const double wx = double(a->x) - fx, wy = double(a->y) - fy;
        // ns / den is the position along the move and ne / den the one along the side. In a square
        // from 0 to 10, going from (5,5) to (25,5), the right side gives 50 / 200 = 0.25 and is
        // the exit; the left gives -0.25 and is the entry.
        double den = dx * ey - dy * ex, ns = wx * ey - wy * ex, ne = wx * dy - wy * dx;
        if (den == 0) continue;
        if (den < 0) den = -den, ns = -ns, ne = -ne;
        if (ne < 0 || ne > den) continue;
        const double t = ns / den;
        // den has lost its sign by now, so the cross product is formed again: a positive one means
        // the move leaves through this side.
        if (dx * ey - dy * ex >= 0) {
            if (t > c.exit) c.exit = t, c.exit_side = i;
        } else if (t < c.entry) {
            c.entry = t;
        }
    }
    return c;
}

// 1 means the move leaves the polygon on its way. 0 means it ends inside, or its line misses the
// polygon. 2 means the polygon lies wholly behind the start or past the end.
int32_t trace_result(const TraceCrossing& c) {
    if (c.exit < c.entry) return 0;
    if (c.exit < 0 || c.entry > 1) return 2;
    if (c.exit > 1) return 0;
    return 1;
}
} // namespace

int32_t PathMesh::trace_segment(int32_t number, IntVec2 from, IntVec2 to, int32_t& neighbour,
                                IntVec2& exit) const {
    const PathPolygon* p = polygon(number);
    const TraceCrossing c = trace_crossings(p, from.x, from.y, to.x, to.y);
    const int32_t r = trace_result(c);
    if (r != 1) return r;
    // The offset is cut toward zero, so a fractional exit point is drawn back toward from.
    // neighbour and exit are written only when the result is 1.
    exit = {truncate_to_int32(from.x + std::trunc((double(to.x) - from.x) * float(c.exit))),
            truncate_to_int32(from.y + std::trunc((double(to.y) - from.y) * float(c.exit)))};
    const PathPolygon* n = p->neighbour(c.exit_side);
    neighbour = n ? n->number : 0;
    return 1;
}

int32_t PathMesh::trace_segment_3d(int32_t number, const D3DVECTOR& from, const D3DVECTOR& to,
                                   int32_t& neighbour, D3DVECTOR& exit) const {
    const PathPolygon* p = polygon(number);
    const TraceCrossing c = trace_crossings(p, from.x, from.y, to.x, to.y);
    const int32_t r = trace_result(c);
    if (r != 1) return r;
    const float t = float(c.exit);
    // z runs along the segment itself; the polygon's surface isn't consulted.
    exit = {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t, from.z + (to.z - from.z) * t};
    const PathPolygon* n = p->neighbour(c.exit_side);
    neighbour = n ? n->number : 0;
    return 1;
}

// Returns 2 when the end is reached or the stop is less than 10 units from it, 1 when the walk
// stops farther off, and 0 when there is no start polygon or the first trace doesn't touch it. On
// a stop, ex, ey and ez are moved to the place reached.
int32_t PathMesh::walk_straight(int32_t sx, int32_t sy, int32_t sz, int32_t& ex, int32_t& ey, int32_t& ez,
                                int32_t size, int32_t start_polygon) {
    int32_t current = start_polygon ? start_polygon : find_polygon_at(sx, sy, sz, 0);
    if (!current) return 0;
    const IntVec2 from = {sx, sy}, to = {ex, ey};
    int32_t neighbour = 0;
    IntVec2 exit = from, last_exit = from;
    bool left_start = false;
    int32_t r = trace_segment(current, from, to, neighbour, exit);
    // A straight line meets each convex polygon once; links that say otherwise end the walk.
    for (int32_t steps = 0; r == 1 && neighbour && steps < polygons.count; ++steps) {
        const PathPolygon* n = polygon(neighbour);
        if (n->access == PathPolygon::ACCESS_CLOSED ||
            (size > 0 && n->access == PathPolygon::ACCESS_RESTRICTED))
            break;
        // current moves on only after the access check, so the height after the loop comes from
        // the last polygon that was entered, and exit is the point on its blocked side.
        current = neighbour;
        left_start = true;
        last_exit = exit;
        r = trace_segment(current, from, to, neighbour, exit);
    }
    if (r == 0) return 2;
    if (r == 1) {
        const int64_t dx = int64_t(ex) - exit.x, dy = int64_t(ey) - exit.y;
        ex = exit.x;
        ey = exit.y;
        ez = truncate_to_int32(polygon(current)->height_at(float(ex), float(ey)));
        const bool far = dx <= -10 || dx >= 10 || dy <= -10 || dy >= 10 || dx * dx + dy * dy >= 100;
        return far ? 1 : 2;
    }
    // The line doesn't pass through the polygon just entered, so the walk falls back to the point
    // where it crossed into it.
    if (left_start) {
        ex = last_exit.x;
        ey = last_exit.y;
        ez = truncate_to_int32(polygon(current)->height_at(float(ex), float(ey)));
        return 1;
    }
    ex = sx;
    ey = sy;
    ez = sz;
    return 0;
}

// Tests only polygons reached in exactly max_depth steps; those on the way are passed through
// unchecked, even closed ones. found must be 0 on entry for the loop to run. Nothing marks visited
// polygons, so the work multiplies with each level and max_depth should stay small.
void PathMesh::find_containing_near(int32_t number, int32_t x, int32_t y, int32_t radius, int32_t depth,
                                    int32_t max_depth, int32_t& found) {
    PathPolygon* p = polygon(number);
    if (depth >= max_depth) {
        if (p->contains(x, y, radius, false)) found = number;
        return;
    }
    for (int32_t k = 0; k < p->vertex_count && !found; ++k)
        if (const PathPolygon* n = p->neighbours[k])
            find_containing_near(n->number, x, y, radius, depth + 1, max_depth, found);
}

// Unlike find_containing_near, this measures the polygons at every depth up to max_depth.
// best_distance is squared and must be set by the caller beforehand; found changes only when a
// polygon is strictly closer.
void PathMesh::find_closest_near(int32_t number, int32_t x, int32_t y, int32_t depth, int32_t max_depth,
                                 float& best_distance, int32_t& found) {
    const PathPolygon* p = polygon(number);
    const float d = p->edge_distance_sq(float(x), float(y));
    if (d < best_distance) best_distance = d, found = number;
    if (depth >= max_depth) return;
    for (int32_t k = 0; k < p->vertex_count; ++k)
        if (const PathPolygon* n = p->neighbours[k])
            find_closest_near(n->number, x, y, depth + 1, max_depth, best_distance, found);
}
