#pragma once
// The performance stage, global `performance_stage`. Only its per-tick step and its frame
// draw stand here.
#include "core/CallLog.h"

class PerformanceStage : public StandIn {
public:
    PerformanceStage() : StandIn("PerformanceStage") {}
    void process() { call_log.add("PerformanceStage::process()"); }
    void render() { call_log.add("PerformanceStage::render()"); }
};

extern PerformanceStage performance_stage;
