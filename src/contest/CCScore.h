#pragma once
// The contest score board, global `cook_cont_score_broad`. Only its per-tick update stands here.
#include "core/CallLog.h"

class CCScore : public StandIn {
public:
    CCScore() : StandIn("CCScore") {}
    void update() { call_log.add("CCScore::update()"); }
};

extern CCScore cook_cont_score_broad;
