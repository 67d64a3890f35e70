#pragma once
// The tips panel, global `tips_panel`. Only its per-tick update stands here.
#include "core/CallLog.h"

class TipsIn : public StandIn {
public:
    TipsIn() : StandIn("TipsIn") {}
    void update() { call_log.add("TipsIn::update()"); }
    uint8_t visible = 0;
    void open() {
        call_log.add("TipsIn::open()");
        visible = 1;
    }
};

extern TipsIn tips_panel;
