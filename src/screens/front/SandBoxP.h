#pragma once
// The sandbox set-up, global `sand_box_panel`. Only its visibility stands here.
#include "core/CallLog.h"
#include <cstdint>

class SandBoxP : public StandIn {
public:
    SandBoxP() : StandIn("SandBoxP") {}
    void update() { call_log.add("SandBoxP::update()"); }
    uint8_t visible = 0;

    bool is_visible() const { return visible != 0; }
    void open() {
        call_log.add("SandBoxP::open()");
        visible = 1;
    }
};

extern SandBoxP sand_box_panel;
