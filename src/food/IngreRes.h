#pragma once
// The ingredient table, global `ingred_res`. Only its per-tick housekeeping step stands here.
#include "core/CallLog.h"

class IngreRes {
public:
    void process() { call_log.add("IngreRes::process()"); }
};

extern IngreRes ingred_res;
