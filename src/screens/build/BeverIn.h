#pragma once
// The beverage panel, global `beverage_panel`. Only its per-tick update stands here.
#include "core/CallLog.h"

class BeverIn {
public:
    void update() { call_log.add("BeverIn::update()"); }
};

extern BeverIn beverage_panel;
