#pragma once
// The restaurant panel, global `restaurant_panel`. Only its per-tick update stands here.
#include "core/CallLog.h"

class RestPane {
public:
    void update() { call_log.add("RestPane::update()"); }
};

extern RestPane restaurant_panel;
