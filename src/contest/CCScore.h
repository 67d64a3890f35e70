#pragma once
// The contest score board, global `cook_cont_score_broad`. Only its per-tick update, its
// opening and a click that closes it again stand here.
#include "core/CallLog.h"
#include "shell/InputDevice.h"

#include <cstdint>

class CCScore : public StandIn {
public:
    CCScore() : StandIn("CCScore") {}
    void update() { call_log.add("CCScore::update()"); }
    uint8_t visible = 0;
    void open() { visible = 1; }
    void close() { visible = 0; }
    // Its input and drawing while shown: a click closes it; it draws nothing.
    int32_t detect() {
        call_log.add("CCScore::detect()");
        if (!visible || !input_device.is_clicked(0)) return 0;
        close();
        return 1;
    }
    void disp(uint8_t layer) { call_log.add("CCScore::disp(%d)", layer); }
};

extern CCScore cook_cont_score_broad;
