#pragma once
// The report centre, global `report_panel`. Only its per-tick update stands here.
#include "core/CallLog.h"

class ReportIn {
public:
    void update() { call_log.add("ReportIn::update()"); }
};

extern ReportIn report_panel;
