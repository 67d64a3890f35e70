#pragma once
// One EVENTSEQUENCE block of a particle script: a stream of particles with its emission,
// motion and look, and the timeline of events applied to every particle. Every property a
// script leaves out is 0. The compiled sequences belong to a template emitter and are
// shared read-only by every running copy of the effect.
#include "core/DynArray.h"
#include "platform/math/MathTypes.h"
#include "scene/particle/FloatRange.h"
#include "scene/particle/VectorRange.h"

#include <cstdint>

class ParticleEvent;
class Texture;

class ParticleSequence {
public:
    static constexpr int32_t NAME_SIZE = 33;
    static constexpr int32_t TEXTURE_NAME_SIZE = 65;

    uint8_t initialised = 0;
    FloatRange lifetime = {};
    FloatRange emit_rate = {};
    VectorRange spawn_direction = {};
    VectorRange emit_radius = {};
    VectorRange gravity = {};
    uint8_t follow_camera = 0;
    D3DVECTOR orientation = {};
    float orientation_roll = 0;
    D3DVECTOR offset = {};
    float time_delay = 0; // milliseconds
    uint8_t self_rotation = 0;
    D3DVECTOR self_rotation_axis = {};
    FloatRange self_rotation_speed = {};
    uint8_t has_rotation = 0;
    FloatRange rotation_speed = {};
    D3DVECTOR rotation_centre = {};
    D3DVECTOR rotation_axis = {};
    char model_name[NAME_SIZE] = {};
    char texture_name[TEXTURE_NAME_SIZE] = {};
    char name[NAME_SIZE] = {};
    uint8_t random_frames = 0;
    float frame_period = 0;
    int32_t frame_count = 0;
    int32_t color_op = 0;
    int32_t alpha_op = 0;
    int32_t max_particles = 0;
    int32_t loop = 0;
    uint8_t model_particles = 0;
    uint32_t model_handle = 0;
    void* model = nullptr;
    Texture* texture = nullptr;
    DynArray events{sizeof(ParticleEvent*), 16, 0}; // owned events, by time once compiled

    ParticleSequence() = default;
    ParticleSequence(const ParticleSequence&) = delete;
    ParticleSequence& operator=(const ParticleSequence&) = delete;
    ~ParticleSequence() { deinit(); }

    void init();
    void deinit();

    void set_name(const char* text);
    void set_model_name(const char* text);
    void set_texture(const char* text);
    FloatRange get_lifetime() const { return lifetime; }

    int32_t event_count() const { return events.count; }
    // Event i (1-based), null outside the list.
    ParticleEvent* event(int32_t i) const;
    void add_event(ParticleEvent* event) { events.add(&event); }

    // Draws every event's time from its range (last event first), once per compilation.
    void randomize_event_times();
    void sort_events();
    // Each event's `next`: the first later event of its kind that fades.
    void link_fades();
};
