#pragma once
// The supplier list, global `supplier_panel`. Only its per-tick update stands here.
#include "core/CallLog.h"

class SuppList {
public:
    void update() { call_log.add("SuppList::update()"); }
};

extern SuppList supplier_panel;
