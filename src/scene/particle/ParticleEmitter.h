#pragma once
// A particle effect: the compiled template of a particle script, or a running copy that
// borrows its template's sequences. Compiling turns a script text into the template's
// sequences and events; the outcome of the last compilation is kept in
// `particle_compile_message`.
#include "core/DynArray.h"
#include "platform/math/MathTypes.h"
#include "scene/particle/VectorRange.h"

#include <cstdint>

class ParticleEvent;
class ParticleSequence;
class ParticleTokenizer;

class ParticleEmitter {
public:
    static constexpr int32_t NAME_SIZE = 33;
    static constexpr int32_t MESSAGE_SIZE = 256;
    static constexpr int32_t IDLE_COUNTDOWN = 100000;
    static constexpr const char* VERSION = "1.00";
    static constexpr const char* SUCCESS_MESSAGE = "0 error(s), you're good to go!";

    uint8_t initialised = 0;
    uint8_t attach_mode = 0;
    char name[NAME_SIZE] = {}; // the script's name token, quotes included
    int32_t script_id = 0;     // member number of the script in the particle-script resource
    VectorRange position_range = {};
    D3DVECTOR position = {};
    int16_t source_blend = 0;
    int16_t dest_blend = 0;
    int32_t owns_sequences = 0;
    int32_t users = 0; // emitters that borrow this template's sequences
    int32_t idle = 0;  // countdown read by the resource's purge
    ParticleEmitter* template_emitter = nullptr;
    DynArray* sequences = nullptr; // ParticleSequence pointers

    ParticleEmitter() = default;
    ParticleEmitter(const ParticleEmitter&) = delete;
    ParticleEmitter& operator=(const ParticleEmitter&) = delete;
    ~ParticleEmitter() { deinit(); }

    void init();
    void deinit();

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
};

extern char particle_compile_message[ParticleEmitter::MESSAGE_SIZE];
