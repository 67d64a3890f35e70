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

class ActorDef;
class ParticleEvent;
class ParticleList;
class Plane;
class Sector;
class Texture;
class TransformNode;
class View3D;
struct Particle;

class ParticleSequence {
public:
    static constexpr int32_t NAME_SIZE = 33;
    static constexpr int32_t TEXTURE_NAME_SIZE = 65;
    // What one sequence may ask for, and what one frame of it may spawn: beyond these a
    // single effect would hold the game for seconds per frame. The compiler refuses a larger
    // NUMPARTICLES or EMITRATE; a frame that is due more particles spawns this many.
    static constexpr int32_t MAX_PARTICLES = 50000;
    static constexpr float MAX_EMIT_RATE = 1000000.0f; // particles per second
    static constexpr int32_t MAX_SPAWN_PER_FRAME = 50000;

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

    // ---- running (a running emitter's particles of this sequence live in `list`)
    // Ages, moves and animates the particles, applies the events that are due and emits.
    // origin and displacement are in the frame the particles live in; node and world are the
    // emitter actor's root node and world matrix.
    void update(float elapsed, D3DVECTOR origin, D3DVECTOR displacement, float heading, TransformNode* node,
                const D3DMATRIX& world, uint8_t attach_mode, int16_t source_blend, int16_t dest_blend,
                Sector* sector, ParticleList& list);
    // Writes the live particles into the emitter's mesh as quads, one material for the draw.
    void draw(Plane* plane, View3D* view, float heading, const D3DMATRIX& world, int16_t source_blend,
              int16_t dest_blend, float elapsed, ParticleList& list);
    // Turns the models of the live particles by the camera (model sequences, with a view).
    void turn_models(View3D* view, float heading, float elapsed, ParticleList& list);
    // A particle in a new slot, and a dead slot brought back.
    void spawn(const D3DVECTOR& at, float heading, float elapsed, int16_t source_blend, int16_t dest_blend,
               uint8_t attach_mode, TransformNode* node, Sector* sector, ParticleList& list);
    void respawn(const D3DVECTOR& at, float heading, float elapsed, int16_t source_blend, int16_t dest_blend,
                 uint8_t attach_mode, TransformNode* node, Sector* sector, ParticleList& list, int32_t slot);
    // Applies the events from the particle's next one up to its event time.
    void apply_events(Particle& particle) const;
    // The definition the model particles are made of; null when none can be had.
    ActorDef* get_model();
    // The material words the quads and models draw with.
    static int32_t blend_word(int16_t source_blend, int16_t dest_blend);
    int32_t stage_word() const { return color_op | 0x20000 | alpha_op; }
    // A model's spawn yaw and pitch from an orientation (zero gives none).
    static void spawn_angles(const D3DVECTOR& o, float& yaw, float& pitch);

private:
    void place(Particle& p, const D3DVECTOR& at, float heading, float elapsed, uint8_t attach_mode);
    void pose_model(Particle& p, int32_t slot, int16_t source_blend, int16_t dest_blend, uint8_t attach_mode,
                    TransformNode* node, Sector* sector, ParticleList& list);
};
