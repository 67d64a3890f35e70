#pragma once
// The model table, global `model_res`. Only its per-tick housekeeping step stands here.
#include "core/CallLog.h"

class ModelRes {
public:
    void process() { call_log.add("ModelRes::process()"); }
};

extern ModelRes model_res;
