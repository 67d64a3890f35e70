#pragma once
// The item table, global `item_res`. Only its per-tick housekeeping step stands here.
#include "core/CallLog.h"

class ItemRes {
public:
    void process() { call_log.add("ItemRes::process()"); }
};

extern ItemRes item_res;
