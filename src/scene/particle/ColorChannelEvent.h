#pragma once
// COLORRED, COLORGREEN, COLORBLUE, COLORALPHA: one byte of the particle's colour (the value
// truncated, its low eight bits kept) and that channel's rate. A fade aims at the drawn
// target as it is, not truncated.
#include "scene/particle/Particle.h"
#include "scene/particle/ParticleTokenizer.h"
#include "scene/particle/ScalarEvent.h"

template <int32_t Kind, int Channel> class ColorChannelEvent : public ScalarEvent {
public:
    ColorChannelEvent() : ScalarEvent(Kind) {}

protected:
    float get(const Particle& p) const override { return p.colour[Channel]; }
    void set(Particle& p, float v) const override {
        p.colour[Channel] = static_cast<uint8_t>(ParticleTokenizer::truncate(v));
    }
    float& rate(Particle& p) const override { return p.colour_rate[Channel]; }
};

using ColorRedEvent = ColorChannelEvent<PEV_COLORRED, 0>;
using ColorGreenEvent = ColorChannelEvent<PEV_COLORGREEN, 1>;
using ColorBlueEvent = ColorChannelEvent<PEV_COLORBLUE, 2>;
using ColorAlphaEvent = ColorChannelEvent<PEV_COLORALPHA, 3>;
