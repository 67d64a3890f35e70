#pragma once
// The close-restaurant panel, global `close_firm_panel`. Only its per-tick update stands here.
#include "core/CallLog.h"

class CloseIn : public StandIn {
public:
    CloseIn() : StandIn("CloseIn") {}
    void update() { call_log.add("CloseIn::update()"); }
};

extern CloseIn close_firm_panel;
