#pragma once
// The place table, global `place_res`. Only its per-tick housekeeping step stands here.
#include "core/CallLog.h"

class PlaceRes {
public:
    void process() { call_log.add("PlaceRes::process()"); }
};

extern PlaceRes place_res;
