/*
 * Hands out effect instances by number and steps them. `create` first looks for a stopped instance
 * of the same script in the recycling list and only then allocates one; `process` updates the
 * started instances and sends those that are over to that list. The instances are owned through
 * the pointers in `instances`, so `remove` ends both the object and its slot, while the recycling
 * list holds bare ids that must be dropped before that.
 */
#include "scene/particle/ParticleEmitterManager.h"

#include "scene/Scene.h"
#include "scene/View3D.h"
#include "scene/particle/ParticleEmitterInstance.h"

#include <cstring>

int16_t ParticleEmitterManager::create(Sector* sector, ParticleEmitter* from, const D3DVECTOR& local,
                                       const D3DVECTOR& origin, uint8_t attach_mode, float heading,
                                       uint32_t delay, uint32_t duration, WorldObject* owner) {
    // A null `from` has no script to match, so it goes straight to a new instance.
    if (from) {
        for (int32_t entry = 0; entry < recycled_count; ++entry) {
            ParticleEmitterInstance* in = get(recycled[entry]);
            if (!in || in->started || in->emitter.script_id != from->script_id) continue;
            in->restart(sector, from, local, origin, attach_mode, heading, delay, duration);
            // Zero keeps the instance alive: it only leaves the list, so that it cannot be handed
            // out twice.
            drop_recycled(entry, 0);
            return in->id;
        }
    }
    auto* in = new ParticleEmitterInstance;
    in->start(sector, from, local, origin, attach_mode, heading, owner, delay, duration);
    instances.add(&in);
    in->id = int16_t(instances.current);
    return in->id;
}

ParticleEmitterInstance* ParticleEmitterManager::get(int32_t id) const {
    void* slot = instances.get(id);
    return slot ? *static_cast<ParticleEmitterInstance**>(slot) : nullptr;
}

void ParticleEmitterManager::remove(int32_t id) {
    ParticleEmitterInstance* in = get(id);
    if (!in) return;
    // A removed slot may soon hold another effect, which the recycling must never delete.
    for (int32_t entry = recycled_count - 1; entry >= 0; --entry)
        if (recycled[entry] == id) drop_recycled(entry, 0);
    delete in;
    instances.remove_at(id);
}

void ParticleEmitterManager::process(View3D* view) {
    if (!view || !view->scene) return;
    view->scene->prepare_occluders(view);
    for (int32_t id = instances.count; id >= 1; --id) {
        ParticleEmitterInstance* in = get(id);
        if (!in || !in->started) continue;
        // `recycle` refuses an instance that is not started, so it has to run before `stop` ends
        // that state.
        if (!in->update(view) && recycle(id)) stop(id);
    }
    view->scene->end_occluders();
}

void ParticleEmitterManager::delete_all() {
    for (int32_t id = instances.count; id >= 1; --id)
        remove(id);
    instances.clear(1);
    recycled_count = 0;
}

int32_t ParticleEmitterManager::recycle(int32_t id) {
    ParticleEmitterInstance* in = get(id);
    if (!in || !in->started) return 0;
    // With 100 ids waiting, the oldest instance is deleted to make room.
    if (recycled_count >= RECYCLE_MAX) drop_recycled(0, 1);
    recycled[recycled_count++] = id;
    return 1;
}

int32_t ParticleEmitterManager::drop_recycled(int32_t entry, int32_t delete_it) {
    if (entry < 0 || entry >= recycled_count) return 0;
    const int32_t id = recycled[entry];
    // Closes the gap and keeps the order by age: dropping entry 1 of 5 moves 3 ids down.
    std::memmove(recycled + entry, recycled + entry + 1,
                 sizeof(int32_t) * size_t(recycled_count - entry - 1));
    --recycled_count;
    if (delete_it) remove(id);
    return 1;
}

void ParticleEmitterManager::stop(int32_t id) {
    if (ParticleEmitterInstance* in = get(id)) in->stop();
}

int32_t ParticleEmitterManager::mark_started(int32_t id) {
    if (ParticleEmitterInstance* in = get(id)) in->mark_started();
    return 1;
}

int32_t ParticleEmitterManager::begin(int32_t id, Sector* sector) {
    if (ParticleEmitterInstance* in = get(id)) in->begin(sector);
    return 1;
}
