#pragma once
// The ingredient buying panel, global `buy_ingredients_panel`. Only its per-tick update stands here.
#include "core/CallLog.h"

class BIngreIn {
public:
    void update() { call_log.add("BIngreIn::update()"); }
};

extern BIngreIn buy_ingredients_panel;
