#pragma once
// The win-or-lose screen, global `win_lose_screen`. Only its per-tick update and its opening stand
// here.
#include "core/CallLog.h"

#include <cstdint>

class WinLosIn : public StandIn {
public:
    WinLosIn() : StandIn("WinLosIn") {}
    void update() { call_log.add("WinLosIn::update()"); }
    // result 1 won, -1 lost, 0 with mode 2 the monthly progress view.
    // The result screen (mode 1) covers the city view and hides both bars until it closes;
    // Esc closes it. The monthly progress view (mode 2) is only recorded.
    void open(int32_t result, int32_t mode);
    void close();
    // The chapter again, as it was or with eased goals; whether easing changes a winning goal.
    void retry_scenario() { call_log.add("WinLosIn::retry_scenario()"); }
    void retry_scenario_easier() { call_log.add("WinLosIn::retry_scenario_easier()"); }
    bool can_ease_goals() const { return ease_possible != 0; }
    uint8_t ease_possible = 0;
    uint8_t visible = 0;
    bool is_visible() const { return visible != 0; }
    int32_t result = 0, mode = 0;
    uint32_t close_time = 0;
    int32_t detect_if_active(uint8_t already_handled);
};

extern WinLosIn win_lose_screen;
