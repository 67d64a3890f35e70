#pragma once
// The win-or-lose screen, global `win_lose_screen`. Only its per-tick update stands here.
#include "core/CallLog.h"

class WinLosIn {
public:
    void update() { call_log.add("WinLosIn::update()"); }
};

extern WinLosIn win_lose_screen;
