/*
 * Draws a whole velocity unless the event fades, then sets the acceleration that leads to a
 * velocity drawn from the next event's range.
 */
#include "scene/particle/VelocityEvent.h"

#include "scene/particle/Particle.h"
#include "scene/particle/ParticleTokenizer.h"

void VelocityEvent::apply(Particle& particle) const {
    if (!fade) particle.velocity = random_vector(value);
    const auto* target = static_cast<const VelocityEvent*>(next_event());
    if (!target) {
        particle.acceleration = {0, 0, 0};
        return;
    }
    // One goal is drawn for all three axes, which share the span and so arrive together.
    const D3DVECTOR goal = random_vector(target->value);
    const float span = span_to(*target);
    particle.acceleration.x = (goal.x - particle.velocity.x) / span;
    particle.acceleration.y = (goal.y - particle.velocity.y) / span;
    particle.acceleration.z = (goal.z - particle.velocity.z) / span;
}

void VelocityEvent::parse(ParticleTokenizer& tokenizer) {
    parse_head(tokenizer);
    tokenizer.parse_vector_range(value);
}
