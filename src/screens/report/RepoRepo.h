#pragma once
// The report pages, global `report_report_panel`. Only its per-tick update stands here.
#include "core/CallLog.h"
#include "ui/KeyedRects.h"

class RepoRepo {
public:
    void update() { call_log.add("RepoRepo::update()"); }

    // ---- what the tutorials read ----
    KeyedRects buttons; // "ReResRt" ... "ReComp"
};

extern RepoRepo report_report_panel;
