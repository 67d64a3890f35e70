#pragma once
// EVENTTIMER: sets the particle's event clock, so that a value below the event's own time
// makes the timeline from there repeat. It cannot fade.
#include "scene/particle/FloatRange.h"
#include "scene/particle/ParticleEvent.h"

class EventTimerEvent : public ParticleEvent {
public:
    FloatRange value = {};

    EventTimerEvent() : ParticleEvent(PEV_EVENTTIMER) {}
    void apply(Particle& particle) const override;
    bool can_fade() const override { return false; }
    void parse(ParticleTokenizer& tokenizer) override;
};
