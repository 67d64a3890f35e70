#pragma once
// The tutorial state, global `tutorial_state`: the number of the tutorial that runs, 0 when
// none.
#include "core/CallLog.h"

#include <cstdint>

class Tutorial {
public:
    int32_t tutorial_number = 0;
    uint8_t disabled = 0; // the player turned tutorials off: none starts

    void start(int32_t n) { call_log.add("Tutorial::start(%d)", n); }

    // The three end steps of a tutorial: marked ended, its own end actions, cleared (which
    // also allows saving again).
    void set_ended() { call_log.add("Tutorial::set_ended()"); }
    void run_end_actions() { call_log.add("Tutorial::run_end_actions()"); }
    void clear();
};

extern Tutorial tutorial_state;
