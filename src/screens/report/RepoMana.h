#pragma once
// The management report, global `report_management_panel`. Only its per-tick update stands here.
#include "core/CallLog.h"

class RepoMana {
public:
    void update() { call_log.add("RepoMana::update()"); }
};

extern RepoMana report_management_panel;
