#pragma once
// The independent restaurant panel, global `building_resturant_independent_panel`. Only its per-tick update
// stands here.
#include "core/CallLog.h"

class BuilIpIn : public StandIn {
public:
    BuilIpIn() : StandIn("BuilIpIn") {}
    void update() { call_log.add("BuilIpIn::update()"); }
};

extern BuilIpIn building_resturant_independent_panel;
