#pragma once
// The restaurant upgrade-item table, global `firm_upgrade_item_res`. Only its per-tick housekeeping step
// stands here.
#include "core/CallLog.h"

class FUpgrRes {
public:
    void process() { call_log.add("FUpgrRes::process()"); }
};

extern FUpgrRes firm_upgrade_item_res;
