#pragma once
// The report pages, global `report_report_panel`. Only its per-tick update and what the tutorial steps read
// stand here.
#include "core/CallLog.h"
#include "ui/HelpKeyRects.h"

class RepoRepo : public StandIn {
public:
    RepoRepo() : StandIn("RepoRepo") {}
    void update() { call_log.add("RepoRepo::update()"); }

    // Its page buttons by help key ("ReResRt" to "ReComp"), as the tutorial steps read them.
    HelpKeyRects buttons;
};

extern RepoRepo report_report_panel;
