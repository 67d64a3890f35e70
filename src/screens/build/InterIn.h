#pragma once
// The interior panel, global `interior_panel`. Only its per-tick update and what the tutorial steps read
// stand here.
#include "core/CallLog.h"

#include <cstdint>

class InterIn {
public:
    void update() { call_log.add("InterIn::update()"); }

    // What the tutorial steps read: shown, and the kind of the tab it shows (0 none).
    uint8_t visible = 0;
    int32_t shown_tab_kind = 0;
};

extern InterIn interior_panel;
