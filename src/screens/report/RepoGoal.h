#pragma once
// The goals report, global `report_goal_panel`. Only its per-tick update stands here.
#include "core/CallLog.h"
#include "ui/HelpKeyRects.h"

class RepoGoal : public StandIn {
public:
    RepoGoal() : StandIn("RepoGoal") {}
    void update() { call_log.add("RepoGoal::update()"); }

    // ---- what the tutorials read ----
    uint8_t visible = 0;
    int32_t view = 0;     // view value
    HelpKeyRects buttons; // "ReScore", "ReGoal"
    bool is_open() const { return visible != 0; }
};

extern RepoGoal report_goal_panel;
