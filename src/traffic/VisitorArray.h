#pragma once
// The city's visitors, global `visitor_array`. Only its monthly step stands here.
#include "core/CallLog.h"

class VisitorArray {
public:
    void next_month() { call_log.add("VisitorArray::next_month()"); }
};

extern VisitorArray visitor_array;
