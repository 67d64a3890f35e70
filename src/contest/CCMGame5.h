#pragma once
// The fifth contest mini-game, global `cc_mini_game5_panel`. Only its per-tick update stands here.
#include "core/CallLog.h"

class CCMGame5 {
public:
    void update() { call_log.add("CCMGame5::update()"); }
};

extern CCMGame5 cc_mini_game5_panel;
