#pragma once
// The supplier list, global `supplier_panel`. Only its per-tick update and what the tutorial steps read stand
// here.
#include "core/CallLog.h"

#include <cstdint>

class SuppList {
public:
    void update() { call_log.add("SuppList::update()"); }

    // Shown, as the tutorial steps read it.
    uint8_t visible = 0;
};

extern SuppList supplier_panel;
