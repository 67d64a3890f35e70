#pragma once
// Every floor of the game, restaurant storeys and places alike, global `floor_array`, numbered
// from 1. Only the lookup stands here, over floors a caller puts in; the array does not own
// them.
#include "core/CallLog.h"
#include <cstdint>
#include <vector>

class Floor;

class FloorArray : public StandIn {
public:
    FloorArray() : StandIn("FloorArray") {}
    std::vector<Floor*> floors; // floor n at n - 1; null for an empty slot

    int32_t size() const { return int32_t(floors.size()); }
    // Floor n, null outside the array or for an empty slot.
    Floor* get_floor(int32_t n) const { return n >= 1 && n <= size() ? floors[size_t(n - 1)] : nullptr; }
};

extern FloorArray floor_array;
