#pragma once
// The performance panel, global `performance_panel`. Only its per-tick update stands here.
#include "core/CallLog.h"

class PerfIn {
public:
    void update() { call_log.add("PerfIn::update()"); }
};

extern PerfIn performance_panel;
