#pragma once
// The road-tile table, global `road_res`. Only its load and release stand here.
#include "core/CallLog.h"

class RoadRes : public StandIn {
public:
    RoadRes() : StandIn("RoadRes") {}
};

extern RoadRes road_res;
