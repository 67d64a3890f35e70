#pragma once
// The events whose value is one number (size, a colour channel, a velocity axis): the
// value is drawn into one field of the particle, and a fade sets that field's rate.
#include "scene/particle/FloatRange.h"
#include "scene/particle/ParticleEvent.h"

class ScalarEvent : public ParticleEvent {
public:
    FloatRange value = {};

    void apply(Particle& particle) const override;
    void parse(ParticleTokenizer& tokenizer) override;

protected:
    using ParticleEvent::ParticleEvent;
    virtual float get(const Particle& particle) const = 0;
    virtual void set(Particle& particle, float v) const = 0;
    virtual float& rate(Particle& particle) const = 0;
};
