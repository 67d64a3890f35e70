#pragma once
// The interior path finder, global `path_finder`: a best-first grid search (steps so far plus
// the Chebyshev distance left) for a rectangular footprint of cells on one floor. Open nodes
// sit in buckets by total cost; the cost grid maps cells to this search's nodes through a
// generation offset, so it is never cleared between searches. All storage is made once: a
// search allocates nothing. One search at a time, on the game thread.
#include <cstdint>
#include <vector>

class Floor;

class PathFinder {
public:
    // A search node; nested, since the road network has path nodes of its own.
    struct PathNode {
        int32_t total = 0;    // steps + estimate; the bucket it was filed in
        int32_t estimate = 0; // Chebyshev distance to the target
        int16_t steps = 0;    // from the start, straight and diagonal steps alike
        int16_t x = 0, y = 0; // top-left cell of the footprint
        uint8_t closed = 0;
        uint8_t child_count = 0;
        PathNode* parent = nullptr;
        PathNode* child_nodes[8] = {};
        PathNode* next = nullptr; // in a bucket or in the closed list
    };

    static constexpr int32_t GRID_WIDTH = 256, GRID_HEIGHT = 200;
    static constexpr int32_t POOL_SIZE = 15000;
    static constexpr int32_t SAVE_SIZE = 900;
    static constexpr int32_t DEFAULT_NODE_LIMIT = 8000;
    static constexpr int32_t BUCKET_COUNT = 457; // totals 0 .. 455 one each, the rest in the last
    static constexpr int32_t GENERATION_LIMIT = 2147468392;
    // Input is pumped after this many expansions, then every POLL_EVERY more.
    static constexpr int32_t FIRST_POLL = 400, POLL_EVERY = 500;

    PathFinder();
    PathFinder(const PathFinder&) = delete;
    PathFinder& operator=(const PathFinder&) = delete;

    // With the game's load and release: the save buffer of the opened area, and a clean grid.
    void init();
    void deinit();

    // The walker's footprint and the two switches of the following searches: walk mode 0
    // keeps out of kitchens (room kind 1) and kind-4 rooms; `randomize` sometimes takes the
    // second or third best of equal candidates.
    void set_unit_params(int32_t width, int32_t height, int32_t walk_mode, int32_t randomize);
    // A route on floor `floor_recno` from the cell to the target cell; true when a node met
    // the target within `reach`. The walker's own cells count as free while it searches
    // (`free_own_cells`), and the area (inclusive, at most 900 cells) as open (`open_area`).
    // A node limit of 0 or less means 8000. A floor larger than the grid, or a search that
    // exhausts the node pool, finds nothing.
    bool find_path(int32_t floor_recno, int32_t from_x, int32_t from_y, int32_t to_x, int32_t to_y,
                   int32_t area_x1, int32_t area_y1, int32_t area_x2, int32_t area_y2, int32_t free_own_cells,
                   int32_t open_area, int32_t node_limit, int32_t reach);
    // The last search's route reduced to its turning points, the goal end first and the start
    // last, each point two 16-bit cells (x low, y high); a failed search routes to the node
    // closest to the target. point_count is the points less one and length the steps plus
    // one; the buffer grows (and `capacity` with it) when too small. False, with a count and
    // length of 0, when there is no route or the walker is already there. Once per search:
    // it relinks the route's nodes.
    bool get_path(int32_t& point_count, int32_t& length, std::vector<int32_t>& points, int16_t& capacity);
    // The steps to the goal (estimate 0), or to the closest node and its estimate.
    int32_t get_cost(int32_t& estimate) const;
    // Releases (mode 1) or occupies (mode 2) a walker's cells on a floor: door frames and
    // stages keep their kind, every other cell becomes OPEN or BLOCKED_UNIT.
    static void set_footprint_cells(int32_t floor_recno, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                                    int32_t mode);

    // Search parameters and the state tests read.
    int16_t footprint_width = 2, footprint_height = 2;
    uint8_t walk_mode = 1, randomize = 1;
    int32_t generation = 0;
    int32_t node_count = 0;
    int32_t expansions = 0; // of the last search
    uint8_t pool_full = 0;  // the last search ran out of nodes
    // Called where the search hands control to the input devices; null pumps `sys`.
    void (*input_poll)() = nullptr;

private:
    bool walkable(int32_t x, int32_t y) const;
    bool footprint_enters(int32_t x, int32_t y, int32_t dx, int32_t dy) const;
    bool search(int32_t node_limit, int32_t reach);
    PathNode* node_at(int32_t x, int32_t y);
    PathNode* new_node(PathNode* parent, int32_t x, int32_t y, int32_t steps);
    void insert_open(PathNode* node);
    PathNode* take_best();
    void expand(PathNode* node);
    void add_neighbour(PathNode* node, int32_t x, int32_t y);
    void propagate(PathNode* improved);
    PathNode* closest_node() const;
    int32_t distance(int32_t x, int32_t y) const;
    void poll_input();

    std::vector<int32_t> grid;      // GRID_HEIGHT rows of GRID_WIDTH
    std::vector<PathNode> pool;     // POOL_SIZE, handed out in order
    std::vector<PathNode*> stack;   // the propagation stack, POOL_SIZE deep
    std::vector<PathNode*> buckets; // BUCKET_COUNT list heads
    std::vector<int32_t> save_buffer;
    PathNode* closed_list = nullptr;
    PathNode* goal = nullptr;
    PathNode* start_node = nullptr;
    int32_t lowest_bucket = 0, highest_bucket = 0;
    Floor* floor = nullptr;
    int32_t floor_width = 0, floor_height = 0;
    int32_t start_x = 0, start_y = 0, target_x = 0, target_y = 0;
};

extern PathFinder path_finder;
