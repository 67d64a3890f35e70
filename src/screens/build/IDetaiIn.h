#pragma once
// The item detail panel, global `item_detail_panel`. Only its per-tick update stands here.
#include "core/CallLog.h"

class IDetaiIn {
public:
    void update() { call_log.add("IDetaiIn::update()"); }
};

extern IDetaiIn item_detail_panel;
