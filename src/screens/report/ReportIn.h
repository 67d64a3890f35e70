#pragma once
// The report centre, global `report_panel`. Only its per-tick update and what the tutorial steps read stand
// here.
#include "core/CallLog.h"
#include "ui/HelpKeyRects.h"

class ReportIn : public StandIn {
public:
    ReportIn() : StandIn("ReportIn") {}
    ScreenRect window = {0, 0, -1, -1}; // as the tutorial steps read it

    void update() { call_log.add("ReportIn::update()"); }

    // What the tutorial steps read: shown, the tab shown (0 management, 1 lists, 2 reports,
    // 3 goals) and its buttons by help key ("RepoMana", "RepoList", "RepoRepo", "RepoGoal").
    enum : int16_t { TAB_MANAGE = 0, TAB_LIST = 1, TAB_REPORT = 2, TAB_GOAL = 3 };
    uint8_t visible = 0;
    int16_t current_tab = 0;
    HelpKeyRects buttons;
};

extern ReportIn report_panel;
