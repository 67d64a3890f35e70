#pragma once
// The memory-usage profiler, global `mem_usage`. Nothing in the game classifies its memory,
// so setting it up leaves it uninitialised and tearing it down finds nothing to free.
#include <cstdint>

class MemUsage {
public:
    int32_t state = 0; // stays 0: not initialised

    // With the highest memory class id.
    void init(int32_t) {}
    void deinit() { state = 0; }
};

extern MemUsage mem_usage;
