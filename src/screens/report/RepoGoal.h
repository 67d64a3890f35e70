#pragma once
// The goals report, global `report_goal_panel`. Only its per-tick update stands here.
#include "core/CallLog.h"

class RepoGoal {
public:
    void update() { call_log.add("RepoGoal::update()"); }
};

extern RepoGoal report_goal_panel;
