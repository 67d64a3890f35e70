#pragma once
// The walkers of every city, global `walker_array`. Only the sending of a leaving customer back
// to the street stands here.
#include "core/CallLog.h"

#include <cstdint>

class WalkerArray {
public:
    // A walker for the visitor leaving the occupier's restaurant, from a world point.
    void spawn_from_restaurant(int32_t visitor, int32_t occupier, int32_t road_piece, const float point[3],
                               float heading, int32_t walk_out) {
        call_log.add("WalkerArray::spawn_from_restaurant(%d, %d, %d, %.1f/%.1f/%.1f, %.3f, %d)", visitor,
                     occupier, road_piece, double(point[0]), double(point[1]), double(point[2]),
                     double(heading), walk_out);
    }
};

extern WalkerArray walker_array;
