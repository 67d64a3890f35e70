#pragma once
// The third contest mini-game, global `cc_mini_game3_panel`. Only its per-tick update stands here.
#include "core/CallLog.h"

class CCMGame3 {
public:
    void update() { call_log.add("CCMGame3::update()"); }
};

extern CCMGame3 cc_mini_game3_panel;
