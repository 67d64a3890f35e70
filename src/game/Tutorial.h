#pragma once
// The tutorial state, global `tutorial_state`: the number of the tutorial that runs, 0 when
// none.
#include "core/CallLog.h"

#include <cstdint>

struct TutorialBox;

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

    // ---- the current step, until the manager's own lands ----
    int8_t step = 0;                // from 0
    TutorialBox* cur_box = nullptr; // null: no box loaded
    int8_t get_cur_step() const { return step; }
    TutorialBox* get_cur_box() const { return cur_box; }
    void next_step() {
        call_log.add("Tutorial::next_step()");
        ++step;
    }
};

extern Tutorial tutorial_state;
