#include "scene/particle/ParticleList.h"

#include "mesh/Actor.h"

#include <algorithm>
#include <cstdint>

namespace {
// The first growth of the slots; each later one adds as many slots as there are.
constexpr int32_t FIRST_GROWTH = 100;

bool is_placed(const Particle& p) {
    return p.model && p.model->sector;
}

void count_down(int32_t& n) {
    if (n > 0) --n;
}
} // namespace

int32_t ParticleList::add() {
    // Doubling keeps a frame of many spawns linear in their number. The array's step also
    // sizes its free list, which so grows in proportion too.
    if (slots.free_top == slots.free_head && slots.count >= slots.capacity)
        slots.grow_step = std::max(FIRST_GROWTH, slots.capacity);
    slots.add(nullptr); // a zeroed record
    auto* p = static_cast<Particle*>(slots.get_current());
    p->active = 1;
    p->in_use = 1;
    ++in_use_count;
    busy = 1;
    return slots.current;
}

void ParticleList::reserve(int32_t n) {
    const int64_t free = int64_t(slots.free_top - slots.free_head) + slots.capacity - slots.count;
    if (n <= free) return;
    const int64_t wanted = int64_t(slots.capacity) + n - free;
    slots.resize_capacity(
        int32_t(std::min<int64_t>(std::max<int64_t>(wanted, 2 * int64_t(slots.capacity)), INT32_MAX)));
}

void ParticleList::forget(const Particle& p) {
    if (p.in_use) count_down(in_use_count);
    if (is_placed(p)) count_down(placed_models);
}

void ParticleList::drop(int32_t slot, Particle& p) {
    forget(p);
    p.release();
    p.active = 0;
    slots.remove_at(slot);
}

bool ParticleList::any_placed() const {
    for (int32_t i = slots.count; i >= 1; --i) {
        const Particle* q = get(i);
        if (q && is_placed(*q)) return true;
    }
    return false;
}

void ParticleList::remove(int32_t slot) {
    Particle* p = get(slot);
    if (!p) return;
    drop(slot, *p);
    // The count only says whether a model may still be placed (a scene can take actors out of
    // its sectors behind the list's back): the walk, over model particles only, settles it.
    busy = placed_models > 0 && any_placed() ? 1 : 0;
}

void ParticleList::remove_all() {
    busy = 0;
    for (int32_t i = slots.count; i >= 1; --i)
        if (Particle* p = get(i)) drop(i, *p);
    in_use_count = placed_models = 0;
}

void ParticleList::clear() {
    busy = 0;
    remove_all();
    slots.grow_step = FIRST_GROWTH;
    slots.clear(1);
}

void ParticleList::reset() {
    busy = 0;
    remove_all();
    finished = emitted = 0;
    start_time = 0;
    emit_remainder = 0;
}

void ParticleList::take(Particle& p, int32_t value, Sector* sector) {
    if (!p.in_use) ++in_use_count;
    const bool was_placed = is_placed(p);
    if (p.attach(value, sector) && !was_placed) ++placed_models;
}

int32_t ParticleList::attach(int32_t slot, int32_t value, Sector* sector) {
    Particle* p = get(slot);
    if (!p) return 0;
    take(*p, value, sector);
    busy = 1;
    return 1;
}

int32_t ParticleList::attach_all(int32_t value, Sector* sector) {
    bool any = false;
    for (int32_t i = slots.count; i >= 1; --i)
        if (Particle* p = get(i)) {
            take(*p, value, sector);
            any = true;
        }
    if (any) busy = 1;
    return 1;
}

void ParticleList::detach(Particle& particle) {
    forget(particle);
    particle.detach();
    busy = in_use_count > 0 ? 1 : 0;
}

void ParticleList::detach_all() {
    busy = 0;
    emitted = 0;
    for (int32_t i = slots.count; i >= 1; --i)
        if (Particle* p = get(i)) p->detach();
    in_use_count = placed_models = 0;
}
