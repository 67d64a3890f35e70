#pragma once
// The independent restaurant panel, global `building_resturant_independent_panel`. Only its per-tick update
// stands here.
#include "core/CallLog.h"

class BuilIpIn : public StandIn {
public:
    BuilIpIn() : StandIn("BuilIpIn") {}
    uint8_t visible = 0;
    uint32_t close_time = 0; // frame time of its last close by the city view
    void update() { call_log.add("BuilIpIn::update()"); }
};

extern BuilIpIn building_resturant_independent_panel;
