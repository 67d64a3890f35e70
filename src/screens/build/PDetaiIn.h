#pragma once
// The performer detail panel, global `perf_detail_panel`. Only its per-tick update stands here.
#include "core/CallLog.h"

class PDetaiIn {
public:
    void update() { call_log.add("PDetaiIn::update()"); }
};

extern PDetaiIn perf_detail_panel;
