/*
 * Keeps a route as a start and a backwards array of waypoints, and straightens it after a search.
 * The search resets the route, corrects its goal and adds portals from the goal's end towards the
 * start, so each new element comes directly after the start in route order. Smoothing then works
 * outwards from the start, using the already moved waypoint before each portal as its origin; it
 * reads the side ends and writes the positions.
 */
#include "nav/PathRoute.h"

#include "nav/Geometry.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {
// Both side ends are the point itself, so route_narrow refuses this zero-length side and smooth
// leaves such a waypoint where it is.
PathWaypoint route_point(float x, float y, float z) {
    const int32_t ix = truncate_to_int32(x), iy = truncate_to_int32(y), iz = truncate_to_int32(z);
    return {x, y, z, ix, iy, iz, ix, iy, iz};
}

// A float that truncates to a whole number without overflow.
bool route_whole_range(float v) {
    return std::isfinite(v) && v > -2147483520.0f && v < 2147483520.0f;
}

struct RouteVec {
    float x, y;
};
RouteVec route_sub(RouteVec a, RouteVec b) {
    return {a.x - b.x, a.y - b.y};
}
float route_cross(RouteVec a, RouteVec b) {
    return a.x * b.y - a.y * b.x;
}
float route_length(RouteVec a) {
    return std::sqrt(a.x * a.x + a.y * a.y);
}

// Where the segment from the origin to v meets the segment a -> b: its parameter along a -> b.
bool route_origin_crossing(RouteVec v, RouteVec a, RouteVec b, float& along_side, float& along_ray) {
    const RouteVec e = route_sub(b, a);
    const float den = route_cross(v, e);
    if (den == 0) return false;
    // Neither parameter is limited here; callers check the range they need. For v (10, 0), a (5,
    // -5) and b (5, 15), den is 200, along_ray is 100 / 200 = 0.5 and along_side is 50 / 200 =
    // 0.25: the crossing is (5, 0).
    along_ray = route_cross(a, e) / den;
    along_side = route_cross(a, v) / den;
    return true;
}

// Moves both ends `size` towards each other; false when the side is too narrow for that.
bool route_narrow(RouteVec& l, RouteVec& r, float size) {
    const RouteVec d = route_sub(r, l);
    const float len_sq = d.x * d.x + d.y * d.y;
    // A side of length 10 keeps 6 at size 2 and is refused at size 5. Zero length is refused even
    // at size 0, so the division below never meets it, and a refusal leaves l and r untouched.
    if ((2 * size) * (2 * size) >= len_sq) return false;
    const float len = std::sqrt(len_sq);
    const RouteVec step = {d.x / len * size, d.y / len * size};
    l = {l.x + step.x, l.y + step.y};
    r = {r.x - step.x, r.y - step.y};
    return true;
}
} // namespace

PathRoute::PathRoute() : points(sizeof(PathWaypoint), 16, 0) {}

PathRoute::PathRoute(const PathRoute& other) : PathRoute() {
    *this = other;
}

PathRoute& PathRoute::operator=(const PathRoute& other) {
    // Without this test a self-assignment would clear the elements it is about to copy.
    if (this == &other) return *this;
    points.clear(0);
    start = other.start;
    for (int32_t i = 1; i <= other.points.count; ++i)
        points.add(other.points.get(i));
    return *this;
}

void PathRoute::reset(int32_t sx, int32_t sy, int32_t sz, int32_t gx, int32_t gy, int32_t gz) {
    points.clear(0);
    start = route_point(float(sx), float(sy), float(sz));
    const PathWaypoint goal = route_point(float(gx), float(gy), float(gz));
    points.add(&goal);
}

void PathRoute::reset_from_floats(float sx, float sy, float sz, float gx, float gy, float gz) {
    points.clear(0);
    start = route_point(sx, sy, sz);
    const PathWaypoint goal = route_point(gx, gy, gz);
    points.add(&goal);
}

void PathRoute::set_goal(int32_t x, int32_t y, int32_t z) {
    const PathWaypoint goal = route_point(float(x), float(y), float(z));
    if (points.count == 0)
        points.add(&goal);
    else
        points.update_at(&goal, 1);
}

void PathRoute::add_portal(int32_t ax, int32_t ay, int32_t az, int32_t bx, int32_t by, int32_t bz) {
    // Converted before adding, so large coordinates cannot overflow an int32_t and halves survive:
    // 3 and 4 give 3.5.
    const PathWaypoint w = {(float(ax) + float(bx)) / 2,
                            (float(ay) + float(by)) / 2,
                            (float(az) + float(bz)) / 2,
                            ax,
                            ay,
                            az,
                            bx,
                            by,
                            bz};
    points.add(&w);
}

void PathRoute::add(const PathWaypoint& w) {
    points.add(&w);
}

void PathRoute::append_end(const PathWaypoint& w) {
    points.insert_at(1, &w);
}

PathWaypoint* PathRoute::get(int32_t k) {
    if (k == 0) return &start;
    if (k < 1 || k > points.count) return nullptr;
    // With three elements, get(1) is element 3 and get(3) is element 1, the goal.
    return element(points.count - k + 1);
}

void PathRoute::reverse_after_goal() {
    for (int32_t i = 2, j = points.count; i < j; ++i, --j)
        std::swap(*element(i), *element(j));
}

int32_t PathRoute::write(uint8_t* buffer) const {
    const int32_t n = points.count;
    if (n > MAX_STORED_WAYPOINTS) return 0;
    const int32_t length = 4 + RECORD_SIZE * (1 + n);
    if (!buffer) return length;
    const int16_t head[2] = {int16_t(n), int16_t(RECORD_SIZE)};
    std::memcpy(buffer, head, 4);
    uint8_t* at = buffer + 4;
    std::memcpy(at, &start, RECORD_SIZE);
    at += RECORD_SIZE;
    for (int32_t i = 1; i <= n; ++i, at += RECORD_SIZE)
        std::memcpy(at, points.get(i), RECORD_SIZE);
    return length;
}

int32_t PathRoute::read(const uint8_t* buffer, size_t size) {
    points.clear(0);
    start = {};
    if (!buffer || size < 4 + size_t(RECORD_SIZE)) return 0;
    int16_t head[2];
    std::memcpy(head, buffer, 4);
    const int32_t n = head[0];
    if (n < 0 || head[1] != RECORD_SIZE) return 0;
    const size_t length = 4 + size_t(RECORD_SIZE) * size_t(1 + n);
    if (length > size) return 0;
    std::vector<PathWaypoint> stored(size_t(1 + n));
    std::memcpy(stored.data(), buffer + 4, length - 4);
    // Checked before anything is filled in, so a refused record leaves the route empty and the
    // int32_t conversions below stay in range.
    for (const PathWaypoint& w : stored)
        if (!route_whole_range(w.x) || !route_whole_range(w.y) || !route_whole_range(w.z)) return 0;
    const PathWaypoint& s = stored[0];
    if (n == 0) {
        start = route_point(float(int32_t(s.x)), float(int32_t(s.y)), float(int32_t(s.z)));
        return int32_t(length);
    }
    const PathWaypoint& g = stored[1];
    reset(int32_t(s.x), int32_t(s.y), int32_t(s.z), int32_t(g.x), int32_t(g.y), int32_t(g.z));
    for (int32_t i = 2; i <= n; ++i) {
        add_portal(0, 0, 0, 0, 0, 0);
        *element(points.count) = stored[size_t(i)];
    }
    return int32_t(length);
}

void PathRoute::offset(float dx, float dy, float dz) {
    // The start moves too, as k = 0. Side ends keep their coordinates, and smoothing works from
    // those, so it belongs before this call.
    for (int32_t k = 0; k <= points.count; ++k) {
        PathWaypoint* w = get(k);
        w->x += dx;
        w->y += dy;
        w->z += dz;
    }
}

void PathRoute::scale(float s, float sz) {
    for (int32_t k = 0; k <= points.count; ++k) {
        PathWaypoint* w = get(k);
        w->x *= s;
        w->y *= s;
        w->z *= sz;
    }
}

void PathRoute::smooth(float size, float lateral, float width) {
    const float f = lateral * 2.5f, g = width * 2.5f;
    const int32_t n = points.count;
    for (int32_t k = 1; k < n; ++k) {
        const PathWaypoint* before = get(k - 1);
        PathWaypoint* w = get(k);
        const RouteVec origin = {before->x, before->y};
        const RouteVec side_a = route_sub({float(w->ax), float(w->ay)}, origin);
        const RouteVec side_b = route_sub({float(w->bx), float(w->by)}, origin);
        RouteVec l = side_a, r = side_b;
        if (!route_narrow(l, r, size)) continue;

        float t = 0.5f;
        // l and r are the edges of the wedge seen from the origin through this side. Up to eight
        // waypoints ahead narrow it; t stays 0.5 unless a later side falls wholly outside, where
        // the route has to turn.
        for (int32_t j = k + 1; j <= std::min(k + 8, n); ++j) {
            const PathWaypoint* v = get(j);
            const bool goal = j == n;
            RouteVec l2, r2;
            if (goal) {
                l2 = r2 = route_sub({v->x, v->y}, origin);
            } else {
                l2 = route_sub({float(v->ax), float(v->ay)}, origin);
                r2 = route_sub({float(v->bx), float(v->by)}, origin);
                if (!route_narrow(l2, r2, size)) {
                    const RouteVec mid = {(l2.x + r2.x) / 2, (l2.y + r2.y) / 2};
                    l2 = r2 = mid;
                }
            }
            // The whole next side lies beyond the l edge, so the route bends round that end and t
            // = 0 picks l; the test against r mirrors this with t = 1.
            if (route_cross(r2, l) < 0) {
                t = 0;
                break;
            }
            if (route_cross(l2, r) > 0) {
                t = 1;
                break;
            }
            float along_side, along_ray;
            // When the next side reaches past the l edge, the edge keeps its direction and is only
            // shortened to where that side crosses it. Otherwise l2 lies inside the wedge and
            // becomes the new edge.
            if (route_cross(l2, l) <= 0) {
                if (route_origin_crossing(l, l2, r2, along_side, along_ray) && along_ray >= 0 &&
                    along_ray <= 1 && along_side >= 0 && along_side <= 1)
                    l = {l.x * along_ray, l.y * along_ray};
            } else if (!goal && g != 0 && route_length(route_sub(l2, r)) < g / 2) {
                // Taking l2 would leave a gap under half of g, so looking ahead stops with the
                // edges as they are.
                break;
            } else {
                l = l2;
            }
            if (route_cross(r2, r) >= 0) {
                if (route_origin_crossing(r, l2, r2, along_side, along_ray) && along_ray >= 0 &&
                    along_ray <= 1 && along_side >= 0 && along_side <= 1)
                    r = {r.x * along_ray, r.y * along_ray};
            } else if (!goal && g != 0 && route_length(route_sub(l, r2)) < g / 2) {
                break;
            } else {
                r = r2;
            }
        }

        const float span = route_length(route_sub(l, r));
        if (g != 0 && span != 0) {
            const float keep = std::clamp(0.5f - f / g, 0.0f, 1.0f);
            // With lateral 0 and width 4, f is 0, g is 10 and keep is 0.5. Across a span of 40, t
            // = 0 becomes 0.125, t = 1 becomes 0.875 and 0.5 stays; a span below 10 takes keep
            // itself.
            if (g <= span) {
                if (t == 0)
                    t = keep * g / span;
                else if (t == 1)
                    t = 1 - (1 - keep) * g / span;
                else
                    t = std::clamp(-f / g, -0.5f, 0.5f) * g / span + 0.5f;
            } else {
                t = keep;
            }
        }
        const RouteVec p = {l.x + (r.x - l.x) * t, l.y + (r.y - l.y) * t};
        float along_side, along_ray;
        // l and r may come from later sides, so the point is brought back along its ray onto this
        // waypoint's full side. On a side from x 10 to 20, along_side 0.25 gives 12.5. Without a
        // crossing short of b the waypoint stays put.
        if (route_origin_crossing(p, side_a, side_b, along_side, along_ray) && along_side >= 0 &&
            along_side < 1 && along_ray >= 0) {
            w->x = float(w->ax) + (float(w->bx) - float(w->ax)) * along_side;
            w->y = float(w->ay) + (float(w->by) - float(w->ay)) * along_side;
            w->z = float(w->az) + (float(w->bz) - float(w->az)) * along_side;
        }
    }

    // Waypoints that all but repeat the one before them go.
    for (int32_t k = points.count - 1; k >= 1; --k) {
        // Going backwards, a removal renumbers only waypoints already visited. The count is read
        // afresh, so once the waypoint next to the goal goes, the one before it is compared with
        // the goal in turn.
        const PathWaypoint *w = get(k), *before = get(k - 1), *goal = get(points.count);
        const bool repeats = std::fabs(w->x - before->x) < 0.5f && std::fabs(w->y - before->y) < 0.5f;
        const bool at_goal =
            k == points.count - 1 && std::fabs(w->x - goal->x) < 0.5f && std::fabs(w->y - goal->y) < 0.5f;
        if (repeats || at_goal) points.remove_at(points.count - k + 1);
    }
}
