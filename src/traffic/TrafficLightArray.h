#pragma once
// The traffic lights of the city, global `traffic_light_array`. Only its reset and emptying stand here.
#include "core/CallLog.h"

class TrafficLightArray : public StandIn {
public:
    TrafficLightArray() : StandIn("TrafficLightArray") {}
};

extern TrafficLightArray traffic_light_array;
