#pragma once
// The interior panel, global `interior_panel`. Only its per-tick update stands here.
#include "core/CallLog.h"

class InterIn {
public:
    void update() { call_log.add("InterIn::update()"); }
};

extern InterIn interior_panel;
