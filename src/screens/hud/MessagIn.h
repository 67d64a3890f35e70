#pragma once
// The message inbox, global `message_panel`. Only its per-tick update stands here.
#include "core/CallLog.h"

class MessagIn : public StandIn {
public:
    MessagIn() : StandIn("MessagIn") {}
    void update() { call_log.add("MessagIn::update()"); }
    // Its window while open, as the views' wheel test reads it: closed until the inbox opens.
    uint8_t opened = 0;
    int32_t window_bottom = 0;
    bool is_open() const { return opened != 0; }
};

extern MessagIn message_panel;
