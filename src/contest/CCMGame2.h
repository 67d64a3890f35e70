#pragma once
// The second contest mini-game, global `cc_mini_game2_panel`. Only its per-tick update stands here.
#include "core/CallLog.h"

class CCMGame2 {
public:
    void update() { call_log.add("CCMGame2::update()"); }
};

extern CCMGame2 cc_mini_game2_panel;
