#pragma once
// The exterior upgrade panel, global `upgrade_exterior_panel`. Only its per-tick update stands here.
#include "core/CallLog.h"

class UgExtIn : public StandIn {
public:
    UgExtIn() : StandIn("UgExtIn") {}
    void update() { call_log.add("UgExtIn::update()"); }
};

extern UgExtIn upgrade_exterior_panel;
