#pragma once
// The CPU-usage profiler, global `cpu_usage`: sections marked by number (begin and end, or a
// `ProfileScope`), measured with the processor's time-stamp counter. Per section it keeps the
// time of its outermost calls in the frame, their average over windows of at least three
// seconds and a history of the last 60 frames; a call tree of nested sections keeps its own
// averages. The frame loop sets it up, closes every frame and tears it down.
#include <cstdint>
#include <memory>
#include <vector>

class ProfileDef;
class ProfileNames;
class ProfileNode;

class CpuUsage {
public:
    static constexpr int32_t HISTORY = 60;
    static constexpr uint32_t AVERAGE_PERIOD_MS = 3000;
    static constexpr uint32_t CALIBRATION_MS = 100;

    int32_t state = 0;         // 0 not initialised, -1 during `init`, 1 ready
    int32_t section_count = 0; // N: sections 1 .. N
    int32_t frames = 0;        // frames closed since the last averaging
    int32_t history_index = 0;
    uint64_t total_ticks = 0;
    uint64_t average_frame_ticks = 0;
    uint64_t frame_start = 0; // counter at the start of the current frame (the loop writes it)
    // Per section, indexed by id (entry 0 unused); the histories hold HISTORY slots a section.
    std::vector<uint64_t> elapsed;
    std::vector<uint64_t> accumulated;
    std::vector<uint64_t> start;
    std::vector<int32_t> depth;
    std::vector<uint64_t> average;
    std::vector<uint64_t> history;
    std::vector<int32_t> history_calls;
    uint64_t ticks_per_second = 0;
    std::unique_ptr<ProfileDef[]> defs; // ids 0 .. N
    ProfileNode* root = nullptr;
    ProfileNode* current = nullptr;
    uint64_t last_average_ms = 0; // frame-loop time of the last averaging
    ProfileNames* names = nullptr;
    uint8_t enabled = 0;

    CpuUsage();
    CpuUsage(const CpuUsage&) = delete;
    CpuUsage& operator=(const CpuUsage&) = delete;
    ~CpuUsage();

    // With the name table (the profiler takes it over), or null for the built-in names.
    void init(ProfileNames* names);
    void deinit();
    // The time-stamp counter, else the monotonic clock in nanoseconds.
    static uint64_t read_counter();
    // Counter ticks per second, measured against the monotonic clock since the profiler was
    // made: at least CALIBRATION_MS, waiting for what is left of them.
    uint64_t calibrate() const;
    void begin(int32_t id);
    void end(int32_t id);
    // Closes the frame; the loop calls it every frame with its length in ticks.
    void frame_end(uint64_t frame_ticks);

    const char* get_name(int32_t id) const;
    double ticks_to_ms(uint64_t ticks) const;
    bool get_ticks_per_second(uint64_t* out) const;
    double percent_of_frame(int32_t id) const;
    double percent_of_total(int32_t id, double total) const;

    void write_report(const char* file_name);
    // Fills `count` lines of `width` bytes: 0 all written, 1 no line left, 2 a line too long.
    int32_t write_report_lines(char* lines, int32_t width, int32_t count);

    uint64_t& history_at(int32_t id, int32_t slot) { return history[std::size_t(id) * HISTORY + slot]; }
    int32_t& calls_at(int32_t id, int32_t slot) { return history_calls[std::size_t(id) * HISTORY + slot]; }

private:
    bool marks() const { return state != 0 && enabled; }
    // The counter and the monotonic clock when the profiler was made: the calibration's start.
    uint64_t anchor_counter = 0;
    uint64_t anchor_clock = 0;
};

extern CpuUsage cpu_usage;
