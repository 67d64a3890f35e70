#pragma once
// The OpenAL device, global `sound3d`: starts and stops OpenAL, sets the distance model and
// the Doppler values, owns the listener and keeps every buffer and source it made in two
// pools sorted by OpenAL name. When OpenAL cannot start and the player goes on without
// sound effects, nothing is started: every creation answers null and every other operation
// does nothing.
#include <cstdint>

class AlBuffer;
class AlListener;
class AlSource;

class Sound3d {
public:
    // The pools grow and shrink in steps of this many entries.
    static constexpr uint16_t POOL_STEP = 32;
    // Most entries a pool takes: its counts are 16-bit.
    static constexpr uint16_t POOL_MAX = 65504;
    // Exit code when the player will not go on without sound effects.
    static constexpr int EXIT_NO_SOUND = -3;

    uint8_t distance_model = 0; // 0 none, 1 inverse distance, 2 inverse distance clamped
    float doppler_factor = 0;
    float doppler_velocity = 0;
    uint8_t started = 0;
    AlBuffer** buffers = nullptr;
    uint16_t buffer_count = 0;
    uint16_t buffer_capacity = 0;
    AlSource** sources = nullptr;
    uint16_t source_count = 0;
    uint16_t source_capacity = 0;
    AlListener* listener = nullptr;

    Sound3d() = default;
    ~Sound3d() { shutdown(); }
    Sound3d(const Sound3d&) = delete;
    Sound3d& operator=(const Sound3d&) = delete;

    // Opens the default device. With `on_current_context` set, the caller has made a context
    // current already (a loopback device) and OpenAL is started on that one.
    void init(uint8_t on_current_context = 0);
    void shutdown();
    bool is_started() const { return started != 0; }

    void set_distance_model(uint8_t model);
    void set_doppler_factor(float value);
    void set_doppler_velocity(float value);

    AlBuffer* new_buffer();
    AlBuffer* find_buffer(uint32_t al_name) const;
    void delete_buffer(AlBuffer* buffer);
    AlSource* new_source();
    AlSource* find_source(uint32_t al_name) const;
    void delete_source(AlSource* source);
};

extern Sound3d sound3d;
