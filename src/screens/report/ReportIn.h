#pragma once
// The report centre, global `report_panel`. Only its per-tick update stands here.
#include "core/CallLog.h"
#include "ui/KeyedRects.h"

class ReportIn {
public:
    void update() { call_log.add("ReportIn::update()"); }

    // ---- what the tutorials read ----
    uint8_t opened = 0;
    ScreenRect window;
    int32_t page = 0; // page value
    // "RepoRepo", "RepoGoal", "RepoList", "RepoMana" while shown.
    KeyedRects buttons;
    bool is_open() const { return opened != 0; }
};

extern ReportIn report_panel;
