#pragma once
// The supplier list, global `supplier_panel`. Only its per-tick update and what the tutorial steps read stand
// here.
#include "core/CallLog.h"
#include "ui/HelpKeyRects.h"

#include <cstdint>

#include <cstdint>

class SuppList : public StandIn {
public:
    SuppList() : StandIn("SuppList") {}
    ScreenRect window = {0, 0, -1, -1}; // as the tutorial steps read it

    void update() { call_log.add("SuppList::update()"); }

    // Shown, as the tutorial steps read it.
    uint8_t visible = 0;
};

extern SuppList supplier_panel;
