#pragma once
// The minimap, global `mini_map`. Only its per-tick update stands here.
#include "core/CallLog.h"

class MiniMap : public StandIn {
public:
    MiniMap() : StandIn("MiniMap") {}
    void update() { call_log.add("MiniMap::update()"); }
    uint8_t visible = 0;
};

extern MiniMap mini_map;
