#pragma once
// The chef assignment panel, global `chef_assignment_panel`. Only its per-tick update stands here.
#include "core/CallLog.h"

class ChefAss {
public:
    void update() { call_log.add("ChefAss::update()"); }
};

extern ChefAss chef_assignment_panel;
