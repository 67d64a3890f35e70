#pragma once
// The goals report, global `report_goal_panel`. What stands here: its per-tick update, the opening
// and closing the report centre drives, and what the tutorials read.
#include "core/CallLog.h"
#include "ui/HelpKeyRects.h"

#include <cstdint>

class ScrollBar;

class RepoGoal : public StandIn {
public:
    RepoGoal() : StandIn("RepoGoal") {}
    void update() { call_log.add("RepoGoal::update()"); }

    void open() { call_log.add("RepoGoal::open()"); }
    void show() { visible = 1; }
    void close() { visible = 0; }
    int32_t detect(uint8_t) { return 0; }
    int32_t disp(uint8_t) { return 0; }
    static int32_t draw_vscroll_skin(ScrollBar* bar, uint8_t layer);

    // ---- what the tutorials read ----
    uint8_t visible = 0;
    int32_t view = 0;     // view value
    HelpKeyRects buttons; // "ReScore", "ReGoal"
    bool is_open() const { return visible != 0; }
};

extern RepoGoal report_goal_panel;
