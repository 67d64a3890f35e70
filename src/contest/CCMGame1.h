#pragma once
// The first contest mini-game, global `cc_mini_game1_panel`. Only its per-tick update stands here.
#include "core/CallLog.h"

class CCMGame1 {
public:
    void update() { call_log.add("CCMGame1::update()"); }
};

extern CCMGame1 cc_mini_game1_panel;
