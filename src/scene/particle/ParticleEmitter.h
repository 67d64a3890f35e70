#pragma once
// A particle effect: the compiled template of a particle script, or a running copy that
// borrows its template's sequences. Compiling turns a script text into the template's
// sequences and events; the outcome of the last compilation is kept in
// `particle_compile_message`.
//
// A running copy keeps one particle list per sequence and writes its particles every frame
// as quads into its own mesh (`plane`), which its owner shows through `actor` in a sector.
#include "core/DynArray.h"
#include "platform/math/MathTypes.h"
#include "scene/WorldObject.h"
#include "scene/particle/VectorRange.h"

#include <cstdint>

class Actor;
class ParticleEvent;
class ParticleList;
class ParticleSequence;
class ParticleTokenizer;
class Plane;
class Sector;
class View3D;

class ParticleEmitter final : public WorldObject {
public:
    using ReleaseCallback = void (*)(ParticleEmitter* emitter);

    static constexpr int32_t NAME_SIZE = 33;
    static constexpr int32_t MESSAGE_SIZE = 256;
    static constexpr int32_t IDLE_COUNTDOWN = 100000;
    static constexpr const char* VERSION = "1.00";
    static constexpr const char* SUCCESS_MESSAGE = "0 error(s), you're good to go!";
    static constexpr int32_t PLANE_KIND_PARTICLES = 7;

    uint8_t initialised = 0;
    uint8_t running = 0;
    uint8_t attach_mode = 0;   // 0 to 4: how particles follow the emitter
    char name[NAME_SIZE] = {}; // the script's name token, quotes included
    int32_t script_id = 0;     // member number of the script in the particle-script resource
    Plane* plane = nullptr;    // the quad mesh, owned (vertex format 4, plane kind 7)
    Actor* actor = nullptr;    // shows the mesh in a sector; owned
    VectorRange position_range = {};
    D3DVECTOR position = {};
    D3DVECTOR previous_position = {};
    float heading = 0; // radians about world Z
    int16_t source_blend = 0;
    int16_t dest_blend = 0;
    ReleaseCallback release_callback = nullptr;
    int32_t owns_sequences = 0;
    int32_t users = 0; // emitters that borrow this template's sequences
    int32_t idle = 0;  // countdown read by the resource's purge
    ParticleEmitter* template_emitter = nullptr;
    DynArray* sequences = nullptr; // ParticleSequence pointers
    ParticleList* lists = nullptr; // one per sequence, made on first need

    ParticleEmitter() = default;
    ParticleEmitter(const ParticleEmitter&) = delete;
    ParticleEmitter& operator=(const ParticleEmitter&) = delete;
    ~ParticleEmitter() { deinit(0); }

    void init() override;
    void deinit() override { deinit(0); }
    // With keep_plane set the mesh stays for the caller.
    void deinit(int32_t keep_plane);
    void free_plane();
    // Borrows the compiled sequences of the source's template (nothing when it has none).
    void share_script(ParticleEmitter* source);
    void set_release_callback(ReleaseCallback f) { release_callback = f; }

    // ---- running
    bool start(Sector* sector);
    bool set_running();
    void restart_sequences();
    void stop_emitting();
    void stop();
    void kill();
    int32_t count_particles() const;
    bool is_visible(View3D* view) const;
    bool all_model_sequences() const;
    void create_lists();
    // One frame of elapsed seconds; with a view the quads are written and models turned.
    void update(float elapsed, View3D* view);

    // Compiles a zero-terminated script into this template, replacing its sequences. False
    // when it does not compile: the emitter then has no sequences and the message says why.
    bool compile(const char* text);
    void parse_system_block(ParticleTokenizer& tokenizer);
    void parse_sequence_block(ParticleSequence& sequence, ParticleTokenizer& tokenizer);
    void clear_sequences();
    void set_name(const char* text);

    int32_t sequence_count() const { return sequences ? sequences->count : 0; }
    // Sequence i (1-based), null outside the list.
    ParticleSequence* sequence(int32_t i) const;

    // A new event of the kind the word names, null when it names none.
    static ParticleEvent* create_event(const char* word);
    static void set_message(const char* text);

private:
    void release_sequences();
};

extern char particle_compile_message[ParticleEmitter::MESSAGE_SIZE];
