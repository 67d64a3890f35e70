/*
 * Holds what the event kinds share: the table of script words and messages, the reading of a word
 * with its equals sign, and the lookup of the event to fade towards with the time it takes.
 */
#include "scene/particle/ParticleEvent.h"

#include "scene/particle/ParticleSequence.h"
#include "scene/particle/ParticleTokenizer.h"

namespace {
struct KindText {
    const char* word;
    const char* missing_word;
    const char* missing_equals;
};

// Indexed by kind, so the rows must follow the PEV_ values: row 5 is COLORALPHA.
const KindText kind_texts[ParticleEvent::KIND_COUNT] = {
    {"SIZE", "Expecting Size!", "Expecting = after Size."},
    {"COLOR", "Expecting Color!", "Expecting = after Color."},
    {"COLORRED", "Expecting ColorRed!", "Expecting = after ColorRed."},
    {"COLORGREEN", "Expecting ColorGreen!", "Expecting = after ColorGreen."},
    {"COLORBLUE", "Expecting ColorBlue!", "Expecting = after ColorBlue."},
    {"COLORALPHA", "Expecting ColorAlpha!", "Expecting = after ColorAlpha."},
    {"VELOCITY", "Expecting Velocity!", "Expecting = after Velocity."},
    {"VELOCITYX", "Expecting VelocityX!", "Expecting = after VelocityX."},
    {"VELOCITYY", "Expecting VelocityY!", "Expecting = after VelocityY."},
    {"VELOCITYZ", "Expecting VelocityZ!", "Expecting = after VelocityZ."},
    {"EVENTTIMER", "Expecting EventTimer!", "Expecting = after EventTimer."},
};
} // namespace

const char* ParticleEvent::word(int32_t kind) {
    return kind >= 0 && kind < KIND_COUNT ? kind_texts[kind].word : "";
}

void ParticleEvent::parse_head(ParticleTokenizer& tokenizer) const {
    // Needs a kind from 0 to 10, as the table is indexed directly.
    const KindText& t = kind_texts[kind];
    if (!tokenizer.is(t.word)) ParticleTokenizer::fail("%s", t.missing_word);
    tokenizer.advance();
    tokenizer.expect(PTOK_EQUALS, t.missing_equals);
    tokenizer.advance();
}

const ParticleEvent* ParticleEvent::next_event() const {
    return next && sequence ? sequence->event(next) : nullptr;
}

float ParticleEvent::span_to(const ParticleEvent& target) const {
    // Events at 2.0 and 3.5 give 1.5; a span of zero becomes 1, so callers can divide by the
    // result.
    const float span = target.time - time;
    return span == 0.0f ? 1.0f : span;
}
