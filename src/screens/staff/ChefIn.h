#pragma once
// The chef panel, global `chef_panel`. Only its per-tick update stands here.
#include "core/CallLog.h"

class ChefIn {
public:
    void update() { call_log.add("ChefIn::update()"); }
};

extern ChefIn chef_panel;
