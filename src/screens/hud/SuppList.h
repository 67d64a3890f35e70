#pragma once
// The supplier list, global `supplier_panel`. Only its per-tick update stands here.
#include "core/CallLog.h"
#include "ui/KeyedRects.h"

class SuppList {
public:
    void update() { call_log.add("SuppList::update()"); }

    // ---- what the tutorials read ----
    uint8_t opened = 0;
    ScreenRect window;
    bool is_open() const { return opened != 0; }
};

extern SuppList supplier_panel;
