#pragma once
// The network of path nodes and directed links on which walkers and cars move. Ids are
// 1-based positions in the node and link lists and stay stable until `clear`; a node's links
// and neighbours are parallel arrays (neighbour i is the other end of link i).
#include "platform/math/MathTypes.h"
#include "render/BoundBox.h"

#include <cstdint>
#include <vector>

class DynArray;
class File;
class FileMem;
class FileTxt;
class NodePath;
class PathNodeTree;
class WaypointPath;
struct PathLink;
struct PathNode;

// Only nodes read from the text form carry one; nothing in the game reads it.
struct PathNodeExtra {
    char code[9];
    float heading;
    float position[3];
    uint8_t reserved[12];
};

// Per-node state of the route search; a token other than the running search's marks it unvisited.
struct PathSearchState {
    int32_t token;
    PathNode* parent;
    PathNode** dependants;
    PathNode* next; // in the open or the closed list
    D3DVECTOR point;
    int16_t dependant_count;
    int16_t dependant_capacity;
    uint8_t closed;
    int32_t g;
    int32_t f;
    int32_t h;
};

struct PathNode {
    int32_t id;
    D3DVECTOR position;
    BoundBox bounds;
    uint8_t node_type; // 0 "NORMAL"
    uint8_t node_set;  // 0-19
    int16_t link_count;
    int16_t link_capacity;
    PathLink** links;
    PathNode** neighbours;
    PathSearchState search;
    float radius;
    int32_t spawn_type; // RoadPointType
    PathNodeExtra* extra;
    int16_t owners[2]; // road piece ids, 0 unused

    // Frees the adjacency, the extra record and the search's dependants; the node stays.
    void release();
    void set_owner(int32_t slot, int16_t road_piece_id) { owners[slot] = road_piece_id; }
    PathLink* find_link_to(const PathNode* b) const;
    // Adds a link and its far end, growing both arrays by 8 entries when full.
    void attach(PathLink* link, PathNode* other);

    void begin_search(int32_t token, PathNode* parent);
    void set_search_parent(PathNode* parent);
    void update_subtree();
};

struct PathLink {
    int32_t id;
    PathNode* from;
    PathNode* to;
    float length;
    float width;
    D3DVECTOR side;      // (-d.y, d.x, 0)
    D3DVECTOR direction; // horizontal unit vector from -> to
    uint8_t code;        // lane set number (99 always open)
    int8_t signal_state; // 1 go, 0 stop, -1 caution
    uint8_t occupancy;
    int32_t intersection_id;
    uint8_t intersection_slot; // holds the intersection's phase count

    void leave() { --occupancy; }
    int16_t common_owner() const;
    // Direction and side vector from the two ends' positions; a zero horizontal span gives zeros.
    void compute_direction();
};

// The running values of a nearest-node query, seeded by the caller.
struct PathQuery {
    float best_distance;
    float best_gap;
    PathNode* best_node;
    PathLink* best_link;
};

class NodePathGraph {
public:
    static constexpr int32_t NODE_SET_COUNT = 20;

    DynArray* node_list = nullptr;
    DynArray* link_list = nullptr;
    PathNodeTree* node_tree = nullptr;
    uint8_t* node_set_flags = nullptr;
    int32_t search_counter = 0;

    NodePathGraph() = default;
    NodePathGraph(const NodePathGraph&) = delete;
    NodePathGraph& operator=(const NodePathGraph&) = delete;
    ~NodePathGraph() { deinit(); }

    void init();
    void deinit();
    void clear();

    int32_t node_count() const;
    int32_t link_count() const;
    PathNode* get_node(int32_t id) const;
    PathLink* get_link(int32_t id) const;
    int32_t create_node();
    int32_t create_link(PathNode* a, PathNode* b);
    int32_t find_link_id(int32_t a, int32_t b) const;
    int32_t get_node_position(int32_t id, float* x, float* y, float* z, int32_t* id_out) const;
    PathNode* next_spawn_node(int32_t node_id, int32_t spawn_type) const;
    void set_node_set_enabled(int32_t k, uint8_t flag);
    // A node set outside the table (only a damaged file could make one) is never enabled.
    bool is_set_enabled(int32_t set) const {
        return node_set_flags && set >= 0 && set < NODE_SET_COUNT && node_set_flags[set] != 0;
    }

    int write(File* file);
    // 1 on success; 0 on a damaged form, leaving the graph as `clear` would.
    int read(File* file);
    int read(FileMem* file);
    int read_text(FileTxt* file);
    int save_to_file(const char* file_name);

    // Nearest-node queries over the node tree, built on the first query.
    void build_tree();
    void clear_tree();
    int32_t find_nearest_node(const D3DVECTOR& p, float clearance, PathLink** link_out = nullptr);
    int32_t find_nearest_node_within(const D3DVECTOR& p, float best_distance, float clearance);
    void find_nearest_spawn_node(int32_t spawn_type, const D3DVECTOR& p, float best_distance, float best_gap,
                                 PathNode** node_out, PathLink** link_out);

    // Route search.
    int find_path(const D3DVECTOR& start, const D3DVECTOR& target, NodePath& route, float width,
                  int32_t limit, PathNode** last_node);
    int search_route(PathNode* s, PathNode* g, int32_t token, NodePath& route, float width, int32_t limit);
    // A fresh token for a search over the nodes.
    int32_t next_search_token();

    // Free steering inside the walkable area (the node discs and link corridors narrowed by the
    // mover's clearance). How far a straight move from p along the unit direction d stays
    // inside, at most max_distance (1 when that is not above 0); the last link's width goes to
    // width_out.
    float cast_corridor(D3DVECTOR p, const D3DVECTOR& d, float max_distance, float clearance, float* width_out);
    // The waypoints of a node route from the start point toward the target; goal is the node
    // the route was searched for.
    void build_waypoints(const NodePath& route, const D3DVECTOR& start, const D3DVECTOR& target,
                         const PathNode* goal, float clearance, WaypointPath& path);
    // As find_path, with straightened waypoints (from the index `first` on) in place of nodes.
    int find_waypoint_path(const D3DVECTOR& start, const D3DVECTOR& target, WaypointPath& path, float clearance,
                           int32_t limit, PathNode** last_node, int32_t first);
    // A node at least `extra` farther from the threat q than p is, on the side away from it: 2
    // with its position; else 1 with the best node found, or 0 with none.
    int find_flee_node(const D3DVECTOR& p, const D3DVECTOR& q, D3DVECTOR* result, float extra, float width,
                       int32_t limit);

private:
    // Nodes and links read from a file are taken as one block each per read, not one
    // allocation per element; `clear` frees the blocks with the elements made one by one.
    template <class T> struct Pool {
        T* first;
        int32_t count;
        bool holds(const T* p) const { return p >= first && p < first + count; }
    };
    std::vector<Pool<PathNode>> node_pools;
    std::vector<Pool<PathLink>> link_pools;

    template <class F> int read_form(F* file);
    void make_lists(int32_t grow_step, int32_t capacity);
    int32_t add_node(PathNode* n);
    int32_t add_link(PathLink* l, PathNode* a, PathNode* b);
};

int32_t plan_distance(const D3DVECTOR& a, const D3DVECTOR& b);
// A search's open list, kept in rising order of f.
void path_open_insert(PathNode*& head, PathNode* n);
void path_open_remove(PathNode*& head, PathNode* n);
