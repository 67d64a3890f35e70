/*
 * Holds the ownership chain of the tile paths: append takes over the paths a builder lists, each
 * path takes over its segments, and free deletes from the top down. The order function gives the
 * code order that the binary look-ups need.
 */
#include "traffic/RoadRes.h"

#include "core/Mem.h"
#include "traffic/PathSegment.h"

// Nine segments grow the array to 8, then 16, and the last step trims it to 9; a null or empty
// list leaves it null.
RoadTilePath::RoadTilePath(int32_t code_, PathSegment* const* list) : code(code_) {
    int32_t cap = 0;
    for (; list && list[segment_count]; ++segment_count) {
        if (segment_count >= cap) {
            cap += 8;
            segments = static_cast<PathSegment**>(mem_resize(segments, sizeof(PathSegment*) * size_t(cap)));
        }
        segments[segment_count] = list[segment_count];
        segments[segment_count]->position = int8_t(segment_count + 1);
    }
    if (segment_count > 0 && segment_count < cap)
        segments =
            static_cast<PathSegment**>(mem_resize(segments, sizeof(PathSegment*) * size_t(segment_count)));
}

RoadTilePath::~RoadTilePath() {
    for (int32_t i = 0; i < segment_count; ++i)
        delete segments[i];
    mem_del(segments);
}

void RoadRes::append(RoadTilePath**& array, int32_t& n, int32_t& cap, RoadTilePath* const* list) {
    for (; list && *list; ++list) {
        if (n + 1 > cap) {
            cap += GROW_STEP;
            array = static_cast<RoadTilePath**>(mem_resize(array, sizeof(RoadTilePath*) * size_t(cap)));
        }
        array[n++] = *list;
    }
}

void RoadRes::free() {
    for (int32_t i = 0; i < count; ++i)
        delete paths[i];
    for (int32_t i = 0; i < count2; ++i)
        delete paths2[i];
    mem_del(paths);
    mem_del(paths2);
    // With zero counts a second call deletes no path again, so deinit may run before the
    // destructor.
    count = capacity = count2 = capacity2 = 0;
}

int compare_road_tile_paths(const void* a, const void* b) {
    const int32_t x = (*static_cast<RoadTilePath* const*>(a))->code;
    const int32_t y = (*static_cast<RoadTilePath* const*>(b))->code;
    // Compared, not subtracted, since a difference of two codes could overflow.
    return x > y ? 1 : x < y ? -1 : 0;
}
