#pragma once
// The tips of the game, global `tips_array`. Only its per-tick step stands here.
#include "core/CallLog.h"

class TipsArray {
public:
    void process() { call_log.add("TipsArray::process()"); }
};

extern TipsArray tips_array;
