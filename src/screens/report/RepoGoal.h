#pragma once
// The goals report, global `report_goal_panel`. Only its per-tick update stands here.
#include "core/CallLog.h"
#include "ui/KeyedRects.h"

class RepoGoal {
public:
    void update() { call_log.add("RepoGoal::update()"); }

    // ---- what the tutorials read ----
    uint8_t opened = 0;
    int32_t view = 0;   // view value
    KeyedRects buttons; // "ReScore", "ReGoal"
    bool is_open() const { return opened != 0; }
};

extern RepoGoal report_goal_panel;
