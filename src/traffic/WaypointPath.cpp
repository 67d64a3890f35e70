// Waypoint routes over the path graph: the list itself, corridor casts through the walkable
// area, the waypoints of a node route with their straightening, and the flee search.
#include "traffic/WaypointPath.h"

#include "core/DynArray.h"
#include "core/Misc.h"
#include "traffic/NodePath.h"
#include "traffic/NodePathGraph.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
D3DVECTOR wp_add(const D3DVECTOR& a, const D3DVECTOR& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
D3DVECTOR wp_sub(const D3DVECTOR& a, const D3DVECTOR& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
D3DVECTOR wp_scale(const D3DVECTOR& a, float k) {
    return {a.x * k, a.y * k, a.z * k};
}
float wp_dot(const D3DVECTOR& a, const D3DVECTOR& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
float wp_length(const D3DVECTOR& a) {
    return std::sqrt(wp_dot(a, a));
}
// A zero vector comes back as zero instead of being divided by its length, so coincident points
// give a direction that moves nothing.
D3DVECTOR wp_unit(const D3DVECTOR& a) {
    const float l = wp_length(a);
    return l > 0 ? wp_scale(a, 1.0f / l) : D3DVECTOR{0, 0, 0};
}
D3DVECTOR wp_point(const Waypoint& w) {
    return {w.x, w.y, w.z};
}

// The larger root t of |p + t d - centre|^2 = r^2 for a unit d: where the ray leaves the disc
// (0 when it never meets the circle).
float wp_disc_exit(const D3DVECTOR& p, const D3DVECTOR& d, const D3DVECTOR& centre, float r) {
    const D3DVECTOR q = wp_sub(p, centre);
    const float b = wp_dot(q, d);
    // Example: p 3 units from the centre, moving straight outwards, r 5: b is 3, disc is 9 - (9 -
    // 25) = 25, and the exit lies at -3 + 5 = 2.
    const float disc = b * b - (wp_dot(q, q) - r * r);
    return disc < 0 ? 0.0f : -b + std::sqrt(disc);
}

// The larger root of (k t + j)^2 = m^2.
float wp_band_exit(float k, float j, float m) {
    // k must not be 0; both callers test for that first. Taking the larger root works for either
    // sign of k: with j 1 and m 3, k 0.5 gives max(4, -8) = 4, and k -0.5 gives max(-4, 8) = 8.
    return std::max((m - j) / k, (-m - j) / k);
}

// Moves a search's change down a flee search's tree, where f = g - h.
void wp_flee_update_subtree(PathNode* n) {
    for (int32_t i = 0; i < n->search.dependant_count; ++i) {
        PathNode* c = n->search.dependants[i];
        // A dependant's cost hangs on its parent's g, so it is worked out again before the
        // recursion goes deeper. h stays as it is, because it does not depend on the way the node
        // was reached.
        c->search.g = n->search.g + plan_distance(n->search.point, c->search.point);
        c->search.f = c->search.g - c->search.h;
        wp_flee_update_subtree(c);
    }
}

} // namespace

// ---- the list

WaypointPath::WaypointPath() : points(new DynArray(sizeof(Waypoint), GROW_STEP, 0)) {}

WaypointPath::~WaypointPath() {
    delete points;
}

WaypointPath* WaypointPath::copy() const {
    auto* out = new WaypointPath;
    // The constructor has already made an array with the default grow step; it is freed here
    // because the next line replaces it with one shaped like this list's.
    delete out->points;
    out->points = new DynArray(sizeof(Waypoint), points->grow_step, points->capacity);
    out->assign(*this);
    return out;
}

void WaypointPath::assign(const WaypointPath& other) {
    points->clear(0);
    for (int32_t i = 0; i < other.count(); ++i)
        points->add(other.get(i));
}

void WaypointPath::add(float x, float y, float z, int32_t kind, int32_t link) {
    Waypoint w{};
    w.x = x, w.y = y, w.z = z, w.kind = kind, w.link = link;
    points->add(&w);
}

void WaypointPath::insert(float x, float y, float z, int32_t kind, int32_t i, int32_t link) {
    // Positions below 1 count as 1. With three points, i = 3 puts the new point before the third
    // and i = 4 appends.
    if (i < 1) i = 1;
    if (i > count()) {
        add(x, y, z, kind, link);
        return;
    }
    Waypoint w{};
    w.x = x, w.y = y, w.z = z, w.kind = kind, w.link = link;
    points->insert_at(i, &w);
}

// The array counts from 1 and this class from 0, hence the + 1. The pointer leads to the stored
// point itself, which is how set_last() changes the list.
Waypoint* WaypointPath::get(int32_t i) const {
    return static_cast<Waypoint*>(points->get(i + 1));
}

// An index outside the list is ignored. The points behind the removed one move down a place, and
// both passes of smooth() count on that when they adjust their indexes.
void WaypointPath::remove(int32_t i) {
    if (i >= 0 && i < count()) points->remove_at(i + 1);
}

Waypoint* WaypointPath::last() const {
    return count() ? get(count() - 1) : nullptr;
}

void WaypointPath::set_last(const D3DVECTOR& p, int32_t kind) {
    // A lone point is the start of a route, and it must not be overwritten by the end.
    if (count() < 2) return;
    Waypoint* w = last();
    w->x = p.x, w->y = p.y, w->z = p.z, w->kind = kind;
}

int32_t WaypointPath::count() const {
    return points->count;
}

int32_t WaypointPath::segment_count() const {
    // An empty list has 0 segments, not -1.
    return count() ? count() - 1 : 0;
}

int WaypointPath::write(File* file) {
    return points->write_file(file);
}

int WaypointPath::read(File* file) {
    return points->read_file(file);
}

void WaypointPath::smooth(NodePathGraph& graph, float clearance, int32_t first) {
    // There must be two segments, so three points, from `first` on before one can be dropped. A
    // negative `first` switches the straightening off.
    if (first < 0 || segment_count() - first < 2) return;
    auto pinned = [&](int32_t i) { return get(i)->kind != 0; };
    // Whether a straight move from point a reaches point b inside the walkable area.
    auto clear = [&](int32_t a, int32_t b) {
        const D3DVECTOR from = wp_point(*get(a)), to = wp_point(*get(b));
        const float dist = wp_length(wp_sub(to, from));
        // The cast returns exactly `dist` once it has covered the way, so >= holds without a
        // tolerance. Two coincident points also count as clear: for a distance of 0 the cast
        // returns 1.
        return graph.cast_corridor(from, wp_unit(wp_sub(to, from)), dist, clearance, nullptr) >= dist;
    };
    // Forward: from each anchor q, drop the points the anchor sees past.
    for (int32_t q = first; segment_count() - q > 1; ++q) {
        if (pinned(q + 1)) continue;
        int32_t failures = 0;
        // Point k is the candidate for removal and is never pinned: q + 1 was tested above, and k
        // moves on only to a point that has passed the test below.
        for (int32_t k = q + 1; k < segment_count();) {
            if (pinned(k + 1)) {
                // The loop's own ++q then steps over the pinned point, so the next anchor is the
                // point behind it.
                q = k + 1;
                break;
            }
            if (clear(q, k + 1)) {
                // k stays, since the next point has moved into its place. From points 0 1 2 3 with
                // q = 0, seeing 2 leaves 0 2 3, and the next test is whether 0 sees 3.
                remove(k);
                continue;
            }
            ++k;
            // Each anchor may fail five casts and gives up at the sixth; a success in between does
            // not reset the count. This bounds the casts spent on a winding route.
            if (++failures > 5) break;
        }
    }
    // Backward: each point that sees two places back drops the point between.
    for (int32_t i = count() - 1; i - 2 >= first; --i) {
        if (pinned(i)) continue;
        // Only the middle point must be free of a pin; the point looked at, i - 2, may be pinned.
        // These casts run towards the start, so they can succeed where the forward ones did not.
        while (i - 2 >= first && !pinned(i - 1) && clear(i, i - 2)) {
            remove(i - 1);
            // The looking point has moved down one place with the removal, so i follows it before
            // the next test.
            --i;
        }
    }
}

// ---- the graph's free-steering operations

float NodePathGraph::cast_corridor(D3DVECTOR p, const D3DVECTOR& d, float max_distance, float c,
                                   float* width_out) {
    // Returns 1, not 0, for an empty distance; smooth() relies on this to treat coincident points
    // as visible to each other.
    if (max_distance <= 0) return 1;
    float total = 0;
    const PathNode* previous = nullptr;
    // A step of t along d; true when the march has covered the whole distance.
    auto advance = [&](float t) {
        // p is the caller's point by value, so the march moves its own copy.
        p = wp_add(p, wp_scale(d, t));
        total += t;
        return total >= max_distance;
    };
    for (bool first_round = true;; first_round = false) {
        bool moved = false;
        // After a step p lies on the border of the area just left. Probing 0.1 further along d
        // lets the query find what lies beyond it, while the first round asks for the start
        // itself.
        const D3DVECTOR probe = first_round ? p : wp_add(p, wp_scale(d, 0.1f));
        PathLink* k = nullptr;
        const int32_t id = find_nearest_node(probe, c, &k);
        PathNode* n = id ? get_node(id) : nullptr;
        // Finding no node, or the same one as in the round before, means that nothing new lies
        // ahead, and the march ends with what it has covered.
        if (!n || n == previous) break;
        previous = n;
        // Out of the node's usable disc.
        bool in_disc = false;
        const float rn = n->radius - c;
        // The radius is compared before squaring because the square loses the sign: radius 3 and
        // clearance 5 give rn = -2, and without the first test a point within 2 of the centre
        // would pass.
        if (n->radius >= c && wp_dot(wp_sub(p, n->position), wp_sub(p, n->position)) <= rn * rn) {
            in_disc = true;
            const float t = wp_disc_exit(p, d, n->position, rn);
            // Steps of 1 or less are not taken and do not count as movement, here and in the two
            // later steps.
            if (t > 1) {
                moved = true;
                if (advance(t)) return max_distance;
            }
        }
        // The link to follow: the query's, or the node's link that points most along d.
        if (!k) {
            // A cosine is at least -1, so any enabled link beats this start value, even one that
            // points straight back.
            float best = -2;
            for (int32_t i = 0; i < n->link_count; ++i) {
                if (!is_set_enabled(n->neighbours[i]->node_set)) continue;
                const float along = wp_dot(wp_unit(wp_sub(n->neighbours[i]->position, n->position)), d);
                if (along > best) best = along, k = n->links[i];
            }
        }
        if (k) {
            // Holds the width of the last link followed when the cast ends; it stays untouched if
            // no link was followed.
            if (width_out) *width_out = k->width;
            const D3DVECTOR s = k->side;
            const float w = k->width, len = k->length;
            const D3DVECTOR from = k->from->position, to = k->to->position;
            const D3DVECTOR span = wp_sub(to, from);
            // Outside the disc the near end is the one the ray moves away from: `from` when d runs
            // along the span, else `to`.
            const PathNode* near_end = in_disc ? n : (wp_dot(span, d) > 0 ? k->from : k->to);
            const PathNode* far_end = near_end == k->from ? k->to : k->from;
            if (w >= c) {
                const D3DVECTOR rel = wp_sub(p, from);
                const float along = wp_length(span) > 0 ? wp_dot(rel, span) / wp_length(span) : 0;
                if (std::fabs(wp_dot(rel, s)) < w * (w - c) && along >= 0 && along <= len) {
                    // Out across the corridor's side, or out of its length, whichever comes first.
                    const float kk = wp_dot(d, s), j = wp_dot(wp_sub(p, near_end->position), s);
                    // A ray parallel to the sides never crosses them, so a huge distance leaves
                    // the decision to the corridor's length. With j = 0 the two roots differ only
                    // in sign, and the positive one is taken directly.
                    float t1 = kk == 0 ? 1000000.0f : j == 0 ? (w - c) / std::fabs(kk) : wp_band_exit(kk, j, w - c);
                    const D3DVECTOR e = wp_unit(wp_sub(far_end->position, near_end->position));
                    const float k2 = wp_dot(d, e);
                    const D3DVECTOR mid = wp_scale(wp_add(from, to), 0.5f);
                    if (k2 != 0) {
                        // Lengthwise the band is centred on the link's middle and ends c short of
                        // each node. With len 40, c 2 and p 10 before the middle moving straight
                        // along, the exit is (18 + 10) / 1 = 28.
                        const float t2 = wp_band_exit(k2, wp_dot(wp_sub(p, mid), e), len / 2 - c);
                        // A negative exit means p is already past the shortened end, so the
                        // corridor gives no step.
                        if (t2 < t1) t1 = t2 > 0 ? t2 : 0;
                    }
                    if (t1 > 1) {
                        moved = true;
                        if (advance(t1)) return max_distance;
                    }
                }
            }
            // Out of the far end's disc.
            const float rf = far_end->radius - c;
            // p may have reached this disc through the corridor step just taken. Crossing it in
            // the same round saves another node query.
            if (far_end->radius > c && wp_dot(wp_sub(p, far_end->position), wp_sub(p, far_end->position)) <= rf * rf) {
                const float t = wp_disc_exit(p, d, far_end->position, rf);
                if (t > 1) {
                    moved = true;
                    if (advance(t)) return max_distance;
                }
            }
        }
        // Every round that goes on has added more than 1 to the total, so the march must end: a
        // distance of 50 takes no more than about 50 rounds.
        if (!moved) break;
    }
    // Arriving here means the way was blocked or ran out; the result is how far the march got.
    return std::min(total, max_distance);
}

void NodePathGraph::build_waypoints(const NodePath& route, const D3DVECTOR& start, const D3DVECTOR& target,
                                    const PathNode* goal, float c, WaypointPath& path) {
    D3DVECTOR cur = start;
    path.add(cur.x, cur.y, cur.z, 0);
    const PathNode* s = route.get(0);
    // The route holds nodes 0 to k, so k is the number of moves and get(k) the last node.
    const int32_t k = route.count();
    if (!s) return;
    // One sideways share per route, so that movers on one route spread over the corridors.
    const float f = 2.0f * (misc.random_unit() - 0.5f);
    auto link_between = [](const PathNode* a, const PathNode* b) -> PathLink* {
        PathLink* l = a->find_link_to(b);
        return l ? l : b->find_link_to(a);
    };
    const PathNode* next = k >= 1 ? route.get(1) : nullptr;
    // A start within c of the first node of a typed pair is taken as standing on it, and the
    // corrections below are left out.
    const bool skip_start = next && s->node_type != 0 && s->node_type == next->node_type &&
                            wp_length(wp_sub(start, s->position)) <= c;
    if (!skip_start) {
        if (const PathLink* l = next ? link_between(s, next) : nullptr; l && l->width > c) {
            const float across = wp_dot(wp_sub(cur, l->from->position), l->side);
            const float room = std::max(l->width - c, 0.0f);
            if (std::fabs(across) > room) {
                const float amount = std::fabs(across) - room;
                cur = wp_sub(cur, wp_scale(l->side, (across > 0 ? amount : -amount) / l->width));
                path.add(cur.x, cur.y, cur.z, 0);
            }
        }
        // If the start lies outside the usable disc of the first node, the mover is first sent to
        // the nearest point of its rim. cur may already have been moved by the corridor correction
        // above.
        const float r = s->radius - c;
        const D3DVECTOR off = wp_sub(cur, s->position);
        if (r > 0 && wp_length(off) > r) {
            cur = wp_add(s->position, wp_scale(wp_unit(off), r));
            path.add(cur.x, cur.y, cur.z, 0);
        }
    }
    for (int32_t i = 1; i <= k; ++i) {
        const PathNode* t = route.get(i - 1);
        const PathNode* o = route.get(i);
        const float r = std::max(o->radius - c, 0.0f);
        // The last point laid already lies in this node's usable disc, so the node needs no point
        // of its own.
        if (wp_length(wp_sub(cur, o->position)) <= r) continue;
        if (t->node_type != 0 && t->node_type == o->node_type) {
            // On the last move the target itself can end the route, tested against the full radius
            // without the clearance. Returning here skips the goal handling below.
            if (i == k && wp_length(wp_sub(target, o->position)) < o->radius) {
                path.add(target.x, target.y, target.z, o->node_type);
                return;
            }
            cur = o->position;
            // A typed pair is passed through the node's centre, with no sideways share, and the
            // non-zero kind pins the point against smooth().
            path.add(cur.x, cur.y, cur.z, o->node_type);
            continue;
        }
        const PathLink* l = link_between(t, o);
        const float w = l ? l->width : 0;
        // Example: f 0.5, width 10 and c 2 give j = 4. A corridor narrower than the clearance
        // gives 0.
        const float j = f * std::max(w - c, 0.0f);
        const D3DVECTOR e = wp_unit(wp_sub(o->position, t->position));
        // The point is set back from the node so that it enters the disc early: r 5 and j 4 give a
        // step back of sqrt(25 - 16) = 3. When j is larger than r the inner maximum keeps the root
        // at 0, level with the node.
        cur = wp_sub(o->position, wp_scale(e, std::sqrt(std::max(r * r - j * j, 0.0f))));
        if (l && w > 0) cur = wp_add(cur, wp_scale(l->side, j / w));
        path.add(cur.x, cur.y, cur.z, 0);
    }
    const PathNode* last = route.get(k);
    if (last && last == goal) {
        // The mover does not fit into the goal's disc, so the last point laid stays the end.
        if (c > goal->radius) return;
        D3DVECTOR end = target;
        const float r = goal->radius - c;
        const D3DVECTOR off = wp_sub(end, goal->position);
        // A target outside the usable disc is pulled to its rim: with radius 10 and c 2, a target
        // 12 from the centre ends up 8 from it.
        if (wp_length(off) > r) end = wp_add(goal->position, wp_scale(wp_unit(off), r));
        path.add(end.x, end.y, end.z, 0);
    } else if (last) {
        // The route stops short of the goal, so its last point moves to the centre of the last
        // node reached. set_last() leaves a path that holds only the start alone.
        path.set_last(last->position, 0);
    }
}

// Returns 1 for a finished path and 0 otherwise. After a search that did not reach the goal the
// path still holds the way found so far, with its last node in last_node.
int NodePathGraph::find_waypoint_path(const D3DVECTOR& start, const D3DVECTOR& target, WaypointPath& path,
                                      float c, int32_t limit, PathNode** last_node, int32_t first) {
    *last_node = nullptr;
    if (!node_list) return 0;
    PathLink* target_link = nullptr;
    const int32_t a = find_nearest_node(start, c);
    const int32_t b = find_nearest_node(target, c, &target_link);
    if (!a || !b) return 0;
    PathNode* s = get_node(a);
    PathNode* g = get_node(b);
    auto within = [](const D3DVECTOR& p, const PathNode* n, float r) { return wp_length(wp_sub(p, n->position)) <= r; };
    // Start and target share a node, so no search is needed: the path is the start and at most one
    // further point.
    if (s == g) {
        path.add(start.x, start.y, start.z, s->node_type);
        if (c <= g->radius) {
            if (within(target, g, g->radius - c)) {
                path.add(target.x, target.y, target.z, 0);
            } else if (!target_link || target_link->from->node_type != target_link->to->node_type ||
                       s->node_type == 0) {
                const D3DVECTOR to = wp_sub(target, start);
                const float dist = wp_length(to);
                const D3DVECTOR d = wp_unit(to);
                // The target lies outside the usable disc, so the path goes straight towards it
                // and ends where the walkable area does.
                const D3DVECTOR reached = wp_add(start, wp_scale(d, cast_corridor(start, d, dist, c, nullptr)));
                path.add(reached.x, reached.y, reached.z, 0);
            }
        }
        *last_node = s;
        return 1;
    }
    // A start inside the goal's disc, or a target inside the start's: straight to the node's edge.
    for (PathNode* n : {g, s}) {
        const bool inside = n == g ? within(start, g, g->radius) : within(target, s, s->radius);
        if (!inside) continue;
        path.add(start.x, start.y, start.z, n->node_type);
        if (c <= n->radius) {
            // The test above used the full radius, but the end must respect the clearance, so a
            // target nearer the edge is pulled in to radius - c.
            const D3DVECTOR end = within(target, n, n->radius - c)
                                      ? target
                                      : wp_add(n->position, wp_scale(wp_unit(wp_sub(target, n->position)), n->radius - c));
            path.add(end.x, end.y, end.z, n->node_type);
        }
        *last_node = s;
        return 1;
    }
    NodePath route;
    const int r = search_route(s, g, next_search_token(), route, c, limit);
    D3DVECTOR aim = target;
    const int32_t n = route.count();
    if (r == 1) {
        PathNode* prev = route.get(n - 1);
        PathNode* last = route.get(n);
        if (target_link && target_link->from->node_type == target_link->to->node_type &&
            target_link->from->node_type != 0) {
            // Dropping the goal node makes the route end one node earlier. build_waypoints() then
            // no longer sees the goal as the last node and ends the path at the centre of the node
            // before it.
            if (last == g && (target_link->from == prev || target_link->to == last))
                route.remove(n);
            else
                aim = last->position;
        } else if (!target_link && last->node_type != 0 && !within(target, last, last->radius - c)) {
            aim = last->position;
        }
    }
    *last_node = route.count() ? route.get(route.count()) : nullptr;
    build_waypoints(route, start, aim, g, c, path);
    path.smooth(*this, c, first);
    return r == 1 ? 1 : 0;
}

// Returns 2 with a node that is far enough away, 1 with the best node seen when none was, and 0
// when no node lies near p.
int NodePathGraph::find_flee_node(const D3DVECTOR& p, const D3DVECTOR& q, D3DVECTOR* result, float extra,
                                  float width, int32_t limit) {
    const int32_t id = node_list ? find_nearest_node(p, width) : 0;
    if (!id) return 0;
    PathNode* s = get_node(id);
    const D3DVECTOR away = wp_sub(p, q);
    const float threat_distance = wp_length(away);
    // A mover 20 from the threat with an extra of 30 needs a node at least 50 from the threat.
    const float required = extra + threat_distance;
    // Nodes on the far side of p from the threat look nearer the goal.
    auto h = [&](const PathNode* x) {
        float factor = 1;
        const D3DVECTOR to_x = wp_sub(x->position, p);
        const float lx = wp_length(to_x);
        // The factor falls with the angle to the escape direction: 1 straight away, -0.5 sideways,
        // -2 towards the threat. A node 40 from the threat then gets h = 40, -20 or -80.
        if (threat_distance > 0 && lx > 0) factor = 1.0f + 1.5f * (wp_dot(to_x, away) / (lx * threat_distance) - 1.0f);
        return int32_t(float(plan_distance(q, x->position)) * factor);
    };
    const int32_t token = next_search_token();
    s->begin_search(token, nullptr);
    s->search.g = 0;
    s->search.h = h(s);
    // h is a gain here, not a remaining cost, so it is subtracted: a large h gives a small f.
    s->search.f = s->search.g - s->search.h;
    PathNode* open = s;
    PathNode* closed = nullptr;
    while (open && limit > 0) {
        PathNode* cur = open;
        open = cur->search.next;
        cur->search.next = nullptr;
        // Distance alone is not enough: the node must also lie on the side of p that faces away
        // from the threat, or the mover would run past it.
        if (float(plan_distance(q, cur->position)) >= required && wp_dot(wp_sub(cur->position, p), away) > 0) {
            *result = cur->position;
            return 2;
        }
        for (int32_t i = 0; i < cur->link_count; ++i) {
            PathLink* l = cur->links[i];
            PathNode* nb = cur->neighbours[i];
            if (nb == cur->search.parent || nb->radius < width || l->width < width) continue;
            if (!is_set_enabled(nb->node_set)) continue;
            // A record with another token belongs to an earlier search and counts as unvisited, so
            // the nodes need no clearing between searches.
            if (nb->search.token != token) {
                nb->begin_search(token, cur);
                nb->search.g = cur->search.g + plan_distance(cur->search.point, nb->position);
                nb->search.h = h(nb);
                nb->search.f = nb->search.g - nb->search.h;
                path_open_insert(open, nb);
            } else {
                const int32_t g2 = cur->search.g + plan_distance(cur->search.point, nb->search.point);
                // h is the same on both sides, so this accepts the new way only if it is really
                // shorter.
                if (g2 - nb->search.h >= nb->search.f) continue;
                nb->set_search_parent(cur);
                nb->search.g = g2;
                nb->search.f = g2 - nb->search.h;
                // An open node has to be taken out and put back because its f has changed. A
                // closed one is not reopened; its better cost goes down to its dependants below.
                if (!nb->search.closed) {
                    path_open_remove(open, nb);
                    path_open_insert(open, nb);
                }
                if (nb->search.dependant_count) wp_flee_update_subtree(nb);
            }
        }
        // Both lists run through the same `next` field, so a node can be in one of them at a time;
        // it joins the closed list after leaving the open one.
        cur->search.next = closed;
        closed = cur;
        cur->search.closed = 1;
        --limit;
    }
    PathNode* best = nullptr;
    int32_t best_score = 0;
    for (PathNode* list : {closed, open})
        for (PathNode* n = list; n; n = n->search.next) {
            // Distance from the threat counts in full, the way there by a sixteenth. g 320 at
            // distance 50 scores 20 - 50 = -30 and beats g 32 at distance 30 with 2 - 30 = -28.
            const int32_t score = n->search.g / 16 - plan_distance(q, n->position);
            if (!best || score < best_score) best = n, best_score = score;
        }
    if (!best) return 0;
    *result = best->position;
    return 1;
}
