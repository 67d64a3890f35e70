#pragma once
// The tutorial state, global `tutorial_state`: the number of the tutorial that runs, 0 when
// none.
#include <cstdint>

class Tutorial {
public:
    int32_t tutorial_number = 0;
};

extern Tutorial tutorial_state;
