#pragma once
// The franchise panel, global `building_resturant_franchise_panel`. Only its per-tick update stands here.
#include "core/CallLog.h"

class BuilFcIn : public StandIn {
public:
    BuilFcIn() : StandIn("BuilFcIn") {}
    void update() { call_log.add("BuilFcIn::update()"); }
};

extern BuilFcIn building_resturant_franchise_panel;
