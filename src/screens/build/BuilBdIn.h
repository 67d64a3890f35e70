#pragma once
// The building detail panel, global `building_resturant_building_detail_panel`. Only its per-tick update
// stands here.
#include "core/CallLog.h"

class BuilBdIn : public StandIn {
public:
    BuilBdIn() : StandIn("BuilBdIn") {}
    void update() { call_log.add("BuilBdIn::update()"); }
};

extern BuilBdIn building_resturant_building_detail_panel;
