#pragma once
// The contest score board, global `cook_cont_score_broad`. Only its per-tick update stands here.
#include "core/CallLog.h"

#include <cstdint>

class CCScore : public StandIn {
public:
    CCScore() : StandIn("CCScore") {}
    void update() { call_log.add("CCScore::update()"); }
    uint8_t visible = 0;
    void close() { visible = 0; }
    // Its input and drawing while shown: it takes no input and draws nothing.
    int32_t detect() {
        call_log.add("CCScore::detect()");
        return 0;
    }
    void disp(uint8_t layer) { call_log.add("CCScore::disp(%d)", layer); }
};

extern CCScore cook_cont_score_broad;
