#pragma once
// The memory-usage profiler, global `mem_usage`. Nothing in the game classifies its memory,
// so setting it up leaves it uninitialised; the set-up and the tear-down are recorded.
#include "core/CallLog.h"

#include <cstdint>

class MemUsage {
public:
    int32_t state = 0; // stays 0: not initialised

    // With the highest memory class id.
    void init(int32_t highest_class) { call_log.add("MemUsage::init(%d)", highest_class); }
    void deinit() {
        call_log.add("MemUsage::deinit()");
        state = 0;
    }
};

extern MemUsage mem_usage;
