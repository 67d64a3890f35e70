#pragma once
// The game clock and calendar, global `game_time`. Only its per-tick step stands here.
#include "core/CallLog.h"

class GameTime {
public:
    void process() { call_log.add("GameTime::process()"); }
};

extern GameTime game_time;
