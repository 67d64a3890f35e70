#pragma once
// The message inbox, global `message_panel`. Only its per-tick update stands here.
#include "core/CallLog.h"

class MessagIn : public StandIn {
public:
    MessagIn() : StandIn("MessagIn") {}
    void update() { call_log.add("MessagIn::update()"); }
};

extern MessagIn message_panel;
