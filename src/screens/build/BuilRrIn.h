#pragma once
// The restaurant rename panel, global `building_resturant_rename_panel`. Only its per-tick update stands
// here.
#include "core/CallLog.h"

class BuilRrIn : public StandIn {
public:
    BuilRrIn() : StandIn("BuilRrIn") {}
    uint8_t visible = 0;
    uint32_t close_time = 0; // frame time of its last close by the city view
    void update() { call_log.add("BuilRrIn::update()"); }
};

extern BuilRrIn building_resturant_rename_panel;
