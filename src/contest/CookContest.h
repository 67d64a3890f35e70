#pragma once
// A place's cooking contest. Only what the developer bonus key reads and raises stands here.
#include <cstdint>

enum : int32_t { COOK_CONTEST_RUNNING = 3 };

class CookContest {
public:
    int32_t state = 0;
    uint8_t no_cheating = 0; // the contest's description forbids the bonus key
    int32_t bonus_points = 0;
};
