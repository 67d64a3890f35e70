// The searches of the interior path finder as the least the units' walks need: every search
// is recorded and reaches its target in a straight line.
#include "interior/PathFinder.h"

#include <algorithm>
#include <cstdlib>

void PathFinder::set_unit_params(int32_t w, int32_t h, int32_t mode, int32_t random) {
    width = w, height = h, walk_mode = mode, randomize = random;
}

// The area, the switches, the node limit and the reach are ignored, and so is the floor itself:
// the target counts as reached even through walls.
bool PathFinder::find_path(int32_t floor, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t, int32_t,
                           int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {
    call_log.add("PathFinder::find_path(%d, %d, %d, %d, %d)", floor, x1, y1, x2, y2);
    from_x = x1, from_y = y1, to_x = x2, to_y = y2;
    searched = 1;
    return true;
}

bool PathFinder::get_path(int32_t& point_count, int32_t& length, std::vector<int32_t>& points,
                          int16_t& capacity) {
    point_count = length = 0;
    if (!searched || (from_x == to_x && from_y == to_y)) return false;
    // A search hands out its route once; a second call gives false until find_path runs again.
    searched = 0;
    const auto point = [](int32_t x, int32_t y) {
        return int32_t(uint16_t(x) | (uint32_t(uint16_t(y)) << 16));
    };
    if (capacity < 2 || points.size() < 2) {
        capacity = std::max<int16_t>(capacity, 2);
        points.resize(size_t(capacity));
    }
    points[0] = point(to_x, to_y);
    points[1] = point(from_x, from_y);
    point_count = 1;
    // The route has just two points, the target first. From (2,3) to (7,5) the greater distance is
    // 5, so the length is 6, the steps plus one.
    length = std::max(std::abs(to_x - from_x), std::abs(to_y - from_y)) + 1;
    return true;
}

// This reads the stored end points and not the searched mark, so the cost stays available after
// get_path has used the search up.
int32_t PathFinder::get_cost(int32_t& estimate) const {
    estimate = 0;
    return std::max(std::abs(to_x - from_x), std::abs(to_y - from_y));
}
