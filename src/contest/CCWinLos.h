#pragma once
// The contest result panel, global `cook_cont_win_lose_panel`. Only its per-tick update stands here.
#include "core/CallLog.h"

class CCWinLos : public StandIn {
public:
    CCWinLos() : StandIn("CCWinLos") {}
    void update() { call_log.add("CCWinLos::update()"); }
};

extern CCWinLos cook_cont_win_lose_panel;
