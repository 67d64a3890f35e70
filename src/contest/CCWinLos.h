#pragma once
// The contest result panel, global `cook_cont_win_lose_panel`. Only its per-tick update, its
// opening and a click that closes it again stand here.
#include "core/CallLog.h"
#include "shell/InputDevice.h"

#include <cstdint>

class CCWinLos : public StandIn {
public:
    CCWinLos() : StandIn("CCWinLos") {}
    void update() { call_log.add("CCWinLos::update()"); }
    uint8_t visible = 0;
    void open() { visible = 1; }
    void close() { visible = 0; }
    // Its input and drawing while shown: a click closes it; it draws nothing.
    int32_t detect() {
        call_log.add("CCWinLos::detect()");
        if (!visible || !input_device.is_clicked(0)) return 0;
        close();
        return 1;
    }
    void disp(uint8_t layer) { call_log.add("CCWinLos::disp(%d)", layer); }
};

extern CCWinLos cook_cont_win_lose_panel;
