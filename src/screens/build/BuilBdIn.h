#pragma once
// The building detail panel, global `building_resturant_building_detail_panel`. Only its per-tick update
// stands here.
#include "core/CallLog.h"

class BuilBdIn : public StandIn {
public:
    BuilBdIn() : StandIn("BuilBdIn") {}
    uint8_t visible = 0;
    uint32_t close_time = 0;   // frame time of its last close by the city view
    int16_t selected_site = 0; // the vacant site the building panels act on, 0 none
    void update() { call_log.add("BuilBdIn::update()"); }
};

extern BuilBdIn building_resturant_building_detail_panel;
