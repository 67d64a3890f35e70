#pragma once
// The traffic-light table, global `traffic_light_res`. Only its load and release stand here.
#include "core/CallLog.h"

class TrafficLightRes : public StandIn {
public:
    TrafficLightRes() : StandIn("TrafficLightRes") {}
};

extern TrafficLightRes traffic_light_res;
