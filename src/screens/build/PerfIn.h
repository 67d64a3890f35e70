#pragma once
// The performance panel, global `performance_panel`. Only its per-tick update and what the tutorial steps
// read stand here.
#include "core/CallLog.h"
#include "ui/HelpKeyRects.h"

class PerfIn : public StandIn {
public:
    PerfIn() : StandIn("PerfIn") {}
    void update() { call_log.add("PerfIn::update()"); }

    // What the tutorial steps read: shown; its buttons by help key ("okU" confirm) and its rows
    // by the name of the performance group they list.
    uint8_t visible = 0;
    HelpKeyRects buttons;
    HelpKeyRects rows;
    ScreenRect window = {0, 0, -1, -1};
};

extern PerfIn performance_panel;
