#pragma once
// The CPU-usage profiler, global `cpu_usage`. Only the frame loop's part stands here: it is
// set up and torn down around the loop, and each frame is closed with its length in counter
// ticks.
#include <cstdint>

class ProfileNames;

class CpuUsage {
public:
    int32_t state = 0;  // 0 not initialised, 1 ready
    int32_t frames = 0; // frames closed since the set-up
    uint64_t total_ticks = 0;
    uint64_t frame_start = 0; // counter at the start of the current frame (the loop writes it)

    // With the name table, or null for the built-in names.
    void init(ProfileNames* names);
    void deinit();
    void frame_end(uint64_t frame_ticks);
    static uint64_t read_counter();
};

extern CpuUsage cpu_usage;
