#pragma once
// The contest result panel, global `cook_cont_win_lose_panel`. Only its per-tick update stands here.
#include "core/CallLog.h"

#include <cstdint>

class CCWinLos : public StandIn {
public:
    CCWinLos() : StandIn("CCWinLos") {}
    void update() { call_log.add("CCWinLos::update()"); }
    uint8_t visible = 0;
    void close() { visible = 0; }
    // Its input and drawing while shown: it takes no input and draws nothing.
    int32_t detect() {
        call_log.add("CCWinLos::detect()");
        return 0;
    }
    void disp(uint8_t layer) { call_log.add("CCWinLos::disp(%d)", layer); }
};

extern CCWinLos cook_cont_win_lose_panel;
