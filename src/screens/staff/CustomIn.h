#pragma once
// The customer panel, global `customer_panel`. Only its per-tick update stands here.
#include "core/CallLog.h"
#include "ui/KeyedRects.h"

class CustomIn {
public:
    void update() { call_log.add("CustomIn::update()"); }

    // ---- what the tutorials read ----
    uint8_t opened = 0;
    ScreenRect window;
    bool is_open() const { return opened != 0; }
};

extern CustomIn customer_panel;
