#pragma once
// The end-of-month report, global `end_of_month_report`. Only its visibility stands here.
#include "core/CallLog.h"
#include <cstdint>

class EndMonth {
public:
    void update() { call_log.add("EndMonth::update()"); }
    uint8_t visible = 0;

    bool is_visible() const { return visible != 0; }
};

extern EndMonth end_of_month_report;
