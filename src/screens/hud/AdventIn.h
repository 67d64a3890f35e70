#pragma once
// The adventure panel, global `adventure_panel`. Only its per-tick update and the chef the
// contest hand-over chooses stand here.
#include "core/CallLog.h"
#include "ui/KeyedRects.h"

#include <cstdint>

class AdventIn {
public:
    int32_t chosen_chef = 0; // record number of the chef chosen for a contest, 0 = none

    void update() { call_log.add("AdventIn::update()"); }

    // ---- what the tutorials read ----
    uint8_t opened = 0;
    ScreenRect area;
    bool is_open() const { return opened != 0; }
};

extern AdventIn adventure_panel;
