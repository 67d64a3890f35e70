#pragma once
// The beverage panel, global `beverage_panel`. Only its per-tick update stands here.
#include "core/CallLog.h"
#include "ui/KeyedRects.h"

class BeverIn {
public:
    void update() { call_log.add("BeverIn::update()"); }

    // ---- what the tutorials read ----
    uint8_t opened = 0;
    ScreenRect window;
    bool is_open() const { return opened != 0; }
};

extern BeverIn beverage_panel;
