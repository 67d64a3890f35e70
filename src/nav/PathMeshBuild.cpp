// The path mesh builder: checks that the lines form closed loops, fills the area left of
// every loop edge with triangles by an advancing front, and joins neighbouring polygons into
// larger convex ones.
#include "core/Blob.h"
#include "core/ErrorReport.h"
#include "core/Misc.h"
#include "nav/PathMesh.h"
#include "nav/SpatialIndex.h"
#include "platform/math/MathLib.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace {
// Caps how many corners choose sorts and tests first, so an ordinary edge needs few crossing
// tests; a full scan follows when none of these fits.
constexpr int32_t BUILD_KEPT_CANDIDATES = 32;
constexpr int32_t MERGE_MAX_VERTICES = 32;

// One point taking part in a build; links are corner numbers from 1, 0 for none.
struct BuildCorner {
    PathPoint* point;
    // The area to fill lies left of the way from a corner to its next. Once run has checked the
    // loops, next and previous are both non-zero.
    int32_t next;
    int32_t previous;
    int32_t partner;      // other end of the assist line that starts here
    int32_t back_partner; // other end of the assist line that ends here
};

// One record shape serves three lists. A front record has the unfilled area on its left and names
// the triangle behind it, or null for a loop edge. Records in edges and assists are there for the
// crossing tests, which read just start and end.
struct BuildEdge {
    int32_t start; // corners
    int32_t end;
    int16_t boundary; // 1: a path-line or outline edge
    int16_t edge;     // side 1..3 of the owning triangle
    PathPolygon* triangle;
};

int64_t build_cross(int64_t ux, int64_t uy, int64_t vx, int64_t vy) {
    return ux * vy - uy * vx;
}

// Sign of a/b - c/d for positive b and d.
int build_fraction_compare(int64_t a, int64_t b, int64_t c, int64_t d) {
    // Cross-multiplying keeps the comparison exact, and 128 bits hold the product of two 64-bit
    // factors. For 1/3 against 1/2 it compares 1 * 2 with 1 * 3 and returns -1.
    const __int128 l = __int128(a) * d, r = __int128(c) * b;
    return l < r ? -1 : l > r ? 1 : 0;
}

// Turns lines and outlines into corners linked as loops, puts the loop edges on the front, then
// takes one edge at a time and lets choose find the third corner of its triangle. The front works
// as a stack, while edges and assists just grow, because the spatial indexes name their records by
// position, counted from 1. A builder serves one run, since nothing resets its lists.
class MeshBuilder {
public:
    MeshBuilder(PathMesh& mesh, int32_t alternate, PathMesh::Log log)
        : mesh(mesh), alternate(alternate), log(log) {}
    int32_t run();

private:
    PathMesh& mesh;
    int32_t alternate;
    PathMesh::Log log;
    Blob corner_blob;
    int32_t corner_capacity = 0;
    int32_t corner_count = 0;
    std::vector<int32_t> chain_starts;
    std::vector<BuildEdge> front;
    std::vector<BuildEdge> edges;
    std::vector<BuildEdge> assists;
    SpatialIndex edge_index;
    SpatialIndex assist_index;
    std::vector<SpatialKey> keys;

    // Numbers start at 1, hence the minus one. Passing 0 would address memory before the array, so
    // callers test for it first.
    BuildCorner& corner(int32_t c) { return reinterpret_cast<BuildCorner*>(corner_blob.data)[c - 1]; }
    const PathPoint& at(int32_t c) { return *corner(c).point; }
    int32_t find_corner(const PathPoint* p);
    int32_t new_corner(PathPoint* p);
    int32_t fail(const char* format, ...);
    bool left_of(int32_t a, int32_t b, int32_t p);
    int64_t score(int32_t a, int32_t b, int32_t p);
    bool crosses(const BuildEdge& s, int32_t a, int32_t b, int32_t p);
    bool blocked(SpatialIndex& index, std::vector<BuildEdge>& list, int32_t a, int32_t b, int32_t p);
    void enter(SpatialIndex& index, std::vector<BuildEdge>& list, const BuildEdge& e);
    bool on_front(int32_t p);
    int32_t take_front(int32_t from, int32_t to);
    int32_t choose(int32_t a, int32_t b);
};

// Returns 0 so that run can end with return fail(...). The finished text is passed on through "%s"
// so that a percent sign in it is not read as a format again.
int32_t MeshBuilder::fail(const char* format, ...) {
    char text[ErrorReport::TEXT_SIZE];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (log) log("%s", text);
    error_report.show("%s", text);
    return 0;
}

// Compares record addresses, not coordinates: two point records at the same place are two corners,
// and lines join when they share a record.
int32_t MeshBuilder::find_corner(const PathPoint* p) {
    for (int32_t c = 1; c <= corner_count; ++c)
        if (corner(c).point == p) return c;
    return 0;
}

int32_t MeshBuilder::new_corner(PathPoint* p) {
    if (corner_count >= corner_capacity) return 0;
    corner(++corner_count).point = p;
    return corner_count;
}

// Strict, so a corner on the line through a and b is refused. That also rules out a and b
// themselves and any triangle without area.
bool MeshBuilder::left_of(int32_t a, int32_t b, int32_t p) {
    const PathPoint &pa = at(a), &pb = at(b), &pp = at(p);
    return build_cross(int64_t(pb.x) - pa.x, int64_t(pb.y) - pa.y, int64_t(pp.x) - pb.x,
                       int64_t(pp.y) - pb.y) > 0;
}

// Squared distance from P to the segment AB, in whole numbers.
int64_t MeshBuilder::score(int32_t a, int32_t b, int32_t p) {
    const PathPoint &pa = at(a), &pb = at(b), &pp = at(p);
    const int64_t ex = int64_t(pb.x) - pa.x, ey = int64_t(pb.y) - pa.y;
    const int64_t dx = int64_t(pp.x) - pa.x, dy = int64_t(pp.y) - pa.y;
    const int64_t t = dx * ex + dy * ey, len = ex * ex + ey * ey;
    // Also catches two ends at the same coordinates: t and len are then both 0, and the division
    // further down is not reached.
    if (t <= 0) return dx * dx + dy * dy;
    if (t >= len) {
        const int64_t fx = int64_t(pp.x) - pb.x, fy = int64_t(pp.y) - pb.y;
        return fx * fx + fy * fy;
    }
    // Squared height over the line is the squared cross product over len. With A (0,0), B (10,0)
    // and P (5,3), c is -30 and len is 100, so the score is 900 / 100 = 9. The quotient is cut to
    // a whole number.
    const __int128 c = build_cross(dx, dy, ex, ey);
    return int64_t(c * c / len);
}

// Whether segment s passes through the inside of the counter-clockwise triangle (a, b, p).
bool MeshBuilder::crosses(const BuildEdge& s, int32_t a, int32_t b, int32_t p) {
    const PathPoint &s0 = at(s.start), &s1 = at(s.end);
    const PathPoint* tri[3] = {&at(a), &at(b), &at(p)};
    const int32_t lx = std::min(s0.x, s1.x), hx = std::max(s0.x, s1.x);
    const int32_t ly = std::min(s0.y, s1.y), hy = std::max(s0.y, s1.y);
    auto all = [&](auto beyond) { return beyond(*tri[0]) && beyond(*tri[1]) && beyond(*tri[2]); };
    if (all([&](const PathPoint& q) { return q.x < lx; }) ||
        all([&](const PathPoint& q) { return q.x > hx; }) ||
        all([&](const PathPoint& q) { return q.y < ly; }) ||
        all([&](const PathPoint& q) { return q.y > hy; }))
        return false;
    // Clips the segment against the three sides in turn. What is left runs from entry to exit, as
    // fractions of the way from s0 to s1, and begins as the whole segment.
    int64_t entry_num = 0, entry_den = 1, exit_num = 1, exit_den = 1;
    for (int32_t k = 0; k < 3; ++k) {
        const PathPoint &c0 = *tri[k], &c1 = *tri[(k + 1) % 3];
        const int64_t sx = int64_t(c1.x) - c0.x, sy = int64_t(c1.y) - c0.y;
        const int64_t v = build_cross(sx, sy, int64_t(s0.x) - c0.x, int64_t(s0.y) - c0.y);
        const int64_t u = build_cross(sx, sy, int64_t(s1.x) - c0.x, int64_t(s1.y) - c0.y);
        // Both ends lie outside this side or on its line. This lets a triangle take an existing
        // edge as its own side without being blocked by it.
        if (v <= 0 && u <= 0) return false;
        int64_t num = v, den = v - u; // where the segment meets the side's line
        if (den == 0) continue;
        // build_fraction_compare needs a positive denominator, so both signs are turned.
        if (den < 0) num = -num, den = -den;
        // Here the segment comes in, and the latest entry counts; below it leaves, and the
        // earliest exit counts. For the triangle (0,0), (4,0), (0,4) and the segment (-1,1)-(5,1),
        // entry becomes 4/24 and exit 16/24, so a part lies inside.
        if (v < 0 && u > 0) {
            if (build_fraction_compare(num, den, entry_num, entry_den) > 0) entry_num = num, entry_den = den;
        } else if (u < 0 && v > 0) {
            if (build_fraction_compare(num, den, exit_num, exit_den) < 0) exit_num = num, exit_den = den;
        }
    }
    // Strict, so a segment that merely touches a corner does not count.
    return build_fraction_compare(entry_num, entry_den, exit_num, exit_den) < 0;
}

// The index narrows the list to records near the triangle's box, and crosses decides. The box is
// one unit wider on each side; an extra hit costs one more exact test.
bool MeshBuilder::blocked(SpatialIndex& index, std::vector<BuildEdge>& list, int32_t a, int32_t b,
                          int32_t p) {
    if (list.empty()) return false;
    const PathPoint &pa = at(a), &pb = at(b), &pp = at(p);
    const int32_t x1 = std::min({pa.x, pb.x, pp.x}) - 1, y1 = std::min({pa.y, pb.y, pp.y}) - 1;
    const int32_t x2 = std::max({pa.x, pb.x, pp.x}) + 1, y2 = std::max({pa.y, pb.y, pp.y}) + 1;
    DynArray found(sizeof(SpatialKey), 2048, 0);
    const int32_t n = index.query_rect(found, x1, y1, x2, y2);
    for (int32_t k = 1; k <= n; ++k) {
        const auto* key = static_cast<const SpatialKey*>(found.get(k));
        if (crosses(list[size_t(key->id - 1)], a, b, p)) return true;
    }
    return false;
}

// The record goes into the list first because its new position is the id stored in the index. e is
// read again after push_back, so it must not refer into the same list, whose storage may move.
void MeshBuilder::enter(SpatialIndex& index, std::vector<BuildEdge>& list, const BuildEdge& e) {
    list.push_back(e);
    const PathPoint &s = at(e.start), &t = at(e.end);
    index.add({int32_t(list.size()), 0}, std::min(s.x, t.x), std::min(s.y, t.y), std::max(s.x, t.x),
              std::max(s.y, t.y));
}

// A corner off the front has no open edge left, so a new triangle must not reach for it.
bool MeshBuilder::on_front(int32_t p) {
    for (size_t k = front.size(); k-- > 0;)
        if (front[k].start == p || front[k].end == p) return true;
    return false;
}

// Index + 1 of the last front record from -> to, 0 when none.
int32_t MeshBuilder::take_front(int32_t from, int32_t to) {
    // Finds the record but leaves it in place; run erases it after reading its triangle.
    for (size_t k = front.size(); k-- > 0;)
        if (front[k].start == from && front[k].end == to) return int32_t(k + 1);
    return 0;
}

int32_t MeshBuilder::choose(int32_t a, int32_t b) {
    // The 32 nearest corners left of the edge, nearest first.
    std::vector<std::pair<int64_t, int32_t>> kept;
    for (int32_t p = 1; p <= corner_count; ++p) {
        if (!left_of(a, b, p)) continue;
        const int64_t s = score(a, b, p);
        // Once the list is full, a corner must be nearer than the farthest one kept, which then
        // makes room.
        if (int32_t(kept.size()) == BUILD_KEPT_CANDIDATES) {
            if (s >= kept.back().first) continue;
            kept.pop_back();
        }
        // An equal score goes behind those already there, so of two corners at the same distance
        // the lower number is tried first.
        const auto at_pos =
            std::upper_bound(kept.begin(), kept.end(), s,
                             [](int64_t v, const std::pair<int64_t, int32_t>& e) { return v < e.first; });
        kept.insert(at_pos, {s, p});
    }
    // The cheap tests come first and the two index searches last. Assist lines take effect here: a
    // triangle they would pass through is refused.
    auto usable = [&](int32_t p) {
        return p != a && p != b && left_of(a, b, p) && on_front(p) && !blocked(edge_index, edges, a, b, p) &&
               !blocked(assist_index, assists, a, b, p);
    };
    for (const auto& [s, p] : kept)
        if (usable(p)) return p;
    // None of the nearest will do: every corner, keeping the nearest that does.
    int32_t chosen = 0;
    int64_t best = 0;
    for (int32_t p = 1; p <= corner_count; ++p) {
        if (p == a || p == b || !left_of(a, b, p)) continue;
        const int64_t s = score(a, b, p);
        // Comparing distances first saves the searches in usable. best means nothing until a
        // corner has been found, hence the test of chosen; a tie keeps the lower number.
        if (chosen && s >= best) continue;
        if (usable(p)) chosen = p, best = s;
    }
    return chosen;
}

// Works in a fixed order: link the corners, check the loops, attach assist lines, fill the
// indexes, advance the front, join to older polygons. Filling relies on closed loops, so the
// checks come before it. Returns 1 when finished, also with nothing to do, and 0 after a reported
// failure.
int32_t MeshBuilder::run() {
    const int set = alternate ? PathMesh::ALTERNATE : PathMesh::PATH;
    const IndexedBlockArray& lines = alternate ? mesh.alt_lines : mesh.path_lines;
    if (mesh.points.count == 0 || lines.record_size == 0) {
        if (log) log("no point or no path line, finished");
        return 1;
    }
    const int16_t cost_class = alternate ? 4 : 1;

    // Two corners per line at most, but no more than the mesh has points: four lines round a
    // square of four points need min(4, 8) = 4. Outline points are added because they are records
    // of their own.
    corner_capacity = std::min(mesh.points.count, 2 * lines.count);
    for (int32_t o = 1; o <= mesh.outlines.count; ++o)
        corner_capacity += static_cast<const PathOutline*>(mesh.outlines.get(o))->count;
    corner_blob = Blob(corner_capacity * int32_t(sizeof(BuildCorner)));
    if (corner_blob.size) std::memset(corner_blob.data, 0, size_t(corner_blob.size));

    // Lines.
    for (int32_t i = 1; i <= lines.count; ++i) {
        const PathLine* l = mesh.line(set, i);
        if (log) log("Source path line : (%d,%d)-(%d,%d)", l->start->x, l->start->y, l->end->x, l->end->y);
        if (l->start == l->end) return fail("an zero-length link at (%d,%d)", l->start->x, l->start->y);
        int32_t s = find_corner(l->start);
        if (!s) s = new_corner(l->start);
        int32_t e = find_corner(l->end);
        if (!e) e = new_corner(l->end);
        if (!s || !e) // a line end that is no point of the mesh's list
            return fail("point at (%d,%d) is not linked to two other points", l->start->x, l->start->y);
        // The first line entered of a chain finds its start unlinked, so no chain is missed. Lines
        // in mixed order may give one loop several starts, which just repeats the check below.
        if (!corner(s).next && !corner(s).previous) chain_starts.push_back(s);
        if (corner(s).next)
            return fail("point at (%d,%d) is linked more than once", l->start->x, l->start->y);
        if (corner(e).previous)
            return fail("point at (%d,%d) is linked more than once", l->end->x, l->end->y);
        corner(s).next = e;
        corner(e).previous = s;
    }

    // Outlines: rings of their own points.
    for (int32_t o = 1; o <= mesh.outlines.count; ++o) {
        auto* outline = static_cast<PathOutline*>(mesh.outlines.get(o));
        if (outline->count <= 2) continue;
        const int32_t first = corner_count + 1;
        for (int32_t k = 0; k < outline->count; ++k)
            new_corner(&outline->points[k]);
        for (int32_t k = 0; k < outline->count; ++k) {
            const int32_t c = first + k, n = k + 1 < outline->count ? c + 1 : first;
            corner(c).next = n;
            corner(n).previous = c;
        }
        chain_starts.push_back(first);
    }

    // Every chain must close into a loop.
    for (size_t k = chain_starts.size(); k-- > 0;) {
        const int32_t c = chain_starts[k];
        const BuildCorner& start = corner(c);
        if (!start.next && !start.previous) {
            chain_starts.erase(chain_starts.begin() + long(k));
            continue;
        }
        if (!start.next || !start.previous)
            return fail("point at (%d,%d) is not linked to two other points", start.point->x, start.point->y);
        int32_t steps = 0;
        // Follows next until it is back at the start. A missing link on the way means an open
        // chain, and the step limit ends a walk too long to be a loop.
        for (int32_t w = start.next; w != c; w = corner(w).next) {
            const BuildCorner& on = corner(w);
            if (!on.next || !on.previous)
                return fail("point at (%d,%d) is not linked to two other points", on.point->x, on.point->y);
            if (++steps > corner_count + 1)
                return fail("point at (%d,%d) is closed in circular link", start.point->x, start.point->y);
        }
    }

    // Assist lines join loop corners; an end that is no loop corner cannot be used.
    for (int32_t i = 1; i <= mesh.assist_lines.count; ++i) {
        const PathLine* l = mesh.line(PathMesh::ASSIST, i);
        if (log) log("Assist Line : (%d,%d)-(%d,%d)", l->start->x, l->start->y, l->end->x, l->end->y);
        if (l->start == l->end) return fail("an zero-length link at (%d,%d)", l->start->x, l->start->y);
        const int32_t s = find_corner(l->start), e = find_corner(l->end);
        // Must run before the partner test below, which passes s and e to corner and cannot take a
        // 0.
        for (const PathPoint* p : {l->start, l->end}) {
            const int32_t c = p == l->start ? s : e;
            if (!c || !corner(c).next || !corner(c).previous)
                return fail("point at (%d,%d) is not linked to two other points", p->x, p->y);
        }
        // A corner may start one assist line and end another; a second one in the same role is
        // refused.
        const PathPoint* twice = corner(s).partner ? l->start : corner(e).back_partner ? l->end : nullptr;
        if (twice) {
            if (log) log("point at (%d,%d) is linked more than one assist line", twice->x, twice->y);
            error_report.show("point at (%d,%d) is linked more than once", twice->x, twice->y);
            return 0;
        }
        corner(s).partner = e;
        corner(e).back_partner = s;
    }

    if (!mesh.polygons.record_size) mesh.polygons.init(sizeof(PathPolygon), 2048);
    const int32_t old_count = mesh.polygons.count;

    // Index size: the area of the corners, cells no smaller than a 16th of it.
    int32_t max_x = 0, max_y = 0;
    int64_t longest = 0;
    for (int32_t c = 1; c <= corner_count; ++c) {
        max_x = std::max(max_x, at(c).x);
        max_y = std::max(max_y, at(c).y);
        if (const int32_t n = corner(c).next) {
            const int64_t dx = int64_t(at(n).x) - at(c).x, dy = int64_t(at(n).y) - at(c).y;
            longest = std::max(longest, dx * dx + dy * dy);
        }
    }
    // misc.sqrt takes 32 bits, so the squared length is capped first. If the longest edge gives
    // 100 and the corners reach 3200, the cell is max(100, 200, 1) = 200. The 1 keeps the size
    // from being 0.
    int32_t cell = misc.sqrt(int32_t(std::min<int64_t>(longest, INT32_MAX)));
    cell = std::max({cell, std::max(max_x, max_y) / 16, 1});
    edge_index.init(max_x + 1, max_y + 1, uint32_t(cell));
    assist_index.init(max_x + 1, max_y + 1, uint32_t(cell));

    // Assist lines go into their own index but not on the front, so they hold triangles back
    // without starting one.
    for (int32_t c = 1; c <= corner_count; ++c) {
        if (corner(c).next) {
            const BuildEdge e = {c, corner(c).next, 1, 0, nullptr};
            front.push_back(e);
            enter(edge_index, edges, e);
        }
        if (corner(c).partner) enter(assist_index, assists, {c, corner(c).partner, 0, 0, nullptr});
    }

    // Take a square of corners 1 (0,0), 2 (10,0), 3 (10,10), 4 (0,10). Edge 4 -> 1 comes off
    // first; corners 2 and 3 tie at 100, so 2 is used. Side 1 -> 2 closes a front edge, and side 2
    // -> 4 goes on the front as 4 -> 2. That edge takes corner 3, both its other sides close, and
    // two triangles fill the square.
    while (!front.empty()) {
        // Copied, because the pushes and erases below change the front. For the last triangle of a
        // loop, p is still found on the front through the two edges that remain.
        const BuildEdge taken = front.back();
        front.pop_back();
        const int32_t a = taken.start, b = taken.end;
        const int32_t p = choose(a, b);
        if (!p)
            return fail("cannot form triangle on edge (%d,%d)-(%d,%d)", at(a).x, at(a).y, at(b).x, at(b).y);
        if (log)
            log("resolving line : (%d,%d)-(%d,%d), result : (%d,%d)", at(a).x, at(a).y, at(b).x, at(b).y,
                at(p).x, at(p).y);
        PathPoint* vertices[3] = {corner(a).point, corner(b).point, corner(p).point};
        PathPolygon* t = mesh.add_polygon(vertices, 3, cost_class);
        if (!taken.boundary && taken.triangle) t->set_neighbour(1, taken.triangle, taken.edge);

        // Side 2 (b -> p) and side 3 (p -> a): close a front edge running the same way, or
        // leave the side's other face open on the front.
        const int32_t sides[2][2] = {{b, p}, {p, a}};
        for (int32_t k = 0; k < 2; ++k) {
            const int32_t from = sides[k][0], to = sides[k][1], side = k + 2;
            if (const int32_t found = take_front(from, to)) {
                const BuildEdge& e = front[size_t(found - 1)];
                // e refers into front, so it must be read before the erase.
                if (e.triangle) t->set_neighbour(side, e.triangle, e.edge);
                front.erase(front.begin() + (found - 1));
            } else {
                // Stored as to -> from, so that the unfilled area is on its left again, as choose
                // expects.
                front.push_back({to, from, 0, int16_t(side), t});
            }
            // Loop edges are in the index already; new inner sides are added so that later
            // triangles cannot cut through them.
            const bool loop_edge = k == 0 ? corner(b).next == p : corner(a).previous == p;
            if (!loop_edge) enter(edge_index, edges, {from, to, 0, int16_t(side), t});
        }
    }

    // New polygons meet the old ones along sides with the same two point records.
    if (old_count > 0) {
        // Polygons run the same way round, so a shared side is A -> B in one and B -> A in the
        // other. Sides still open on both are joined whatever the cost class, so path and
        // alternate polygons can link.
        for (int32_t i = old_count + 1; i <= mesh.polygons.count; ++i) {
            PathPolygon* n = mesh.polygon(i);
            for (int32_t s = 1; s <= n->vertex_count; ++s) {
                if (n->neighbours[s - 1]) continue;
                const PathPoint *va = n->vertex(s), *vb = n->vertex(s + 1);
                for (int32_t j = 1; j <= old_count && !n->neighbours[s - 1]; ++j) {
                    PathPolygon* o = mesh.polygon(j);
                    for (int32_t r = 1; r <= o->vertex_count; ++r) {
                        if (!o->neighbours[r - 1] && o->vertex(r) == vb && o->vertex(r + 1) == va) {
                            n->set_neighbour(s, o, r);
                            break;
                        }
                    }
                }
            }
        }
    }
    mesh.clear_tree();
    if (log)
        log("Normal finish, %d points, %d path lines, result in %d triangles", mesh.points.count, lines.count,
            mesh.polygons.count - old_count);
    return 1;
}

// The normal of a polygon's plane from the corner q -> r and the first other vertex that
// makes a real cross product with it.
bool merge_normal(const PathPolygon* poly, const PathPoint* q, const PathPoint* r, D3DVECTOR& out) {
    const D3DVECTOR qr = {float(r->x) - float(q->x), float(r->y) - float(q->y), float(r->z) - float(q->z)};
    for (int32_t i = 0; i < poly->vertex_count; ++i) {
        const PathPoint* v = poly->vertices[i];
        if (v == q || v == r) continue;
        const D3DVECTOR vq = {float(q->x) - float(v->x), float(q->y) - float(v->y),
                              float(q->z) - float(v->z)};
        cross_product(out, vq, qr);
        if (std::fabs(out.x) >= 0.00001f || std::fabs(out.y) >= 0.00001f || std::fabs(out.z) >= 0.00001f) {
            vector_normalize(out);
            return true;
        }
    }
    // merge_polygons does not look at the returned value, so two polygons without a normal compare
    // as equal there.
    out = {0, 0, 0};
    return false;
}

// Asks for a real left turn at b. Points in a row, such as (0,0), (4,0), (8,0), give 0 and are
// refused.
bool merge_convex_joint(const PathPoint* a, const PathPoint* b, const PathPoint* c) {
    return build_cross(int64_t(b->x) - a->x, int64_t(b->y) - a->y, int64_t(c->x) - b->x,
                       int64_t(c->y) - b->y) > 0;
}
} // namespace

int32_t PathMesh::build(int32_t alternate, Log log) {
    MeshBuilder builder(*this, alternate, log);
    return builder.run();
}

// Appends each merged polygon and marks its two sources with number 0, then rebuilds the array
// without the marked ones. A result of 0 means nothing was merged, which is no error.
int32_t PathMesh::merge_polygons(bool check_planes) {
    if (!polygons.record_size) return 0;
    clear_tree();
    bool merged = false;
    // The count grows as merged polygons are appended, so the loop reaches them too and they can
    // merge again in the same call.
    for (int32_t i = 1; i <= polygons.count; ++i) {
        PathPolygon* x = polygon(i);
        if (x->number == 0) continue;
        for (int32_t j = 1; j <= x->vertex_count; ++j) {
            PathPolygon* y = x->neighbours[j - 1];
            if (!y || y->number == 0) continue;
            const int32_t k = y->neighbour_index(x);
            const int32_t nx = x->vertex_count, ny = y->vertex_count;
            if (!k || nx + ny - 2 > MERGE_MAX_VERTICES || x->cost_class != y->cost_class ||
                x->height_source != y->height_source)
                continue;
            // The shared side is q -> r in X and y1 -> y2 in Y, so y1 is r and y2 is q. The
            // outline changes its angles at these two points alone, hence the two joint tests.
            const PathPoint *p = x->vertex(j - 1), *q = x->vertex(j), *r = x->vertex(j + 1),
                            *s = x->vertex(j + 2);
            const PathPoint *y0 = y->vertex(k - 1), *y1 = y->vertex(k), *y2 = y->vertex(k + 1),
                            *y3 = y->vertex(k + 2);
            if (!merge_convex_joint(p, q, y3) || !merge_convex_joint(y0, y1, s)) continue;
            if (check_planes) {
                D3DVECTOR a, b;
                // The shared side runs in opposite directions, but the polygons also lie on
                // opposite sides of it, so neighbours in one plane give normals pointing the same
                // way.
                merge_normal(x, q, r, a);
                merge_normal(y, y1, y2, b);
                if (std::fabs(a.x - b.x) > 0.01f || std::fabs(a.y - b.y) > 0.01f ||
                    std::fabs(a.z - b.z) > 0.01f)
                    continue;
            }

            // Z runs X's vertices from r around to q, then Y's from y3 around to y0; each of
            // its sides comes from a side of X or Y and keeps that side's neighbour.
            std::vector<PathPoint*> corners;
            std::vector<std::pair<PathPolygon*, int32_t>> sources; // (polygon, side)
            // With X = (A, B, C), j = 2 and Y = (C, B, D), k = 1, the corners become C, A, B, D.
            // The sources are sides 3 and 1 of X, then 2 and 3 of Y, so source m is the side that
            // starts at corner m.
            for (int32_t m = 0; m < nx; ++m) {
                corners.push_back(x->vertex(j + 1 + m));
                if (m < nx - 1) sources.push_back({x, (j + m) % nx + 1});
            }
            for (int32_t m = 0; m < ny - 2; ++m)
                corners.push_back(y->vertex(k + 2 + m));
            for (int32_t m = 0; m < ny - 1; ++m)
                sources.push_back({y, (k + m) % ny + 1});
            PathPolygon* z = add_polygon(corners.data(), int32_t(corners.size()), x->cost_class);
            z->height_source = x->height_source;
            for (size_t m = 0; m < sources.size(); ++m) {
                PathPolygon* n = sources[m].first->neighbours[sources[m].second - 1];
                if (!n) continue;
                z->neighbours[m] = n;
                // The polygons around must point to Z before X and Y are released, or their links
                // would lead to dead records.
                for (int32_t e = 0; e < n->vertex_count; ++e)
                    if (n->neighbours[e] == x || n->neighbours[e] == y) n->neighbours[e] = z;
            }
            x->release();
            y->release();
            x->number = y->number = 0;
            x->vertex_count = y->vertex_count = 0;
            merged = true;
            // X has no corners left, so its side loop must end here.
            break;
        }
    }
    if (!merged) return 0;

    // Compact: live polygons in order, renumbered, their links carried by number.
    struct Kept {
        std::vector<PathPoint*> vertices;
        std::vector<PathPolygon*> neighbours;
        int16_t cost_class;
        int32_t height_source;
    };
    std::vector<Kept> kept;
    std::unordered_map<const PathPolygon*, int32_t> new_number;
    for (int32_t i = 1; i <= polygons.count; ++i) {
        const PathPolygon* p = polygon(i);
        if (p->number == 0) continue;
        kept.push_back({std::vector<PathPoint*>(p->vertices, p->vertices + p->vertex_count),
                        std::vector<PathPolygon*>(p->neighbours, p->neighbours + p->vertex_count),
                        p->cost_class, p->height_source});
        new_number[p] = int32_t(kept.size());
    }
    std::vector<std::vector<int32_t>> links;
    // Pointers are turned into numbers while the old records still exist as keys; null or a
    // polygon that was not kept becomes 0.
    for (const Kept& k : kept) {
        links.emplace_back();
        for (const PathPolygon* n : k.neighbours) {
            const auto it = new_number.find(n);
            links.back().push_back(n && it != new_number.end() ? it->second : 0);
        }
    }
    clear_polygons();
    for (const Kept& k : kept) {
        PathPolygon* p = add_polygon(k.vertices.data(), int32_t(k.vertices.size()), k.cost_class);
        p->height_source = k.height_source;
    }
    // Needs a pass of its own, because a link may name a polygon with a higher number that had not
    // been added yet.
    for (size_t i = 0; i < kept.size(); ++i) {
        PathPolygon* p = polygon(int32_t(i + 1));
        for (size_t e = 0; e < links[i].size(); ++e)
            p->neighbours[e] = links[i][e] ? polygon(links[i][e]) : nullptr;
    }
    return 1;
}
