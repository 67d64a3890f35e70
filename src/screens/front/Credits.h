#pragma once
// The credits, global `credits_screen`. Only its visibility stands here.
#include "core/CallLog.h"
#include <cstdint>

class Credits : public StandIn {
public:
    Credits() : StandIn("Credits") {}
    void update() { call_log.add("Credits::update()"); }
    uint8_t visible = 0;

    bool is_visible() const { return visible != 0; }
    void open() {
        call_log.add("Credits::open()");
        visible = 1;
    }
};

extern Credits credits_screen;
