#pragma once
// SIZE: the particle's edge length, and its rate of change.
#include "scene/particle/Particle.h"
#include "scene/particle/ScalarEvent.h"

class SizeEvent : public ScalarEvent {
public:
    SizeEvent() : ScalarEvent(PEV_SIZE) {}

protected:
    float get(const Particle& p) const override { return p.size; }
    void set(Particle& p, float v) const override { p.size = v; }
    float& rate(Particle& p) const override { return p.size_rate; }
};
