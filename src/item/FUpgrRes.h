#pragma once
// The restaurant upgrade-item table, global `firm_upgrade_item_res`. Only its per-tick housekeeping step
// and the installing of the items that fit a firm's building stand here.
#include "core/CallLog.h"

class Firm;

class FUpgrRes {
public:
    void process() { call_log.add("FUpgrRes::process()"); }
    // Installs on the firm's building every numbered item of its building kind and size.
    void install_matching(Firm*) { call_log.add("FUpgrRes::install_matching()"); }
};

extern FUpgrRes firm_upgrade_item_res;
