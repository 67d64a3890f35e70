// Best-first route search over the directed links of a path graph, with integer costs.
#include "core/Mem.h"
#include "core/Misc.h"
#include "traffic/NodePath.h"
#include "traffic/NodePathGraph.h"

#include <climits>

// Height is ignored, so a steep link costs only its horizontal length. The sum is made in double
// because squared map distances can exceed an int32; from roughly 46341 units upward, all
// distances give the same capped cost.
int32_t plan_distance(const D3DVECTOR& a, const D3DVECTOR& b) {
    const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
    const double t = dx * dx + dy * dy;
    // A point of a search is not always a node of the graph: a distance that is not a number
    // counts as the farthest, never as a converted NaN.
    return misc.sqrt(t < double(INT32_MAX) ? int32_t(t) : INT32_MAX);
}

// Marks the node as visited by this search and hangs it under `parent`, which must already have
// begun the same search. The costs g, h and f are left for the caller to fill in.
void PathNode::begin_search(int32_t token, PathNode* parent) {
    search.token = token;
    // Cleared directly, since the old parent's dependants belong to an earlier search. If the node
    // kept it and got the same parent again, set_search_parent would return early and the node
    // would be missing from that parent's list.
    search.parent = nullptr;
    search.next = nullptr;
    search.point = position;
    search.dependant_count = 0;
    search.closed = 0;
    if (link_count > search.dependant_capacity) {
        mem_del(search.dependants);
        search.dependants = static_cast<PathNode**>(mem_alloc(sizeof(PathNode*) * size_t(link_count)));
        search.dependant_capacity = link_count;
    }
    set_search_parent(parent);
}

// Keeps both directions of the search tree in step: the node leaves its old parent's dependants,
// with the later entries moved down, and joins the new parent's. update_subtree relies on these
// lists to reach every descendant.
void PathNode::set_search_parent(PathNode* parent) {
    if (search.parent == parent) return;
    if (PathNode* old = search.parent) {
        PathSearchState& o = old->search;
        for (int32_t i = 0; i < o.dependant_count; ++i) {
            if (o.dependants[i] != this) continue;
            for (int32_t j = i + 1; j < o.dependant_count; ++j)
                o.dependants[j - 1] = o.dependants[j];
            --o.dependant_count;
            break;
        }
    }
    if (parent) {
        PathSearchState& p = parent->search;
        if (p.dependant_count >= p.dependant_capacity) {
            // A node can gain more dependants than links through re-parenting.
            p.dependant_capacity = int16_t(p.dependant_count + 8);
            p.dependants = static_cast<PathNode**>(
                mem_resize(p.dependants, sizeof(PathNode*) * size_t(p.dependant_capacity)));
        }
        p.dependants[p.dependant_count++] = this;
    }
    search.parent = parent;
}

// Passes a changed g down to all descendants. Their h depends only on position and stays: if this
// node's g falls from 50 to 40, a child 10 away goes from 60 to 50.
void PathNode::update_subtree() {
    for (int32_t i = 0; i < search.dependant_count; ++i) {
        PathNode* c = search.dependants[i];
        c->search.g = search.g + plan_distance(search.point, c->search.point);
        c->search.f = c->search.g + c->search.h;
        c->update_subtree();
    }
}

// Stops at the first entry whose f is not smaller, so among equal costs the newest entry comes
// first and is expanded first. n must not be in a list already, because its `next` is overwritten.
void path_open_insert(PathNode*& head, PathNode* n) {
    PathNode** at = &head;
    while (*at && (*at)->search.f < n->search.f)
        at = &(*at)->search.next;
    n->search.next = *at;
    *at = n;
}

// Searches by address and not by cost, so it still finds n after its f has changed, as
// search_route needs. If n is not in the list, nothing happens.
void path_open_remove(PathNode*& head, PathNode* n) {
    for (PathNode** at = &head; *at; at = &(*at)->search.next) {
        if (*at != n) continue;
        *at = n->search.next;
        n->search.next = nullptr;
        return;
    }
}

namespace {
// The route from s to the node `end`: the end, then its ancestors that have a parent.
void take_route(NodePath& route, PathNode* s, PathNode* end) {
    route.set_ends(s, end);
    // The start has no parent, so the loop stops before it; both ends were already given to
    // set_ends. The nodes between are added from the far end back toward the start.
    for (PathNode* n = end->search.parent; n && n->search.parent; n = n->search.parent)
        route.add(n);
}
} // namespace

// Returns 1 with the route to g, or 0 with a route to the most promising node reached, emptied if
// that is only s. `limit` is the number of nodes that may be expanded. The token must be one that
// no node still carries.
int NodePathGraph::search_route(PathNode* s, PathNode* g, int32_t token, NodePath& route, float width,
                                int32_t limit) {
    s->begin_search(token, nullptr);
    s->search.g = 0;
    s->search.h = plan_distance(s->position, g->position);
    s->search.f = s->search.h;
    PathNode* open = s;
    PathNode* closed = nullptr;
    while (open && limit > 0) {
        PathNode* cur = open;
        open = cur->search.next;
        cur->search.next = nullptr;
        // The goal counts when it is taken from the open list, not when it is first seen, so a
        // cheaper way to it found meanwhile can still replace the first one.
        if (cur == g) {
            take_route(route, s, g);
            return 1;
        }
        for (int32_t i = 0; i < cur->link_count; ++i) {
            PathLink* l = cur->links[i];
            PathNode* nb = cur->neighbours[i];
            if (nb == cur->search.parent || nb->radius < width || l->width < width) continue;
            // A node's list also holds links that lead into it; this test follows only those that
            // leave `cur`, which makes links one-way.
            if (!is_set_enabled(nb->node_set) || l->from != cur || l->to != nb) continue;
            const int32_t step = plan_distance(cur->search.point, nb->position);
            if (nb->search.token != token) {
                nb->begin_search(token, cur);
                nb->search.g = cur->search.g + step;
                nb->search.h = plan_distance(nb->search.point, g->position);
                nb->search.f = nb->search.g + nb->search.h;
                path_open_insert(open, nb);
            } else {
                const int32_t g2 = cur->search.g + plan_distance(cur->search.point, nb->search.point);
                // Only a strictly cheaper way is taken. With f = 120 and h = 30, a new g of 95
                // gives 125 and is dropped, while 80 gives 110 and moves the node under `cur`.
                if (g2 + nb->search.h >= nb->search.f) continue;
                nb->set_search_parent(cur);
                nb->search.g = g2;
                nb->search.f = g2 + nb->search.h;
                // A closed node is not opened again; its gain reaches its descendants through
                // update_subtree. It must also stay out of the open list because both lists are
                // chained through the same `next`.
                if (!nb->search.closed) {
                    path_open_remove(open, nb);
                    path_open_insert(open, nb);
                }
                if (nb->search.dependant_count) nb->update_subtree();
            }
        }
        cur->search.next = closed;
        closed = cur;
        cur->search.closed = 1;
        --limit;
    }
    PathNode* best = nullptr;
    int32_t best_score = 0;
    for (PathNode* list : {closed, open}) {
        for (PathNode* n = list; n; n = n->search.next) {
            // Remaining distance weighs far more than distance travelled: g = 160, h = 40 scores
            // 50 and beats the start with g = 0, h = 60. On equal scores the first one found
            // stays, and closed nodes are looked at first.
            const int32_t score = n->search.g / 16 + n->search.h;
            if (!best || score < best_score) {
                best = n;
                best_score = score;
            }
        }
    }
    if (best && best->search.parent) {
        take_route(route, s, best);
    } else {
        route.empty();
    }
    return 0;
}

int32_t NodePathGraph::next_search_token() {
    // A counter about to pass the largest int32 starts over, after forgetting every token.
    if (search_counter <= 0 || search_counter == INT32_MAX) {
        for (int32_t i = 1; i <= node_count(); ++i)
            get_node(i)->search.token = 0;
        search_counter = 1;
    }
    return search_counter++;
}

int NodePathGraph::find_path(const D3DVECTOR& start, const D3DVECTOR& target, NodePath& route, float width,
                             int32_t limit, PathNode** last_node) {
    if (!node_list) return 0;
    PathLink* start_link = nullptr;
    PathLink* target_link = nullptr;
    const int32_t a = find_nearest_node(start, width, &start_link);
    const int32_t b = find_nearest_node(target, width, &target_link);
    if (!a || !b) {
        *last_node = nullptr;
        return 0;
    }
    PathNode* s = get_node(a);
    PathNode* g = get_node(b);
    auto dist_sq = [](const D3DVECTOR& u, const D3DVECTOR& v) {
        const float dx = u.x - v.x, dy = u.y - v.y, dz = u.z - v.z;
        return dx * dx + dy * dy + dz * dz;
    };
    // No search is needed when both points share a nearest node, or when one point already lies
    // inside the other's node; that single node is the whole route.
    PathNode* direct = nullptr;
    if (s == g)
        direct = s;
    else if (dist_sq(g->position, start) < g->radius * g->radius)
        direct = g;
    else if (dist_sq(s->position, target) < s->radius * s->radius)
        direct = s;
    if (direct) {
        route.add(direct);
        *last_node = direct;
        return 1;
    }
    const int r = search_route(s, g, next_search_token(), route, width, limit);
    const int32_t n = route.count();
    if (r == 1) {
        PathNode* prev = route.get(n - 1);
        PathNode* last = route.get(n);
        // When the target lies on a link between two nodes of the same type other than 0, the
        // route's last node may lie beyond it and is dropped. For a route A, B, C with the target
        // on the link from B to C, the route ends at B, and last_node is then B as well.
        if (target_link && target_link->from->node_type == target_link->to->node_type &&
            target_link->from->node_type != 0 && last == g &&
            (target_link->from == prev || target_link->to == last))
            route.remove(n);
        *last_node = route.get(route.count());
        return 1;
    }
    *last_node = n ? route.get(n) : nullptr;
    return 0;
}
