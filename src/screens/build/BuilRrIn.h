#pragma once
// The restaurant rename panel, global `building_resturant_rename_panel`. Only its per-tick update stands
// here.
#include "core/CallLog.h"

class BuilRrIn : public StandIn {
public:
    BuilRrIn() : StandIn("BuilRrIn") {}
    void update() { call_log.add("BuilRrIn::update()"); }
};

extern BuilRrIn building_resturant_rename_panel;
