#pragma once
// The special random customers, global `rand_cust`. Only their scenario-start and monthly
// steps stand here.
#include "core/CallLog.h"

class RandCust {
public:
    void start_scenario() { call_log.add("RandCust::start_scenario()"); }
    void next_month() { call_log.add("RandCust::next_month()"); }
};

extern RandCust rand_cust;
