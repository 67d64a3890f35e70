#pragma once
// The city's walker groups, global `walker_array`, numbered from 1. Only the look-up by id and
// the sending of a leaving customer back to the street stand here.
#include "core/CallLog.h"
#include "core/IdTable.h"

#include <cstdint>

class Walker;

class WalkerArray : public IdTable<Walker>, public StandIn {
public:
    WalkerArray() : StandIn("WalkerArray") {}
    // One tick of every walker group.
    void process() { call_log.add("WalkerArray::process()"); }
    // A walker for the visitor leaving the occupier's restaurant, from a world point.
    void spawn_from_restaurant(int32_t visitor, int32_t occupier, int32_t road_piece, const float point[3],
                               float heading, int32_t walk_out) {
        call_log.add("WalkerArray::spawn_from_restaurant(%d, %d, %d, %.1f/%.1f/%.1f, %.3f, %d)", visitor,
                     occupier, road_piece, double(point[0]), double(point[1]), double(point[2]),
                     double(heading), walk_out);
    }
};

extern WalkerArray walker_array;
