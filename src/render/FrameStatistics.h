#pragma once
// The device's per-frame counters and its debug record of texture binds and draws.
// Counter 0 counts triangles; the others are kept and averaged but nothing adds to them
// yet. Averages are taken over every frame of about three seconds.
#include <cstdint>

class DynArray;

class FrameStatistics {
public:
    static constexpr int COUNTER_COUNT = 11;
    static constexpr int COUNTER_TRIANGLES = 0;
    static constexpr uint32_t AVERAGE_PERIOD_MS = 3000;
    static constexpr int NAME_SIZE = 32;

    enum : int32_t { RECORD_TEXTURE = 1, RECORD_DRAW = 2 };
    // A debug record: 40 bytes, the texture name (at most 32 characters) or the count.
    struct Record {
        int32_t kind;
        union {
            char name[NAME_SIZE + 4];
            int32_t primitive_count;
        };
    };
    static_assert(sizeof(Record) == 40);

    uint32_t current[COUNTER_COUNT] = {};
    uint32_t last[COUNTER_COUNT] = {};
    uint32_t accumulated[COUNTER_COUNT] = {};
    uint32_t averages[COUNTER_COUNT] = {};
    uint32_t frame_count = 0;
    uint32_t last_average_time = 0;
    // Made by the first `reset`. All zero is a valid empty state, so the object may live in
    // a record that is cleared by filling it with zeros.
    DynArray* records_drawing = nullptr; // the frame being drawn
    DynArray* records_previous = nullptr;

    FrameStatistics() = default;
    FrameStatistics(const FrameStatistics&) = delete;
    FrameStatistics& operator=(const FrameStatistics&) = delete;
    ~FrameStatistics() { release(); }

    // Frees the record lists.
    void release();

    // Counters to 0; the record lists made or emptied.
    void reset();
    void begin_frame();
    // `now`: the frame's time stamp in milliseconds.
    void end_frame(uint32_t now);
    void add_triangles(uint32_t n) { current[COUNTER_TRIANGLES] += n; }

    // Null gives "NULL", an empty name "(unnamed)".
    void record_texture(const char* name);
    void record_draw(int32_t primitive_count);
    // The previous frame's records as text, one line per texture bind, draws followed by
    // an empty line.
    void write_records(const char* file_name);
};
