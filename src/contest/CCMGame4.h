#pragma once
// The fourth contest mini-game, global `cc_mini_game4_panel`. Only its per-tick update stands here.
#include "core/CallLog.h"

class CCMGame4 {
public:
    void update() { call_log.add("CCMGame4::update()"); }
};

extern CCMGame4 cc_mini_game4_panel;
