// The interior path finder's search, its route reduction and the walker's own cells.
#include "interior/PathFinder.h"

#include "core/Misc.h"
#include "interior/Floor.h"
#include "interior/FloorArray.h"
#include "shell/Sys.h"

#include <algorithm>
#include <cstdlib>

namespace {
// Directions run clockwise from 0, which is one cell up (y less 1); 2 is right, 4 down, 6 left,
// and the odd ones are diagonals. Turning is therefore adding to the number and masking with 7, as
// expand does, so both tables must keep this order.
constexpr int32_t DIR_DX[8] = {0, 1, 1, 1, 0, -1, -1, -1};
constexpr int32_t DIR_DY[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
constexpr int32_t LAST_BUCKET = PathFinder::BUCKET_COUNT - 1;
constexpr int32_t MODE_RELEASE = 1, MODE_OCCUPY = 2;
// Room kinds a customer never walks through: the kitchen and the kind-4 rooms.
constexpr uint8_t KITCHEN_KIND = 1, STAFF_KIND = 4;

// A diagonal step costs the same as a straight one, so this is the least number of steps between
// two cells, and exactly the number of steps along a straight run.
int32_t chebyshev(int32_t ax, int32_t ay, int32_t bx, int32_t by) {
    return std::max(std::abs(bx - ax), std::abs(by - ay));
}

// The 8-way direction from a towards b, by which axis dominates.
int32_t direction_towards(int32_t ax, int32_t ay, int32_t bx, int32_t by) {
    // The lesser axis counts only when it is more than half of the greater. From (0,0) to (10,3),
    // 2 * 3 is not above 10 and the answer is 2; to (10,6), 12 is above 10 and the answer is the
    // diagonal 3. Two equal cells give 0.
    if (bx == ax) return by > ay ? 4 : 0;
    const int32_t adx = std::abs(bx - ax), ady = std::abs(by - ay), m = std::max(adx, ady);
    const bool west = bx<ax, south = by> ay;
    if (2 * adx <= m) return south ? 4 : 0;
    if (2 * ady <= m) return west ? 6 : 2;
    if (west) return south ? 5 : 7;
    return south ? 3 : 1;
}

int32_t direction_of_step(const PathFinder::PathNode& from, const PathFinder::PathNode& to) {
    const int32_t dx = (to.x > from.x) - (to.x < from.x), dy = (to.y > from.y) - (to.y < from.y);
    for (int32_t d = 0; d < 8; ++d)
        if (DIR_DX[d] == dx && DIR_DY[d] == dy) return d;
    return 0;
}
} // namespace

PathFinder::PathFinder()
    : grid(size_t(GRID_WIDTH) * GRID_HEIGHT, 0), pool(POOL_SIZE), stack(POOL_SIZE, nullptr),
      buckets(BUCKET_COUNT, nullptr) {}

void PathFinder::init() {
    // The buffer exists only between init and deinit; find_path takes an empty one as a sign not
    // to open any area.
    save_buffer.assign(SAVE_SIZE, 0);
    std::fill(grid.begin(), grid.end(), 0);
    generation = 0;
    node_count = 0;
    goal = start_node = nullptr;
    floor = nullptr;
}

void PathFinder::deinit() {
    // Swapping with an empty vector gives the memory back, which clear() alone need not do.
    std::vector<int32_t>().swap(save_buffer);
    floor = nullptr;
    goal = start_node = nullptr;
}

void PathFinder::set_unit_params(int32_t width, int32_t height, int32_t mode, int32_t random) {
    footprint_width = int16_t(std::max(width, 1));
    footprint_height = int16_t(std::max(height, 1));
    walk_mode = uint8_t(mode);
    randomize = uint8_t(random ? 1 : 0);
}

bool PathFinder::walkable(int32_t x, int32_t y) const {
    // The caller must keep (x, y) on the floor, as nothing is checked here. Stage cells count as
    // closed, with or without a unit on them, while a door frame stays passable even when a unit
    // stands on it.
    const FloorCell& c = floor->cell(x, y);
    if (c.type != OPEN && c.type != DOOR_FRAME && c.type != UNIT_ON_FRAME) return false;
    return walk_mode != 0 || (c.room_kind != KITCHEN_KIND && c.room_kind != STAFF_KIND);
}

// The cells the footprint newly covers when its anchor moves from (x, y) by (dx, dy): the new
// row and the new column, each at the moved anchor.
bool PathFinder::footprint_enters(int32_t x, int32_t y, int32_t dx, int32_t dy) const {
    // With a 2x2 footprint at (5,5) and a step of (1,1), the moved anchor is (6,6): the row test
    // reads (6,7) and (7,7), the column test (7,6) and (7,7). The cells (7,5) and (5,7) beside the
    // diagonal are not read, so a walker may cut a corner.
    const int32_t nx = x + dx, ny = y + dy;
    if (dy != 0) {
        const int32_t row = dy < 0 ? ny : ny + footprint_height - 1;
        for (int32_t cx = nx; cx < nx + footprint_width; ++cx)
            if (!walkable(cx, row)) return false;
    }
    if (dx != 0) {
        const int32_t column = dx < 0 ? nx : nx + footprint_width - 1;
        for (int32_t cy = ny; cy < ny + footprint_height; ++cy)
            if (!walkable(column, cy)) return false;
    }
    return true;
}

bool PathFinder::find_path(int32_t floor_recno, int32_t from_x, int32_t from_y, int32_t to_x, int32_t to_y,
                           int32_t area_x1, int32_t area_y1, int32_t area_x2, int32_t area_y2,
                           int32_t free_own_cells, int32_t open_area, int32_t node_limit, int32_t reach) {
    // Whatever happens below, the previous search's nodes are no longer the answer.
    generation += node_count;
    // Adding the old count to the generation first is what retires the old grid entries. After a
    // first search of 30 nodes the grid holds 1 to 30; with the generation at 30 these come out as
    // 0 or less in node_at. Clearing the count before adding it would leave them looking alive.
    node_count = 0;
    goal = start_node = nullptr;
    expansions = 0;
    pool_full = 0;
    floor = floor_array.get_floor(floor_recno);
    // The grid's row length is fixed, so a wider or taller floor would index past its rows. The
    // cell count is checked too, since the search reads cells by coordinates alone.
    if (!floor || floor->width > GRID_WIDTH || floor->height > GRID_HEIGHT || floor->width < 1 ||
        floor->height < 1 || floor->cells.size() < size_t(floor->width) * size_t(floor->height))
        return false;
    floor_width = floor->width, floor_height = floor->height;
    const auto in_grid = [this](int32_t x, int32_t y) {
        return x >= 0 && y >= 0 && x < floor_width && y < floor_height;
    };
    // The start footprint and the target must lie on the floor.
    if (!in_grid(from_x, from_y) || !in_grid(from_x + footprint_width - 1, from_y + footprint_height - 1) ||
        !in_grid(to_x, to_y))
        return false;
    start_x = from_x, start_y = from_y, target_x = to_x, target_y = to_y;

    const int32_t own_x2 = from_x + footprint_width - 1, own_y2 = from_y + footprint_height - 1;
    // This changes the real floor, so the occupy call after the search must always follow it. The
    // earlier types are not remembered: apart from frames and stages, the walker's cells end as
    // BLOCKED_UNIT whatever they were before.
    if (free_own_cells) set_footprint_cells(floor_recno, from_x, from_y, own_x2, own_y2, MODE_RELEASE);
    // The walker's cells are left out of the opened area. They would otherwise be saved in their
    // released state and written back over the occupied marks.
    const auto own = [&](int32_t x, int32_t y) {
        return x >= from_x && x <= own_x2 && y >= from_y && y <= own_y2;
    };
    // The target area is opened for the search and put back after it; an area larger than the
    // buffer is not opened at all.
    const bool opening = open_area && !save_buffer.empty() && area_x2 >= area_x1 && area_y2 >= area_y1 &&
                         int64_t(area_x2 - area_x1 + 1) * int64_t(area_y2 - area_y1 + 1) <= SAVE_SIZE;
    if (opening) {
        // The index advances over skipped cells as well, so a cell has the same buffer slot here
        // and in the loop that restores it. Both loops must keep the same order and the same test.
        int32_t i = 0;
        for (int32_t y = area_y1; y <= area_y2; ++y)
            for (int32_t x = area_x1; x <= area_x2; ++x, ++i)
                if (in_grid(x, y) && !own(x, y)) {
                    save_buffer[size_t(i)] = floor->cell(x, y).type;
                    floor->cell(x, y).type = OPEN;
                }
    }

    // The result is held rather than returned, because the floor has to be put back whether or not
    // a route was found.
    const bool found = search(node_limit <= 0 ? DEFAULT_NODE_LIMIT : node_limit, reach);

    if (free_own_cells) set_footprint_cells(floor_recno, from_x, from_y, own_x2, own_y2, MODE_OCCUPY);
    if (opening) {
        int32_t i = 0;
        for (int32_t y = area_y1; y <= area_y2; ++y)
            for (int32_t x = area_x1; x <= area_x2; ++x, ++i)
                if (in_grid(x, y) && !own(x, y)) floor->cell(x, y).type = uint8_t(save_buffer[size_t(i)]);
    }
    return found;
}

int32_t PathFinder::distance(int32_t x, int32_t y) const {
    return chebyshev(x, y, target_x, target_y);
}

PathFinder::PathNode* PathFinder::node_at(int32_t x, int32_t y) {
    // Entries are the generation plus a node number counted from 1. With a generation of 30, an
    // entry of 33 means node 3, which is pool[2]; anything outside 1 to node_count belongs to an
    // earlier search or to no node.
    const int32_t entry = grid[size_t(y) * GRID_WIDTH + size_t(x)] - generation;
    return entry > 0 && entry <= node_count ? &pool[size_t(entry - 1)] : nullptr;
}

// Null means the pool is used up, and pool_full then makes search give up. The start node cannot
// fail this way, since find_path has just set the count to 0.
PathFinder::PathNode* PathFinder::new_node(PathNode* parent, int32_t x, int32_t y, int32_t steps) {
    if (node_count >= POOL_SIZE) {
        pool_full = 1;
        return nullptr;
    }
    PathNode& n = pool[size_t(node_count++)];
    n.parent = parent;
    n.steps = int16_t(steps);
    n.estimate = distance(x, y);
    n.total = steps + n.estimate;
    n.x = int16_t(x), n.y = int16_t(y);
    n.closed = 0;
    // Pool slots are reused from search to search, so the child count must be reset here; the old
    // child pointers beyond it are never read.
    n.child_count = 0;
    n.next = nullptr;
    grid[size_t(y) * GRID_WIDTH + size_t(x)] = generation + node_count;
    insert_open(&n);
    return &n;
}

void PathFinder::insert_open(PathNode* node) {
    // Totals from 0 to 455 go to the head of their own bucket, so the newest of equal nodes is
    // taken first. A total of 456 or more goes to the shared last bucket.
    if (node->total < LAST_BUCKET) {
        const int32_t b = std::max(node->total, 0);
        node->next = buckets[size_t(b)];
        buckets[size_t(b)] = node;
        lowest_bucket = std::min(lowest_bucket, b);
        highest_bucket = std::max(highest_bucket, b);
        return;
    }
    // The overflow bucket is kept sorted by total.
    PathNode** link = &buckets[LAST_BUCKET];
    // The strict comparison puts a new node ahead of its equals, which keeps the newest-first
    // order here too.
    while (*link && (*link)->total < node->total)
        link = &(*link)->next;
    node->next = *link;
    *link = node;
    highest_bucket = LAST_BUCKET;
    lowest_bucket = std::min(lowest_bucket, LAST_BUCKET);
}

PathFinder::PathNode* PathFinder::take_best() {
    // Empty buckets are skipped upwards from the lowest that may hold a node. Running past the
    // highest means that no open node is left.
    int32_t b = lowest_bucket;
    while (b <= highest_bucket && !buckets[size_t(b)])
        ++b;
    if (b > highest_bucket) {
        lowest_bucket = highest_bucket;
        return nullptr;
    }
    PathNode** link = &buckets[size_t(b)];
    if (randomize) {
        PathNode* first = *link;
        if (first->next && misc.random(200) == 0)
            link = &first->next;
        else if (first->next && first->next->next && misc.random(300) == 0)
            link = &first->next->next;
    }
    PathNode* node = *link;
    *link = node->next;
    // An emptied bucket moves the lower bound up by one, possibly past highest_bucket; insert_open
    // brings it down again when a cheaper node arrives.
    lowest_bucket = buckets[size_t(b)] ? b : b + 1;
    // The closed list uses the same link as the buckets, so the node has to be out of its bucket
    // before this.
    node->closed = 1;
    node->next = closed_list;
    closed_list = node;
    return node;
}

void PathFinder::poll_input() {
    if (input_poll)
        input_poll();
    else
        sys.poll_input();
}

bool PathFinder::search(int32_t node_limit, int32_t reach) {
    // From below the limit a full pool of 15000 brings entries to at most 2147483391, which still
    // fits in 32 bits. Restarting at 0 needs the grid wiped, or old entries would match new nodes.
    if (generation >= GENERATION_LIMIT) {
        std::fill(grid.begin(), grid.end(), 0);
        generation = 0;
    }
    lowest_bucket = highest_bucket = 0;
    std::fill(buckets.begin(), buckets.end(), nullptr);
    closed_list = nullptr;
    start_node = new_node(nullptr, start_x, start_y, 0);
    // Only the start is filed so far, so the highest bucket is its own, and the scan can begin
    // there instead of at 0.
    lowest_bucket = highest_bucket;
    // Starting within reach succeeds without expanding anything. The goal then has no parent,
    // which get_path reports as no route to walk.
    if (distance(start_x, start_y) <= reach) {
        goal = start_node;
        return true;
    }
    if (!walkable(target_x, target_y) && start_x == target_x && start_y == target_y) return false;
    for (int32_t i = 0; i < node_limit; ++i) {
        PathNode* node = take_best();
        if (!node) return false;
        // The target test is made when a node is taken, not when it is created, so cheaper open
        // nodes are looked at first.
        if (node->estimate <= reach) {
            goal = node;
            return true;
        }
        expand(node);
        if (pool_full) return false;
        ++expansions;
        // With the present constants the input is pumped after 400, 900, 1400 and so on
        // expansions, which keeps a long search from starving the devices.
        if (expansions >= FIRST_POLL && (expansions - FIRST_POLL) % POLL_EVERY == 0) poll_input();
    }
    return false;
}

void PathFinder::expand(PathNode* node) {
    const bool first = node->parent == nullptr;
    const int32_t d = first ? direction_towards(node->x, node->y, target_x, target_y)
                            : direction_of_step(*node->parent, *node);
    // Preferred direction last: among equal totals the newest node is taken first.
    static constexpr int32_t ORDER[8] = {0, 1, -1, 2, -2, 3, -3, 4};
    // The start tries all eight directions; later nodes only those within two turns of their last
    // step, so a route never doubles back sharply. Moving in direction 2, the order is 0, 4, 1, 3
    // and then 2.
    for (int32_t k = first ? 7 : 4; k >= 0; --k) {
        const int32_t dir = (d + ORDER[k] + 8) & 7;
        const int32_t dx = DIR_DX[dir], dy = DIR_DY[dir];
        const int32_t x = node->x, y = node->y;
        // The right and lower edges count the whole footprint: on a floor 10 wide, a footprint of
        // 2 at x = 8 already covers the last column and may not move right.
        if ((dy < 0 && y < 1) || (dx < 0 && x < 1) || (dx > 0 && x + footprint_width >= floor_width) ||
            (dy > 0 && y + footprint_height >= floor_height))
            continue;
        if (!node_at(x + dx, y + dy) && !footprint_enters(x, y, dx, dy)) continue;
        add_neighbour(node, x + dx, y + dy);
        if (pool_full) return;
    }
}

void PathFinder::add_neighbour(PathNode* node, int32_t x, int32_t y) {
    if (node->parent && node->parent->x == x && node->parent->y == y) return;
    const int32_t steps = node->steps + 1;
    PathNode* m = node_at(x, y);
    if (!m) {
        m = new_node(node, x, y, steps);
        if (m && node->child_count < 8) node->child_nodes[node->child_count++] = m;
        return;
    }
    // A cell already reached is recorded as a child as well, even when its own parent is another
    // node, so that a later improvement of this node can pass through it.
    if (node->child_count < 8) node->child_nodes[node->child_count++] = m;
    if (steps >= m->steps) return;
    m->parent = node;
    m->steps = int16_t(steps);
    m->total = steps + m->estimate;
    // Only expanded nodes have children, so for a node still open the new parent and steps are all
    // there is to change.
    if (m->closed) propagate(m);
}

// A shorter way to an expanded node shortens the ways through its children, and theirs.
void PathFinder::propagate(PathNode* improved) {
    // An explicit stack replaces recursion. A child is pushed only when its steps strictly fall,
    // so links that form a loop still come to an end: if p drops from 9 to 7, a child at 10
    // becomes 8, while one at 8 is left alone.
    int32_t top = 0;
    stack[size_t(top++)] = improved;
    while (top > 0) {
        PathNode* p = stack[size_t(--top)];
        for (int32_t i = 0; i < p->child_count; ++i) {
            PathNode* c = p->child_nodes[i];
            if (c->steps <= p->steps + 1) continue;
            c->parent = p;
            c->steps = int16_t(p->steps + 1);
            c->total = c->steps + c->estimate;
            if (top < POOL_SIZE) stack[size_t(top++)] = c;
        }
    }
}

// Open and closed nodes together are all the nodes of the search. The least distance left wins,
// then the fewest steps. A null start_node marks a search refused early, whose buckets may still
// hold older nodes.
PathFinder::PathNode* PathFinder::closest_node() const {
    PathNode* best = start_node;
    if (!best) return nullptr;
    const auto consider = [&](PathNode* n) {
        if (n->estimate < best->estimate || (n->estimate == best->estimate && n->steps < best->steps))
            best = n;
    };
    for (int32_t b = lowest_bucket; b <= highest_bucket && b < BUCKET_COUNT; ++b)
        for (PathNode* n = buckets[size_t(b)]; n; n = n->next)
            consider(n);
    for (PathNode* n = closed_list; n; n = n->next)
        consider(n);
    return best;
}

bool PathFinder::get_path(int32_t& point_count, int32_t& length, std::vector<int32_t>& points,
                          int16_t& capacity) {
    point_count = length = 0;
    PathNode* end = goal ? goal : closest_node();
    if (!end || !end->parent) return false;
    // From here get_cost takes this end as the goal and gives an estimate of 0. To learn how far
    // short a failed search fell, ask for the cost before the path.
    goal = end;
    // Keep the turning points only, each linked straight to the one before it.
    int32_t kept = 1;
    PathNode* last_kept = end;
    int32_t step_dir = direction_of_step(*end->parent, *end);
    for (PathNode* n = end->parent; n; n = n->parent) {
        if (!n->parent) {
            last_kept->parent = n;
            ++kept;
            break;
        }
        // Only n's own parent link is read, and links are rewritten only on nodes already passed,
        // so relinking during the walk does not disturb it. The route (0,0), (1,0), (2,0), (3,1)
        // keeps (3,1), (2,0) and (0,0).
        const int32_t d = direction_of_step(*n->parent, *n);
        if (d != step_dir) {
            last_kept->parent = n;
            last_kept = n;
            ++kept;
            step_dir = d;
        }
    }
    if (kept > capacity || points.size() < size_t(kept)) {
        capacity = int16_t(std::min<int32_t>(std::max<int32_t>(kept, capacity), INT16_MAX));
        points.resize(size_t(std::max<int32_t>(kept, capacity)));
    }
    int32_t i = 0, sum = 0;
    for (PathNode* n = end; n; n = n->parent) {
        // The cell (3,1) packs to 65539. The casts to unsigned stop a negative x from spilling
        // into the y half.
        points[size_t(i++)] = int32_t(uint16_t(n->x) | (uint32_t(uint16_t(n->y)) << 16));
        // A link now spans a whole straight run, so its Chebyshev length restores the steps
        // dropped between turns: 1 + 2 for the route above, giving a length of 4 and a point_count
        // of 2.
        if (n->parent) sum += chebyshev(n->x, n->y, n->parent->x, n->parent->y);
    }
    point_count = i - 1;
    length = sum + 1;
    return true;
}

int32_t PathFinder::get_cost(int32_t& estimate) const {
    if (goal) {
        estimate = 0;
        return goal->steps;
    }
    const PathNode* n = closest_node();
    estimate = n ? n->estimate : 0;
    return n ? n->steps : 0;
}

void PathFinder::set_footprint_cells(int32_t floor_recno, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                                     int32_t mode) {
    Floor* f = floor_array.get_floor(floor_recno);
    if (!f) return;
    x1 = std::max(x1, 0), y1 = std::max(y1, 0);
    x2 = std::min<int32_t>(x2, f->width - 1), y2 = std::min<int32_t>(y2, f->height - 1);
    // Any mode other than MODE_OCCUPY releases. The coordinates are clipped to the floor first, so
    // a footprint hanging over an edge changes only the part that lies on it.
    const bool occupy = mode == MODE_OCCUPY;
    for (int32_t y = y1; y <= y2; ++y)
        for (int32_t x = x1; x <= x2; ++x) {
            const uint8_t t = f->cell(x, y).type;
            uint8_t to = t;
            switch (t) {
            case DOOR_FRAME:
                if (occupy) to = UNIT_ON_FRAME;
                break;
            case UNIT_ON_FRAME:
                if (!occupy) to = DOOR_FRAME;
                break;
            case STAGE:
                if (occupy) to = UNIT_ON_STAGE;
                break;
            case UNIT_ON_STAGE:
                if (!occupy) to = STAGE;
                break;
            default:
                // Nothing else is preserved: a release turns even a wall into OPEN, so callers
                // must pass only cells a walker really holds.
                to = occupy ? uint8_t(BLOCKED_UNIT) : uint8_t(OPEN);
                break;
            }
            if (to != t) f->set_cell_type(x, y, x, y, to);
        }
}
