/*
 * Finds the node disc or link corridor that holds a point or lies closest to it, using a binary
 * tree of boxes over the graph's nodes. The graph's queries build the tree on first use, seed a
 * PathQuery and pass it down a recursive walk, which keeps the best result so far in it and skips
 * boxes too far away to matter. In that query best_distance is squared, while best_gap is a plain
 * length: -1 inside a node's disc, 0 inside a link's width, otherwise the distance to the edge.
 * Boxes don't follow later changes to the nodes; after clear_tree the next query rebuilds them.
 */
#include "traffic/PathNodeTree.h"

#include "core/Mem.h"
#include "traffic/NodePathGraph.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {
float axis_of(const D3DVECTOR& v, int32_t axis) {
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}
float& axis_of(D3DVECTOR& v, int32_t axis) {
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

// Zero when p is inside the box or on its face, so such a box is not pruned. Each axis adds only
// the overshoot: with x from 0 to 10, a point at x = 13 adds 3 * 3 = 9.
float box_distance_sq(const BoundBox& b, const D3DVECTOR& p) {
    auto d = [](float v, float lo, float hi) { return v < lo ? lo - v : v > hi ? v - hi : 0.0f; };
    const float dx = d(p.x, b.min.x, b.max.x), dy = d(p.y, b.min.y, b.max.y), dz = d(p.z, b.min.z, b.max.z);
    return dx * dx + dy * dy + dz * dz;
}

float distance_sq(const D3DVECTOR& a, const D3DVECTOR& b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

// Squared horizontal distance from p to the segment a-b.
float segment_distance_sq(const D3DVECTOR& p, const D3DVECTOR& a, const D3DVECTOR& b) {
    const float ex = b.x - a.x, ey = b.y - a.y;
    const float len_sq = ex * ex + ey * ey;
    // A link whose ends share the same x and y has no length to divide by; t = 0 then measures to
    // a.
    float t = len_sq > 0.0f ? ((p.x - a.x) * ex + (p.y - a.y) * ey) / len_sq : 0.0f;
    // Keeps the nearest point between the ends. For a = (0, 0), b = (10, 0) and p = (13, 4), t
    // falls from 1.3 to 1 and the result is 9 + 16 = 25.
    t = std::clamp(t, 0.0f, 1.0f);
    const float dx = a.x + ex * t - p.x, dy = a.y + ey * t - p.y;
    return dx * dx + dy * dy;
}

// Tells whether a box can be skipped. d_box is squared, so the gap is squared before the
// comparison. Once p is inside a disc the gap is negative and the distance alone decides;
// otherwise the box must be beyond both values. With a best at distance 20 and gap 10, a box 15
// away is still searched (225 is not above 400), one 30 away is not.
bool pruned(float d_box, const PathQuery& q) {
    return d_box > q.best_distance && (q.best_gap < 0.0f || q.best_gap * q.best_gap < d_box);
}

// Visits the children nearer first (the first child on a tie); each box distance is taken once.
template <class Visit> void visit_children(const PathTreeRecord* r, const D3DVECTOR& p, Visit visit) {
    // Going to the nearer child first tends to tighten the query early, so the other child,
    // checked against the updated query when its own step begins, is more often skipped.
    const PathTreeRecord *a = r->first, *b = r->second;
    if (a && b) {
        const float da = box_distance_sq(a->box, p), db = box_distance_sq(b->box, p);
        if (db < da) {
            visit(b, db);
            visit(a, da);
        } else {
            visit(a, da);
            visit(b, db);
        }
    } else if (a || b) {
        const PathTreeRecord* c = a ? a : b;
        visit(c, box_distance_sq(c->box, p));
    }
}

// The link test shared by both walks; `pick` chooses the best node after a link win.
template <class Pick> void test_link(PathLink* l, const D3DVECTOR& p, PathQuery& q, Pick pick) {
    const float e2 = segment_distance_sq(p, l->from->position, l->to->position);
    bool win;
    // The width is compared with the distance to the centre line, so it reaches that far to either
    // side. With width 4, a point 3 away is inside (9 < 16) and gets gap 0; one 7 away gets gap 3.
    // Being inside beats any positive gap, and between two corridors that hold p the nearer centre
    // line wins.
    if (l->width * l->width > e2) {
        win = !q.best_node || q.best_gap > 0.0f || e2 < q.best_distance;
        if (win) q.best_gap = 0.0f;
    } else {
        const float g = std::sqrt(e2) - l->width;
        win = !q.best_node || g < q.best_gap || (g == q.best_gap && e2 < q.best_distance);
        if (win) q.best_gap = g;
    }
    if (!win) return;
    q.best_link = l;
    q.best_distance = e2;
    q.best_node = pick(l);
}

PathNode* nearer_end(PathLink* l, const D3DVECTOR& p) {
    return distance_sq(l->from->position, p) < distance_sq(l->to->position, p) ? l->from : l->to;
}

// The node test for a point outside the node's radius.
void test_outside(PathNode* n, float d2, PathQuery& q) {
    // The gap to the rim decides, not the distance to the centre: a node 30 away with radius 18
    // (gap 12) beats one 20 away with radius 5 (gap 15). On equal gaps the nearer centre wins.
    // Clearing best_link tells the caller that the result is a node and not a point along a link.
    const float g = std::sqrt(d2) - n->radius;
    if (!q.best_node || g < q.best_gap || (g == q.best_gap && d2 < q.best_distance)) {
        q.best_distance = d2;
        q.best_gap = g;
        q.best_node = n;
        q.best_link = nullptr;
    }
}
} // namespace

PathNodeTree::PathNodeTree() {
    records.init(sizeof(PathTreeRecord), RECORDS_PER_BLOCK);
}

void PathNodeTree::build(PathNode** nodes, int32_t n) {
    // The numbering has to start over here, because `root` reads slot 1.
    records.reset();
    build_range(nodes, 0, n);
}

// Builds the subtree for nodes[start, end) and reorders that part of the array as it splits. Every
// split leaves a node on both sides, so n nodes give 2n - 1 records. The boxes come from the
// nodes' bounds, which must be set before the build; a disc or link reaching outside them could be
// missed when a box is pruned.
PathTreeRecord* PathNodeTree::build_range(PathNode** nodes, int32_t start, int32_t end) {
    if (start >= end) return nullptr;
    BoundBox P = {nodes[start]->position, nodes[start]->position};
    BoundBox B = nodes[start]->bounds;
    for (int32_t i = start + 1; i < end; ++i) {
        P.add_point(nodes[i]->position);
        B.merge(nodes[i]->bounds);
    }
    const D3DVECTOR c = {(P.min.x + P.max.x) / 2, (P.min.y + P.max.y) / 2, (P.min.z + P.max.z) / 2};
    const D3DVECTOR s = {P.max.x - P.min.x, P.max.y - P.min.y, P.max.z - P.min.z};
    // Splits along the widest spread of the positions, with ties going to x, then y: spans of 40,
    // 90 and 5 choose y.
    const int32_t axis = s.x >= s.y && s.x >= s.z ? 0 : s.y >= s.z ? 1 : 2;

    // The record is taken before the recursion, so the full range gets slot 1 and becomes the
    // root. Child, parent and node pointers that don't apply are not written below, so the build
    // counts on a new record having them null.
    PathTreeRecord* r = static_cast<PathTreeRecord*>(records.get_record(records.alloc(nullptr)));
    r->axis = axis;
    r->box = B;
    r->centre = c;
    if (end - start == 1) {
        r->node = nodes[start];
        return r;
    }
    int32_t m;
    // Partitions around the middle of the extent; a node exactly on it goes to the second half.
    // For x = 0, 10, 2 the centre is 5, the order becomes 0, 2, 10 and m is 2. Nodes that all
    // share one position can't be separated this way and are split by count.
    if (s.x != 0.0f || s.y != 0.0f || s.z != 0.0f) {
        const float cv = axis_of(c, axis);
        int32_t lo = start, hi = end;
        while (lo < hi) {
            if (axis_of(nodes[lo]->position, axis) < cv)
                ++lo;
            else
                std::swap(nodes[lo], nodes[--hi]);
        }
        m = lo;
    } else {
        m = (start + end) / 2;
    }
    // Each half must hold a node, or the build would recurse on the same range for ever: a
    // centre that overflowed or is not a number leaves every node on one side.
    if (m <= start || m >= end) m = (start + end) / 2;
    // Halfway between the two nodes that meet at the split in array order, which need not be the
    // closest pair across it. In the example above this is (2 + 10) / 2 = 6.
    const float v = (axis_of(nodes[m - 1]->position, axis) + axis_of(nodes[m]->position, axis)) / 2;
    if (PathTreeRecord* a = build_range(nodes, start, m)) {
        a->parent = r;
        // Widens the child's box to cover the parent's box up to the split value. This happens
        // after the child's own subtree is finished, so the grandchildren's boxes are not
        // affected.
        BoundBox half = r->box;
        axis_of(half.max, axis) = v;
        a->box.merge(half);
        r->first = a;
    }
    if (PathTreeRecord* b = build_range(nodes, m, end)) {
        b->parent = r;
        BoundBox half = r->box;
        axis_of(half.min, axis) = v;
        b->box.merge(half);
        r->second = b;
    }
    return r;
}

void PathNodeTree::find_nearest(const NodePathGraph& graph, const PathTreeRecord* r, const D3DVECTOR& p,
                                float clearance, PathQuery& q) const {
    if (r) nearest_step(graph, r, box_distance_sq(r->box, p), p, clearance, q);
}

// One step of the walk. Inner records hold no node and only pass the query on to their children; a
// leaf tests its node first, then the links attached to it.
void PathNodeTree::nearest_step(const NodePathGraph& graph, const PathTreeRecord* r, float d_box,
                                const D3DVECTOR& p, float clearance, PathQuery& q) const {
    if (pruned(d_box, q)) return;
    PathNode* n = r->node;
    if (n && graph.is_set_enabled(n->node_set)) {
        if (std::fabs(p.z - n->position.z) < 60.0f) {
            const float d2 = distance_sq(n->position, p);
            if (n->radius * n->radius > d2) {
                bool win;
                // A disc that holds p with the clearance to spare is recorded at distance 0, so a
                // disc that holds p without that room can't replace it, and only boxes containing
                // p are still searched. With radius 10 and p 5 from the centre, clearance 3
                // qualifies (8 < 10), while clearance 6 does not and records 25.
                if (clearance != 0.0f && std::sqrt(d2) + clearance < n->radius) {
                    win =
                        !q.best_node || q.best_distance > 0.0f || distance_sq(q.best_node->position, p) > d2;
                    if (win) q.best_distance = 0.0f;
                } else {
                    win = !q.best_node || q.best_gap >= 0.0f || d2 < q.best_distance;
                    if (win) q.best_distance = d2;
                }
                if (win) {
                    q.best_gap = -1.0f;
                    q.best_node = n;
                    q.best_link = nullptr;
                }
            } else {
                test_outside(n, d2, q);
            }
        }
        // Links matter only while no disc holds p; the first disc hit makes the gap negative and
        // ends the loop. A link is closed when the node at its other end is in a disabled set.
        for (int32_t i = 0; i < n->link_count && q.best_gap >= 0.0f; ++i) {
            PathLink* l = n->links[i];
            if (!graph.is_set_enabled(n->neighbours[i]->node_set)) continue;
            const float za = l->from->position.z, zb = l->to->position.z;
            // The corridor test ignores height, so this band keeps links on other levels out. It
            // spans both ends because a link may slope: with ends at 0 and 100, a point at 150 is
            // tested and one at 170 is not.
            if (p.z < std::min(za, zb) - 60.0f || p.z > std::max(za, zb) + 60.0f) continue;
            test_link(l, p, q, [&](PathLink* k) { return nearer_end(k, p); });
        }
    }
    visit_children(r, p,
                   [&](const PathTreeRecord* c, float d) { nearest_step(graph, c, d, p, clearance, q); });
}

void PathNodeTree::find_nearest_spawn(const NodePathGraph& graph, const PathTreeRecord* r, int32_t spawn_type,
                                      const D3DVECTOR& p, PathQuery& q) const {
    if (r) spawn_step(graph, r, box_distance_sq(r->box, p), spawn_type, p, q);
}

// Like nearest_step, but a node counts only if it has the wanted spawn type, and there is no
// clearance and no height band. Links are measured in plan only.
void PathNodeTree::spawn_step(const NodePathGraph& graph, const PathTreeRecord* r, float d_box,
                              int32_t spawn_type, const D3DVECTOR& p, PathQuery& q) const {
    if (pruned(d_box, q)) return;
    PathNode* n = r->node;
    if (n && graph.is_set_enabled(n->node_set)) {
        if (n->spawn_type == spawn_type) {
            const float d2 = distance_sq(n->position, p);
            if (n->radius * n->radius > d2) {
                if (!q.best_node || q.best_gap >= 0.0f || d2 < q.best_distance) {
                    q.best_distance = d2;
                    q.best_gap = -1.0f;
                    q.best_node = n;
                    q.best_link = nullptr;
                }
            } else {
                test_outside(n, d2, q);
            }
        }
        for (int32_t i = 0; i < n->link_count && q.best_gap >= 0.0f; ++i) {
            PathLink* l = n->links[i];
            if (!graph.is_set_enabled(n->neighbours[i]->node_set)) continue;
            const bool fa = l->from->spawn_type == spawn_type, fb = l->to->spawn_type == spawn_type;
            if (!fa && !fb) continue;
            // Picks an end that has the wanted type, even if the other end is nearer to p. The
            // recorded distance is still the one to the link, not to the picked node.
            test_link(l, p, q, [&](PathLink* k) {
                return fa && fb ? nearer_end(k, p) : fa ? k->from : k->to;
            });
        }
    }
    visit_children(r, p,
                   [&](const PathTreeRecord* c, float d) { spawn_step(graph, c, d, spawn_type, p, q); });
}

// Appends to `out` without clearing it. It doesn't build the tree, so before the first query it
// finds nothing. The leaf's box may be larger than the node's own bounds, since the build widened
// it, so nodes slightly outside `box` can be included; boxes that only touch count as overlapping.
void PathNodeTree::collect_in_box(const NodePathGraph& graph, const BoundBox& box,
                                  std::vector<PathNode*>& out) const {
    for (int32_t s = 1; s <= records.highest_slot; ++s) {
        const PathTreeRecord* r = static_cast<const PathTreeRecord*>(records.get_record(s));
        if (!r->node || !graph.is_set_enabled(r->node->node_set)) continue;
        if (r->box.min.x <= box.max.x && r->box.max.x >= box.min.x && r->box.min.y <= box.max.y &&
            r->box.max.y >= box.min.y && r->box.min.z <= box.max.z && r->box.max.z >= box.min.z)
            out.push_back(r->node);
    }
}

// ----- the graph's queries -----

void NodePathGraph::build_tree() {
    // An empty graph gets no tree, which is why the queries check is_built again after this call.
    if (node_count() == 0 || (node_tree && node_tree->is_built())) return;
    if (!node_tree) node_tree = new PathNodeTree();
    const int32_t n = node_count();
    // The build reorders its input, so it works on a scratch array and the graph's node list,
    // whose positions are the ids, stays as it is.
    PathNode** nodes = static_cast<PathNode**>(mem_alloc(sizeof(PathNode*) * size_t(n)));
    for (int32_t i = 0; i < n; ++i)
        nodes[i] = get_node(i + 1);
    node_tree->build(nodes, n);
    mem_del(nodes);
}

void NodePathGraph::clear_tree() {
    if (node_tree) node_tree->clear();
}

int32_t NodePathGraph::find_nearest_node(const D3DVECTOR& p, float clearance, PathLink** link_out) {
    if (link_out) *link_out = nullptr;
    build_tree();
    if (!node_tree || !node_tree->is_built()) return 0;
    // Both seeds stand for 1000 units, one squared and one plain, so until a first candidate is
    // found, boxes farther away than that are skipped. A candidate in a box that is searched is
    // accepted whatever its own distance.
    PathQuery q = {1000000.0f, 1000.0f, nullptr, nullptr};
    node_tree->find_nearest(*this, node_tree->root(), p, clearance, q);
    if (link_out) *link_out = q.best_link;
    return q.best_node ? q.best_node->id : 0;
}

int32_t NodePathGraph::find_nearest_node_within(const D3DVECTOR& p, float best_distance, float clearance) {
    build_tree();
    if (!node_tree || !node_tree->is_built()) return 0;
    PathQuery q = {best_distance, 1000000000.0f, nullptr, nullptr};
    node_tree->find_nearest(*this, node_tree->root(), p, clearance, q);
    return q.best_node ? q.best_node->id : 0;
}

void NodePathGraph::find_nearest_spawn_node(int32_t spawn_type, const D3DVECTOR& p, float best_distance,
                                            float best_gap, PathNode** node_out, PathLink** link_out) {
    if (node_out) *node_out = nullptr;
    if (link_out) *link_out = nullptr;
    build_tree();
    if (!node_tree || !node_tree->is_built()) return;
    PathQuery q = {best_distance, best_gap, nullptr, nullptr};
    node_tree->find_nearest_spawn(*this, node_tree->root(), spawn_type, p, q);
    if (node_out) *node_out = q.best_node;
    if (link_out) *link_out = q.best_link;
}
