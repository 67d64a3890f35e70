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
    bool is_visible() const { return opened != 0; }
    uint32_t close_time = 0; // frame time of its last close
    uint8_t list_view = 1;   // 0 one message at a time, 1 the list by day
    void open() {
        call_log.add("MessagIn::open()");
        opened = 1;
    }
    void close() {
        call_log.add("MessagIn::close()");
        opened = 0;
    }
};

extern MessagIn message_panel;
