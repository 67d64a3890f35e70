#pragma once
// The end-of-month report, global `end_of_month_report`. Only its visibility and its
// opening at a month's end stand here.
#include "core/CallLog.h"
#include <cstdint>

class EndMonth : public StandIn {
public:
    EndMonth() : StandIn("EndMonth") {}
    void update() { call_log.add("EndMonth::update()"); }
    uint8_t visible = 0;

    bool is_visible() const { return visible != 0; }
    // Fills the report with the month just ended, then shows it.
    void prepare() { call_log.add("EndMonth::prepare()"); }
    void open() { call_log.add("EndMonth::open()"); }
};

extern EndMonth end_of_month_report;
