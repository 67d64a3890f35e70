#pragma once
// The exterior upgrade panel, global `upgrade_exterior_panel`. Only its per-tick update stands here.
#include "core/CallLog.h"

#include <cstdint>

class UgExtIn : public StandIn {
public:
    UgExtIn() : StandIn("UgExtIn") {}
    uint8_t visible = 0; // never opened until the panel lands
    void update() { call_log.add("UgExtIn::update()"); }
};

extern UgExtIn upgrade_exterior_panel;
