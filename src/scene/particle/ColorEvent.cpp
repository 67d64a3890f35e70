/*
 * Draws a random colour for a particle and sets the channel rates that lead to the next colour
 * event's own draw.
 */
#include "scene/particle/ColorEvent.h"

#include "core/Misc.h"
#include "scene/particle/Particle.h"
#include "scene/particle/ParticleTokenizer.h"

void ColorEvent::draw(const ColorRange& range, uint8_t out[4]) {
    // One weight serves red, green and blue, which keeps the mix between both ends: f = 64 with
    // 200 and 100 gives 125.
    const int32_t f = misc.random(256);
    for (int c = 0; c < 3; ++c)
        out[c] = static_cast<uint8_t>((range.first[c] * f + range.second[c] * (256 - f)) >> 8);
    out[3] = static_cast<uint8_t>(misc.random_range(range.first[3], range.second[3]));
}

void ColorEvent::apply(Particle& particle) const {
    if (!fade) draw(value, particle.colour);
    const auto* target = static_cast<const ColorEvent*>(next_event());
    if (!target) {
        // Without a following event the colour holds still.
        for (float& r : particle.colour_rate)
            r = 0;
        return;
    }
    uint8_t goal[4];
    draw(target->value, goal);
    const float span = span_to(*target);
    for (int c = 0; c < 4; ++c)
        particle.colour_rate[c] = float(int32_t(goal[c]) - int32_t(particle.colour[c])) / span;
}

void ColorEvent::parse(ParticleTokenizer& tokenizer) {
    parse_head(tokenizer);
    tokenizer.parse_color_range(value);
}
