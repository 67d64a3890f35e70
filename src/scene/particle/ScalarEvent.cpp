/*
 * Draws a value into one particle field unless the event fades, then sets that field's rate toward
 * the next event.
 */
#include "scene/particle/ScalarEvent.h"

#include "core/Misc.h"
#include "scene/particle/Particle.h"
#include "scene/particle/ParticleTokenizer.h"

void ScalarEvent::apply(Particle& particle) const {
    if (!fade) set(particle, misc.random_float(value.min, value.max));
    const auto* target = static_cast<const ScalarEvent*>(next_event());
    if (!target) {
        rate(particle) = 0;
        return;
    }
    const float goal = misc.random_float(target->value.min, target->value.max);
    // Going from 4 to a goal of 10 over a span of 2 gives a rate of 3.
    rate(particle) = (goal - get(particle)) / span_to(*target);
}

void ScalarEvent::parse(ParticleTokenizer& tokenizer) {
    parse_head(tokenizer);
    tokenizer.parse_range(value);
}
