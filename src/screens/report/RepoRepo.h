#pragma once
// The report pages, global `report_report_panel`. Only its per-tick update stands here.
#include "core/CallLog.h"

class RepoRepo {
public:
    void update() { call_log.add("RepoRepo::update()"); }
};

extern RepoRepo report_report_panel;
