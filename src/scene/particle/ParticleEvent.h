#pragma once
// One line of a sequence's timeline: at its time it sets one property of a particle. An
// event written with "fade so" sets nothing itself; the event of the same kind before it
// starts a linear change that arrives at the faded event's value at its time (`next`).
// Events are built by the compiler and shared read-only by every particle of the effect.
#include <cstdint>

class ParticleSequence;
class ParticleTokenizer;
struct Particle;

enum : int32_t {
    PEV_SIZE = 0,
    PEV_COLOR = 1,
    PEV_COLORRED = 2,
    PEV_COLORGREEN = 3,
    PEV_COLORBLUE = 4,
    PEV_COLORALPHA = 5,
    PEV_VELOCITY = 6,
    PEV_VELOCITYX = 7,
    PEV_VELOCITYY = 8,
    PEV_VELOCITYZ = 9,
    PEV_EVENTTIMER = 10,
};

class ParticleEvent {
public:
    static constexpr int32_t KIND_COUNT = 11;

    int32_t kind = -1;
    uint8_t fade = 0;
    float time_min = 0;
    float time_max = 0;
    float time = 0; // drawn from time_min..time_max when the script was compiled
    ParticleSequence* sequence = nullptr;
    int16_t next = 0; // 1-based position of the next fading event of this kind; 0 none

    ParticleEvent() = default;
    ParticleEvent(const ParticleEvent&) = delete;
    ParticleEvent& operator=(const ParticleEvent&) = delete;
    virtual ~ParticleEvent() = default;

    virtual void apply(Particle& particle) const = 0;
    virtual bool can_fade() const { return true; }
    // Reads the event's word, "=" and its value from the tokenizer.
    virtual void parse(ParticleTokenizer& tokenizer) = 0;

    // The word of a kind as scripts write it, upper case.
    static const char* word(int32_t kind);

protected:
    explicit ParticleEvent(int32_t kind) : kind(kind) {}
    // The kind's word and the equals sign; the cursor is left on the value.
    void parse_head(ParticleTokenizer& tokenizer) const;
    // The event this one fades towards, null when none.
    const ParticleEvent* next_event() const;
    // Seconds from this event to its next; 1 when both fall on the same time.
    float span_to(const ParticleEvent& target) const;
};
