#pragma once
// The fifth contest mini-game, global `cc_mini_game5_panel`. Only its per-tick update and what the tutorial
// steps read stand here.
#include "core/CallLog.h"

#include <cstdint>
#include "ui/HelpKeyRects.h"

class CCMGame5 : public StandIn {
public:
    CCMGame5() : StandIn("CCMGame5") {}
    void update() { call_log.add("CCMGame5::update()"); }

    // Shown, and its window, as the tutorial steps read them.
    uint8_t visible = 0;
    int32_t attempt_count = 0; // tries of the mini-game in the contest's round
    ScreenRect window = {0, 0, -1, -1};
    // Opened by the contest cooking screen's mini-game button.
    void open() { visible = 1; }
    void close() { visible = 0; }
    // Its input and drawing while shown: it takes no input and draws nothing.
    int32_t detect() {
        call_log.add("CCMGame5::detect()");
        return 0;
    }
    void disp(uint8_t layer) { call_log.add("CCMGame5::disp(%d)", layer); }
    // Its result and help panel over the other screens.
    void disp_panel(uint8_t layer) { call_log.add("CCMGame5::disp_panel(%d)", layer); }
};

extern CCMGame5 cc_mini_game5_panel;
