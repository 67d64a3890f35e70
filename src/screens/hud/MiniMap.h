#pragma once
// The minimap, global `mini_map`. Only its per-tick update stands here.
#include "core/CallLog.h"

class MiniMap : public StandIn {
public:
    MiniMap() : StandIn("MiniMap") {}
    void update() { call_log.add("MiniMap::update()"); }
};

extern MiniMap mini_map;
