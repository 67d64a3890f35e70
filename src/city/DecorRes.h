#pragma once
// The decor table, global `decor_info_array`. Only its per-tick housekeeping step stands here.
#include "core/CallLog.h"

class DecorRes {
public:
    void process() { call_log.add("DecorRes::process()"); }
};

extern DecorRes decor_info_array;
