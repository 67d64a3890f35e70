#pragma once
// A place's cooking contest. Only what the developer bonus key reads and raises stands here.
#include "core/CallLog.h"

#include <cstdint>

enum : int32_t { COOK_CONTEST_RUNNING = 3 };

class CookContest {
public:
    enum : int32_t { STATE_STARTED = 1, STATE_ENDED = 5 };
    int16_t recipe_slots[5] = {}; // recipe positions of the contest's dishes, 0 none
    // Reads the contest's description when it is not read yet.
    void load_description() { call_log.add("CookContest::load_description()"); }

    int32_t state = 0;
    uint8_t no_cheating = 0; // the contest's description forbids the bonus key
    int32_t bonus_points = 0;
};
