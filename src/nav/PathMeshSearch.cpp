// The route search over the polygons: best first with the worst area class met ranking
// before distance, then smoothing; and the polygon-by-polygon walk along an existing route.
#include "core/Misc.h"
#include "nav/PathMesh.h"
#include "nav/PathRoute.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
constexpr int32_t SEARCH_BIG_WALKER = 200;

// The open list, ordered by worst class, then priority, then the latest insertion first
// (an entry goes ahead of the equal ones), kept as a heap. A polygon moved to a new place
// leaves its old entry behind, recognised by its outdated insertion number.
struct OpenEntry {
    int32_t worst;
    int64_t priority;
    uint32_t seq;
    PathPolygon* polygon;
};

bool search_open_after(const OpenEntry& a, const OpenEntry& b) {
    if (a.worst != b.worst) return a.worst > b.worst;
    if (a.priority != b.priority) return a.priority > b.priority;
    return a.seq < b.seq;
}

struct SearchState {
    IntVec2 goal;
    int32_t residue;
    int32_t weight;
    std::vector<OpenEntry> open;
    std::vector<uint32_t> seq_of; // by polygon number; 0: not in the open list
    uint32_t next_seq = 0;
    PathPolygon* closed = nullptr;
};

// Misc::distance's whole-number distance (the square root rounded down), by the processor's
// square root: the search takes two for every side it looks across.
int32_t search_distance(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    const int64_t dx = int64_t(x2) - x1, dy = int64_t(y2) - y1;
    const uint64_t sq = uint64_t(dx * dx) + uint64_t(dy * dy);
    auto root = uint64_t(std::sqrt(double(sq)));
    while (root * root > sq)
        --root;
    while ((root + 1) * (root + 1) <= sq)
        ++root;
    return int32_t(std::min<uint64_t>(root, INT32_MAX));
}

// Within the mesh's coordinate range a polygon's extent reaches 2^31 and its size bonus a few
// times that times the weight: the priority is counted in 64 bits (the product wider still, for
// a weight of any size).
int64_t search_priority(const PathPolygon* v, const SearchState& s) {
    const int64_t m = s.residue >= 0 && v->number % 3 == s.residue ? 6 : 4;
    const int64_t extent =
        std::abs(int64_t(v->bounds[3]) - v->bounds[0]) + std::abs(int64_t(v->bounds[4]) - v->bounds[1]);
    const __int128 priority = __int128(v->cost) + v->estimate - __int128(extent * m) * s.weight;
    return int64_t(std::clamp<__int128>(priority, INT64_MIN, INT64_MAX));
}

bool search_strictly_before(int32_t worst_a, int64_t priority_a, int32_t worst_b, int64_t priority_b) {
    return worst_a < worst_b || (worst_a == worst_b && priority_a < priority_b);
}

// Inserts, or moves to its new place, ahead of the entries equal to it.
void search_insert_open(SearchState& s, PathPolygon* v) {
    const uint32_t seq = ++s.next_seq;
    s.seq_of[size_t(v->number)] = seq;
    s.open.push_back({v->worst_class, v->priority, seq, v});
    std::push_heap(s.open.begin(), s.open.end(), search_open_after);
}

PathPolygon* search_take_open(SearchState& s) {
    while (!s.open.empty()) {
        std::pop_heap(s.open.begin(), s.open.end(), search_open_after);
        const OpenEntry e = s.open.back();
        s.open.pop_back();
        uint32_t& current = s.seq_of[size_t(e.polygon->number)];
        if (current != e.seq) continue;
        current = 0;
        return e.polygon;
    }
    return nullptr;
}

// The open list's polygons, head first.
std::vector<PathPolygon*> search_open_in_order(SearchState& s) {
    std::vector<OpenEntry> live;
    for (const OpenEntry& e : s.open)
        if (s.seq_of[size_t(e.polygon->number)] == e.seq) live.push_back(e);
    std::sort(live.begin(), live.end(),
              [](const OpenEntry& a, const OpenEntry& b) { return search_open_after(b, a); });
    std::vector<PathPolygon*> out;
    for (const OpenEntry& e : live)
        out.push_back(e.polygon);
    return out;
}

// A re-parented polygon's cost travels down to the polygons reached through it.
void search_carry_down(PathPolygon* parent, const SearchState& s) {
    for (int32_t i = 0; i < parent->child_count; ++i) {
        PathPolygon* c = parent->children[i];
        c->cost =
            parent->cost + search_distance(c->centre_x, c->centre_y, parent->centre_x, parent->centre_y);
        c->priority = search_priority(c, s);
        c->worst_class = std::max(c->cost_class, parent->worst_class);
        search_carry_down(c, s);
    }
}

bool search_avoids(const PathPolygon* v, int32_t size) {
    return v->access == PathPolygon::ACCESS_CLOSED ||
           (v->access == PathPolygon::ACCESS_RESTRICTED && size >= SEARCH_BIG_WALKER);
}

void search_add_portals(PathPolygon* from, PathRoute& route) {
    for (PathPolygon* p = from; p->parent; p = p->parent) {
        const int32_t i = p->neighbour_index(p->parent);
        const PathPoint *a = p->vertex(i), *b = p->vertex(i + 1);
        route.add_portal(a->x, a->y, a->z, b->x, b->y, b->z);
    }
}

int64_t search_cross(int64_t ux, int64_t uy, int64_t vx, int64_t vy) {
    return ux * vy - uy * vx;
}

// The height of a followed route's point on the polygon. A polygon's plane, taken from its
// first three vertices, climbs without bound away from them when they nearly lie on one line:
// the height is held within the heights of the polygon's vertices. A height grid's ground is
// held within the 16-bit heights it stores, off its last cell too.
int32_t route_height(const PathPolygon* on, IntVec2 p) {
    const float h = on->height_at(float(p.x), float(p.y));
    if (on->height_source == 0 && on->mesh && on->mesh->height_grid)
        return truncate_to_int32(std::clamp(double(h), double(INT16_MIN), double(INT16_MAX)));
    return std::clamp(truncate_to_int32(h), on->bounds[2], on->bounds[5]);
}
} // namespace

bool PathMesh::search(PathPolygon* start, IntVec2 from, IntVec2 goal, int32_t stamp, PathRoute& route,
                      int32_t size, int32_t budget, int32_t residue) {
    if (start->contains(goal.x, goal.y, 0, false)) return true;
    SearchState s{goal, residue, size_weight, {}, std::vector<uint32_t>(size_t(polygons.count) + 1),
                  0,    nullptr};
    start->begin_search(stamp, nullptr);
    start->cost = 0;
    start->estimate = search_distance(goal.x, goal.y, from.x, from.y);
    start->worst_class = std::max<int16_t>(start->cost_class, 0);
    start->priority = search_priority(start, s);
    search_insert_open(s, start);

    while (budget > 0) {
        PathPolygon* u = search_take_open(s);
        if (!u) break;
        --budget;
        if (u->contains(goal.x, goal.y, 0, false)) {
            search_add_portals(u, route);
            return true;
        }
        for (int32_t i = 0; i < u->vertex_count; ++i) {
            PathPolygon* v = u->neighbours[i];
            if (!v || v == u->parent || search_avoids(v, size)) continue;
            const bool known = v->search_stamp == stamp;
            if (!known) v->begin_search(stamp, u);
            const IntVec2 ref = u == start ? from : IntVec2{u->centre_x, u->centre_y};
            const int64_t cost = u->cost + search_distance(v->centre_x, v->centre_y, ref.x, ref.y);
            const int32_t worst = std::max<int32_t>(v->cost_class, u->worst_class);
            if (known) {
                const int64_t old_cost = v->cost;
                v->cost = cost;
                const int64_t priority = search_priority(v, s);
                v->cost = old_cost;
                // Strictly better only: an equal path would let two polygons adopt each other.
                if (!search_strictly_before(worst, priority, v->worst_class, v->priority)) continue;
                if (v->parent) v->parent->remove_child(v);
                v->parent = u;
                u->add_child(v);
                v->cost = cost;
                v->priority = priority;
                v->worst_class = int16_t(worst);
                if (!v->closed) search_insert_open(s, v);
                search_carry_down(v, s);
                continue;
            }
            u->add_child(v);
            v->cost = cost;
            v->estimate = search_distance(goal.x, goal.y, v->centre_x, v->centre_y);
            v->worst_class = int16_t(worst);
            v->priority = search_priority(v, s);
            search_insert_open(s, v);
        }
        u->next = s.closed;
        s.closed = u;
        u->closed = 1;
    }

    // No way to the goal: end at the polygon nearest to it, as far towards it as it reaches.
    PathPolygon* best = nullptr;
    int64_t best_value = 0;
    std::vector<PathPolygon*> candidates;
    for (PathPolygon* p = s.closed; p; p = p->next)
        candidates.push_back(p);
    for (PathPolygon* p : search_open_in_order(s))
        candidates.push_back(p);
    for (PathPolygon* p : candidates) {
        const int64_t value = p->cost / 16 + p->estimate;
        if (!best || value < best_value) best = p, best_value = value;
    }
    if (!best) return false;
    route.set_goal(best->centre_x, best->centre_y, best->centre_z);
    const int64_t dx = int64_t(goal.x) - best->centre_x, dy = int64_t(goal.y) - best->centre_y;
    int64_t far_num = 0, far_den = 1;
    for (int32_t i = 1; i <= best->vertex_count; ++i) {
        const PathPoint *a = best->vertex(i), *b = best->vertex(i + 1);
        const int64_t ex = int64_t(b->x) - a->x, ey = int64_t(b->y) - a->y;
        const int64_t wx = int64_t(a->x) - best->centre_x, wy = int64_t(a->y) - best->centre_y;
        int64_t den = search_cross(dx, dy, ex, ey), along = search_cross(wx, wy, ex, ey),
                side = search_cross(wx, wy, dx, dy);
        if (den == 0) continue;
        if (den < 0) den = -den, along = -along, side = -side;
        if (side < 0 || side > den || along < 0) continue;
        if (__int128(along) * far_den <= __int128(far_num) * den) continue;
        far_num = along;
        far_den = den;
        // Interpolated along the side in whole numbers, rounded.
        const int32_t u_num = int32_t(std::min<int64_t>(side, INT32_MAX)),
                      u_den = int32_t(std::min<int64_t>(den, INT32_MAX));
        route.set_goal(a->x + mul_div_round(b->x - a->x, u_num, u_den),
                       a->y + mul_div_round(b->y - a->y, u_num, u_den),
                       a->z + mul_div_round(b->z - a->z, u_num, u_den));
    }
    search_add_portals(best, route);
    return false;
}

int32_t PathMesh::find_path(float sx, float sy, float sz, float gx, float gy, float gz, PathRoute& route,
                            float size, int32_t start_polygon, int32_t budget, float lateral, float width,
                            int32_t) {
    route.clear();
    if (!polygons.count) return 0;
    const int32_t isx = int32_t(sx), isy = int32_t(sy), isz = int32_t(sz);
    const int32_t igx = int32_t(gx), igy = int32_t(gy), igz = int32_t(gz);
    int32_t first = start_polygon;
    if (!first) first = find_polygon_at(isx, isy, isz, int32_t(size));
    if (!first) first = nearest_polygon(isx, isy);
    if (!first) return 0;
    if (search_counter == 0 || search_counter == INT32_MAX) { // never searched, or the stamps ran out
        for (int32_t i = 1; i <= polygons.count; ++i)
            polygon(i)->search_stamp = 0;
        search_counter = 1;
    }
    const int32_t stamp = search_counter++;
    route.reset(isx, isy, isz, igx, igy, igz);
    const bool found =
        search(polygon(first), {isx, isy}, {igx, igy}, stamp, route, int32_t(size), budget, -1);
    if (found) route.set_goal(igx, igy, igz);
    route.smooth(size, lateral, width);
    // A found route is found whatever fraction the goal carries.
    return found ? 1 : 0;
}

void PathMesh::follow_route(PathRoute& new_route, const PathRoute& route, int32_t dx, int32_t dy,
                            int32_t polygon_number) {
    new_route.clear();
    const int32_t n = route.count();
    if (n == 0 || !polygons.count) return;
    auto shifted = [&](int32_t k) {
        const PathWaypoint* w = route.get(k);
        return IntVec2{int32_t(w->x) + dx, int32_t(w->y) + dy};
    };
    IntVec2 current = shifted(0);
    IntVec2 target = shifted(1);
    new_route.reset(current.x, current.y, int32_t(route.get(0)->z), target.x, target.y,
                    int32_t(route.get(1)->z));
    int32_t poly = polygon_number ? polygon_number : find_polygon(current.x, current.y, 0);
    if (!poly) return;
    bool moved = false;
    auto move_end = [&](IntVec2 p, const PathPolygon* on) {
        if (moved) {
            const PathWaypoint* end = new_route.get(new_route.count());
            const auto ex = int32_t(end->x), ey = int32_t(end->y), ez = int32_t(end->z);
            new_route.add_portal(ex, ey, ez, ex, ey, ez);
        }
        moved = true;
        new_route.set_goal(p.x, p.y, route_height(on, p));
    };
    bool walking = true;
    for (int32_t k = 1; k <= n && walking; ++k) {
        target = shifted(k);
        if (k < n) {
            const IntVec2 next = shifted(k + 1);
            const int64_t turn = search_cross(int64_t(target.x) - current.x, int64_t(target.y) - current.y,
                                              int64_t(next.x) - target.x, int64_t(next.y) - target.y);
            if (turn == 0) continue; // the run goes on straight
        }
        for (int32_t steps = 0; walking && steps <= polygons.count; ++steps) {
            int32_t neighbour = 0;
            IntVec2 exit{};
            const int32_t r = trace_segment(poly, current, target, neighbour, exit);
            if (r == 0) {
                move_end(target, polygon(poly));
                current = target;
                break;
            }
            if (r == 2) {
                walking = false;
                break;
            }
            if (exit.x == current.x && exit.y == current.y) {
                walking = false;
                break;
            }
            move_end(exit, polygon(poly));
            if (!neighbour) {
                walking = false;
                break;
            }
            current = exit;
            poly = neighbour;
        }
    }
    new_route.reverse_after_goal();
}
