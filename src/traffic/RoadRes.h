#pragma once
// The road-tile path table: for each kind of road tile, the chains of plane segments that
// cross it, in two lists that are sorted by tile code once every builder has appended.
#include <cstdint>

class PathSegment;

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

    // The lists are filled by the road models' builders; loading starts them empty and
    // releasing frees them.
    void init() { free(); }
    void deinit() { free(); }

    // Each appends a null-terminated list of tile paths, in order, to its list.
    void add_paths(RoadTilePath* const* list) { append(paths, count, capacity, list); }
    void add_paths2(RoadTilePath* const* list) { append(paths2, count2, capacity2, list); }
    // Frees both lists with their tile paths and segments.
    void free();

private:
    static void append(RoadTilePath**& array, int32_t& n, int32_t& cap, RoadTilePath* const* list);
};

// Signed order of two list entries (each a pointer to a RoadTilePath pointer) by tile code.
int compare_road_tile_paths(const void* a, const void* b);

extern RoadRes road_res;
