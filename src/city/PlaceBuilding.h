#pragma once
// A city building that holds a place. Only its place and the creating of the place stand here.
#include "core/CallLog.h"

#include <cstdint>

class Place;

class PlaceBuilding {
public:
    Place* place = nullptr;

    Place* get_place() const { return place; }
    // A new empty place of w x h cells for the building.
    void create_place(int32_t w, int32_t h) { call_log.add("PlaceBuilding::create_place(%d, %d)", w, h); }
};
