#pragma once
// The developer hooks, global `debug_hooks`: the views and the frame display call them,
// and in the game they neither draw nor take input.
#include <cstdint>

class DebugHooks {
public:
    void disp(int32_t) {}
    int32_t takes_input() const { return 0; }
};

extern DebugHooks debug_hooks;
