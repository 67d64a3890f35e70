/*
 * Draws a random number from the parsed range and overwrites the particle's event clock with it
 * when applied.
 */
#include "scene/particle/EventTimerEvent.h"

#include "core/Misc.h"
#include "scene/particle/Particle.h"
#include "scene/particle/ParticleTokenizer.h"

void EventTimerEvent::apply(Particle& particle) const {
    particle.event_time = misc.random_float(value.min, value.max);
}

void EventTimerEvent::parse(ParticleTokenizer& tokenizer) {
    parse_head(tokenizer);
    tokenizer.parse_range(value);
}
