#pragma once
// One OpenAL source. Every setter keeps the value it sends, so the sound manager reads the
// looping flag and the position from here instead of asking OpenAL.
#include <cstdint>

class AlBuffer;

// Source states as `AlSource::get_state` answers them.
enum : int32_t {
    AL_STATE_NONE = 0,
    AL_STATE_INITIAL = 1,
    AL_STATE_PLAYING = 2,
    AL_STATE_PAUSED = 3,
    AL_STATE_STOPPED = 4
};

class AlSource {
public:
    // Buffers unqueued per OpenAL call at most.
    static constexpr int32_t UNQUEUE_STEP = 64;

    uint32_t name = 0; // OpenAL name
    float pitch = 0;
    float gain = 0;
    float min_gain = 0;
    float max_gain = 0;
    float cone_outer_gain = 0;
    float cone_inner_angle = 0; // radians
    float cone_outer_angle = 0;
    float max_distance = 0;
    float reference_distance = 0;
    float rolloff = 0;
    uint8_t muted = 0;
    uint8_t looping = 0;
    uint8_t relative = 0;
    float position[3] = {};
    float velocity[3] = {};
    float direction[3] = {};

    explicit AlSource(uint32_t al_name = 0) : name(al_name) {}
    ~AlSource();
    AlSource(const AlSource&) = delete;
    AlSource& operator=(const AlSource&) = delete;

    void play();
    void stop();
    void pause();
    void rewind();
    void set_pitch(float value);
    void set_gain(float value);
    void set_mute(uint8_t flag);
    void set_min_gain(float value);
    void set_max_gain(float value);
    void set_cone_outer_gain(float value);
    void set_cone_inner_angle(float radians);
    void set_cone_outer_angle(float radians);
    void set_max_distance(float value);
    void set_reference_distance(float value);
    void set_rolloff(float value);
    void set_looping(uint8_t flag);
    void set_relative(uint8_t flag);
    void set_position(float x, float y, float z);
    void set_velocity(float x, float y, float z);
    void set_direction(float x, float y, float z);
    int32_t get_state() const;
    int32_t get_queued() const;
    int32_t get_processed() const;
    // Queues one buffer; the buffer's reference count rises.
    void queue(AlBuffer* buffer);
    // Takes n processed buffers off the queue, lowering their reference counts; an
    // auto-release buffer whose count reaches 0 is deleted.
    void unqueue(int32_t n);
    // Stops and takes every buffer off the queue, also when the source was never played.
    void stop_and_unqueue();
    // The defaults of a new source.
    void reset();
};
