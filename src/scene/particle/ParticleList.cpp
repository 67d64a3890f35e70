#include "scene/particle/ParticleList.h"

#include "mesh/Actor.h"

#include <cstring>

int32_t ParticleList::add() {
    Particle zero;
    std::memset(static_cast<void*>(&zero), 0, sizeof zero);
    slots.add(&zero);
    auto* p = static_cast<Particle*>(slots.get_current());
    p->active = 1;
    p->in_use = 1;
    busy = 1;
    return slots.current;
}

void ParticleList::remove(int32_t slot) {
    Particle* p = get(slot);
    if (!p) return;
    p->release();
    p->active = 0;
    slots.remove_at(slot);
    busy = 0;
    for (int32_t i = slots.count; i >= 1; --i) {
        const Particle* q = get(i);
        if (q && q->model && q->model->sector) {
            busy = 1;
            break;
        }
    }
}

void ParticleList::remove_all() {
    busy = 0;
    for (int32_t i = slots.count; i >= 1; --i)
        if (get(i)) remove(i);
}

void ParticleList::clear() {
    busy = 0;
    remove_all();
    slots.clear(1);
}

void ParticleList::reset() {
    busy = 0;
    remove_all();
    finished = emitted = 0;
    start_time = 0;
    emit_remainder = 0;
}

int32_t ParticleList::attach(int32_t slot, int32_t value, Sector* sector) {
    Particle* p = get(slot);
    if (!p) return 0;
    p->attach(value, sector);
    busy = 1;
    return 1;
}

int32_t ParticleList::attach_all(int32_t value, Sector* sector) {
    bool any = false;
    for (int32_t i = slots.count; i >= 1; --i)
        if (Particle* p = get(i)) {
            p->attach(value, sector);
            any = true;
        }
    if (any) busy = 1;
    return 1;
}

void ParticleList::detach(Particle& particle) {
    particle.detach();
    busy = 0;
    for (int32_t i = slots.count; i >= 1; --i) {
        const Particle* q = get(i);
        if (q && q->in_use) {
            busy = 1;
            break;
        }
    }
}

void ParticleList::detach_all() {
    busy = 0;
    emitted = 0;
    for (int32_t i = slots.count; i >= 1; --i)
        if (Particle* p = get(i)) p->detach();
}
