#pragma once
// The interior path finder, global `path_finder`. Its load and release, and the searches the
// units' walks make (src/interior/PathFinderStandIn.cpp: a straight route until the grid
// search lands).
#include "core/CallLog.h"

#include <cstdint>
#include <vector>

class PathFinder : public StandIn {
public:
    PathFinder() : StandIn("PathFinder") {}

    // The walker's footprint and the two switches of the following searches.
    void set_unit_params(int32_t width, int32_t height, int32_t walk_mode, int32_t randomize);
    // A route on the floor from the cell to the target cell; true when it reaches the target.
    bool find_path(int32_t floor, int32_t from_x, int32_t from_y, int32_t to_x, int32_t to_y, int32_t area_x1,
                   int32_t area_y1, int32_t area_x2, int32_t area_y2, int32_t free_own_cells,
                   int32_t open_area, int32_t node_limit, int32_t reach);
    // The last search's route as its turning points, the goal end first and the start last,
    // each point two 16-bit cells (x low, y high); point_count is the points less one. False,
    // with a count and length of 0, when there is no route (or the walker is already there).
    bool get_path(int32_t& point_count, int32_t& length, std::vector<int32_t>& points, int16_t& capacity);
    // The steps of the last route, and the estimate left to the target (0 when reached).
    int32_t get_cost(int32_t& estimate) const;

    int32_t width = 2, height = 2, walk_mode = 0, randomize = 0;
    // The last search: its ends, and whether it made one.
    int32_t from_x = 0, from_y = 0, to_x = 0, to_y = 0;
    uint8_t searched = 0;
};

extern PathFinder path_finder;
