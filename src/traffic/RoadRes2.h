#pragma once
// The second road table, global `road_res_2`. Only its reset and emptying stand here.
#include "core/CallLog.h"

class RoadRes2 : public StandIn {
public:
    RoadRes2() : StandIn("RoadRes2") {}
};

extern RoadRes2 road_res_2;
