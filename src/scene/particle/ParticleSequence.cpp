/*
 * Keeps one sequence's names, texture and timeline of events, which it owns and deletes in
 * `deinit`. The timeline steps build on each other: times are drawn first, then sorted, then
 * linked, because `link_fades` stores positions that a later sort would make wrong.
 */
#include "scene/particle/ParticleSequence.h"

#include "core/Misc.h"
#include "render/TextureManager.h"
#include "scene/particle/ParticleEvent.h"

#include <cmath>
#include <cstdio>

void ParticleSequence::init() {
    initialised = 1;
    model = nullptr;
}

void ParticleSequence::deinit() {
    if (!initialised) return;
    // The array holds only pointers, so the events are deleted before it is cleared.
    for (int32_t i = events.count; i >= 1; --i)
        delete event(i);
    events.clear();
    // The model service gives out no models in this game, so no handle is held to give back.
    model_handle = 0;
    model = nullptr;
    if (texture) texture_manager.release(texture);
    texture = nullptr;
    initialised = 0;
}

void ParticleSequence::set_name(const char* text) {
    std::snprintf(name, sizeof name, "%s", text);
}

void ParticleSequence::set_model_name(const char* text) {
    // An empty text keeps the earlier model name.
    if (*text) std::snprintf(model_name, sizeof model_name, "%s", text);
}

void ParticleSequence::set_texture(const char* text) {
    std::snprintf(texture_name, sizeof texture_name, "%s", text);
    if (texture) texture_manager.release(texture);
    texture = texture_manager.get(texture_name, 1, false, false);
}

ParticleEvent* ParticleSequence::event(int32_t i) const {
    void* slot = events.get(i);
    return slot ? *static_cast<ParticleEvent**>(slot) : nullptr;
}

void ParticleSequence::randomize_event_times() {
    for (int32_t i = events.count; i >= 1; --i) {
        ParticleEvent* e = event(i);
        // Drawn once per event and not per particle, since the particles share the events.
        e->time = misc.random_float(e->time_min, e->time_max);
    }
}

void ParticleSequence::sort_events() {
    events.sort([](const void* a, const void* b) {
        // A time that is no number sorts last, so the order stays a total one.
        auto key = [](const void* e) {
            const float t = (*static_cast<ParticleEvent* const*>(e))->time;
            return std::isnan(t) ? HUGE_VALF : t;
        };
        const float ta = key(a), tb = key(b);
        return ta < tb ? -1 : (ta > tb ? 1 : 0);
    });
}

// Links each event that can fade to the nearest later one of its kind marked `fade`. With SIZE at
// 0 and fading SIZE at 2 and at 5, `next` becomes 2, 3 and 0. An event of the same kind without
// `fade` in between is passed over and does not end the search.
void ParticleSequence::link_fades() {
    const int32_t n = events.count;
    for (int32_t i = 1; i <= n; ++i) {
        ParticleEvent* e = event(i);
        e->next = 0;
        if (!e->can_fade()) continue;
        // `next` is 16-bit: events beyond its reach are not linked.
        for (int32_t j = i + 1; j <= n && j <= INT16_MAX; ++j) {
            const ParticleEvent* later = event(j);
            if (later->kind == e->kind && later->fade) {
                e->next = static_cast<int16_t>(j);
                break;
            }
        }
    }
}
