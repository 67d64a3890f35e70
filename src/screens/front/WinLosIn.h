#pragma once
// The win-or-lose screen, global `win_lose_screen`. Only its per-tick update and its opening stand
// here.
#include "core/CallLog.h"

#include <cstdint>

class WinLosIn {
public:
    void update() { call_log.add("WinLosIn::update()"); }
    // result 1 won, -1 lost, 0 with mode 2 the monthly progress view.
    void open(int32_t result, int32_t mode) { call_log.add("WinLosIn::open(%d, %d)", result, mode); }
};

extern WinLosIn win_lose_screen;
