#pragma once
// VELOCITY: the particle's whole velocity, drawn per axis, and its acceleration.
#include "scene/particle/ParticleEvent.h"
#include "scene/particle/VectorRange.h"

class VelocityEvent : public ParticleEvent {
public:
    VectorRange value = {};

    VelocityEvent() : ParticleEvent(PEV_VELOCITY) {}
    void apply(Particle& particle) const override;
    void parse(ParticleTokenizer& tokenizer) override;
};
