#pragma once
// The report pages, global `report_report_panel`. What stands here: its per-tick update, the
// opening and closing the report centre drives, and what the report centre and the tutorial steps
// read.
#include "core/CallLog.h"
#include "ui/HelpKeyRects.h"

#include <cstdint>

class ScrollBar;

class RepoRepo : public StandIn {
public:
    RepoRepo() : StandIn("RepoRepo") {}
    void update() { call_log.add("RepoRepo::update()"); }

    void open() { call_log.add("RepoRepo::open()"); }
    void show() { visible = 1; }
    void close() { visible = 0; }
    int32_t detect(uint8_t) { return 0; }
    int32_t disp(uint8_t) { return 0; }
    // The sales rows over the report centre's selection, rebuilt when the selection changes.
    void build_sales_rows() { call_log.add("RepoRepo::build_sales_rows()"); }
    static int32_t draw_vscroll_skin(ScrollBar* bar, uint8_t layer);

    uint8_t visible = 0;
    int16_t page = 0;
    int16_t period = 0;
    // The graph page (4) keeps a period row of its own; the other pages share the second.
    int16_t graph_period = 0, other_period = 0;
    uint8_t period_list_open = 0; // its period drop-down
    // Its page buttons by help key ("ReResRt" to "ReComp"), as the tutorial steps read them.
    HelpKeyRects buttons;
};

extern RepoRepo report_report_panel;
