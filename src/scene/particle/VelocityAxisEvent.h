#pragma once
// VELOCITYX, VELOCITYY, VELOCITYZ: one axis of the particle's velocity and of its
// acceleration; the other axes are left alone.
#include "scene/particle/Particle.h"
#include "scene/particle/ScalarEvent.h"

template <int32_t Kind, float D3DVECTOR::*Axis> class VelocityAxisEvent : public ScalarEvent {
public:
    VelocityAxisEvent() : ScalarEvent(Kind) {}

protected:
    float get(const Particle& p) const override { return p.velocity.*Axis; }
    void set(Particle& p, float v) const override { p.velocity.*Axis = v; }
    float& rate(Particle& p) const override { return p.acceleration.*Axis; }
};

using VelocityXEvent = VelocityAxisEvent<PEV_VELOCITYX, &D3DVECTOR::x>;
using VelocityYEvent = VelocityAxisEvent<PEV_VELOCITYY, &D3DVECTOR::y>;
using VelocityZEvent = VelocityAxisEvent<PEV_VELOCITYZ, &D3DVECTOR::z>;
