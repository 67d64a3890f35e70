#pragma once
// The customer panel, global `customer_panel`. Only its per-tick update stands here.
#include "core/CallLog.h"

class CustomIn {
public:
    void update() { call_log.add("CustomIn::update()"); }
};

extern CustomIn customer_panel;
