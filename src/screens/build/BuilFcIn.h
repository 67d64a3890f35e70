#pragma once
// The franchise panel, global `building_resturant_franchise_panel`. Only its per-tick update stands here.
#include "core/CallLog.h"

class BuilFcIn : public StandIn {
public:
    BuilFcIn() : StandIn("BuilFcIn") {}
    uint8_t visible = 0;
    uint32_t close_time = 0; // frame time of its last close by the city view
    void update() { call_log.add("BuilFcIn::update()"); }
};

extern BuilFcIn building_resturant_franchise_panel;
