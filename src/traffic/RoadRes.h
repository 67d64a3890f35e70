#pragma once
// The road-tile path table: for each kind of road tile (a RoadTileKey), the chains of plane
// segments that cross it, in two lists: the carriageway's lanes (`paths`) and the walkways
// along the tile edges (`paths2`). It is built in code at resource load and sorted by key;
// nothing in the game reads it yet, so the look-ups below are there for the callers to come.
#include <cstdint>

class PathSegment;

// A tile's square in the road icon image (1024 pixels wide): first and last column and row,
// inclusive, and the quarter turns that show the tile.
struct RoadTileIcon {
    uint16_t x0, x1, y0, y1;
    uint8_t turns;
};

struct RoadTilePath {
    int32_t code = 0;
    PathSegment** segments = nullptr;
    int8_t segment_count = 0;

    // Takes a null-terminated list of segments and numbers them from 1.
    RoadTilePath(int32_t code, PathSegment* const* list);
    ~RoadTilePath();
    RoadTilePath(const RoadTilePath&) = delete;
    RoadTilePath& operator=(const RoadTilePath&) = delete;
};

class RoadRes {
public:
    static constexpr int32_t GROW_STEP = 32;

    RoadTilePath** paths = nullptr;
    int32_t count = 0;
    int32_t capacity = 0;
    RoadTilePath** paths2 = nullptr;
    int32_t count2 = 0;
    int32_t capacity2 = 0;

    RoadRes() = default;
    RoadRes(const RoadRes&) = delete;
    RoadRes& operator=(const RoadRes&) = delete;
    ~RoadRes() { free(); }

    // Builds both lists afresh and sorts them.
    void init() {
        free();
        build();
        sort();
    }
    void deinit() { free(); }
    // Runs the six builders: lanes of one-, two- and four-cell tiles, then their walkways.
    void build();
    void sort();

    // The entry of a key the table holds (binary search); get_* are only for held keys, find_*
    // answer null for any other.
    RoadTilePath* get_lane_path(int32_t key) const { return find_lane_path(key); }
    RoadTilePath* get_walk_path(int32_t key) const { return find_walk_path(key); }
    RoadTilePath* find_lane_path(int32_t key) const { return find(paths, count, key); }
    RoadTilePath* find_walk_path(int32_t key) const { return find(paths2, count2, key); }
    // Entry i, 1-based.
    RoadTilePath* lane_path_at(int32_t i) const { return i >= 1 && i <= count ? paths[i - 1] : nullptr; }
    RoadTilePath* walk_path_at(int32_t i) const { return i >= 1 && i <= count2 ? paths2[i - 1] : nullptr; }
    // The lane key before or after `key`, wrapping at the ends; an absent key gives the last
    // (prev) or the first (next) key. 0 with an empty table.
    int32_t prev_lane_key(int32_t key) const;
    int32_t next_lane_key(int32_t key) const;

    // 1, 2 or 4 cells on a side.
    static int32_t tile_cells(int32_t key) { return key & 0x10 ? 1 : key & 0x20 ? 2 : 4; }
    // The key's square in the road icon image; false for a key the table does not hold.
    static bool tile_icon(int32_t key, RoadTileIcon* out);

    // Each appends a null-terminated list of tile paths, in order, to its list.
    void add_paths(RoadTilePath* const* list) { append(paths, count, capacity, list); }
    void add_paths2(RoadTilePath* const* list) { append(paths2, count2, capacity2, list); }
    // Frees both lists with their tile paths and segments.
    void free();

private:
    static RoadTilePath* find(RoadTilePath* const* list, int32_t n, int32_t key);
    int32_t lane_index(int32_t key) const; // 1-based, 0 absent
    void build_lanes_1();
    void build_lanes_2();
    void build_lanes_4();
    void build_walks_1();
    void build_walks_2();
    void build_walks_4();
    static void append(RoadTilePath**& array, int32_t& n, int32_t& cap, RoadTilePath* const* list);
};

// Signed order of two list entries (each a pointer to a RoadTilePath pointer) by tile code.
int compare_road_tile_paths(const void* a, const void* b);

extern RoadRes road_res;
