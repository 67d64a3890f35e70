#pragma once
// COLOR: all four channels. Red, green and blue are drawn on one line between the two
// colours of the range (one weight for the three); alpha is drawn on its own.
#include "scene/particle/ColorRange.h"
#include "scene/particle/ParticleEvent.h"

class ColorEvent : public ParticleEvent {
public:
    ColorRange value = {};

    ColorEvent() : ParticleEvent(PEV_COLOR) {}
    void apply(Particle& particle) const override;
    void parse(ParticleTokenizer& tokenizer) override;

    static void draw(const ColorRange& range, uint8_t out[4]);
};
