#pragma once
// The close-restaurant panel, global `close_firm_panel`. Only its per-tick update stands here.
#include "core/CallLog.h"

class CloseIn : public StandIn {
public:
    CloseIn() : StandIn("CloseIn") {}
    void update() { call_log.add("CloseIn::update()"); }
    enum : int32_t { MODE_CLOSE = 0, MODE_OPEN = 1, MODE_REOPEN = 2 };
    uint8_t visible = 0;
    int32_t mode = MODE_CLOSE;
    void open(int32_t open_mode) {
        call_log.add("CloseIn::open(%d)", open_mode);
        mode = open_mode;
        visible = 1;
    }
};

extern CloseIn close_firm_panel;
