#pragma once
// Every running particle effect of the game, global `particle_emitter_manager`. Game code
// starts an effect here and keeps its number (the instance's slot); the manager steps the
// effects once per world tick, stops those that are over and keeps up to 100 stopped ones
// for the next request of the same script. A stopped instance keeps its slot, so an id kept
// after its effect was over may name another effect later: owners remove their effect when
// they go away and forget the id.
#include "core/DynArrayB.h"
#include "platform/math/MathTypes.h"

#include <cstdint>

class ParticleEmitter;
class ParticleEmitterInstance;
class Sector;
class View3D;
class WorldObject;

class ParticleEmitterManager {
public:
    static constexpr int32_t RECYCLE_MAX = 100;

    DynArrayB instances{sizeof(ParticleEmitterInstance*), 20, 0, 0};
    int32_t recycled[RECYCLE_MAX] = {}; // ids of stopped instances, oldest first
    int32_t recycled_count = 0;

    ParticleEmitterManager() = default;
    ParticleEmitterManager(const ParticleEmitterManager&) = delete;
    ParticleEmitterManager& operator=(const ParticleEmitterManager&) = delete;
    ~ParticleEmitterManager() { delete_all(); }

    // The id of the instance that now shows the effect of the template's script.
    int16_t create(Sector* sector, ParticleEmitter* from, const D3DVECTOR& local, const D3DVECTOR& origin,
                   uint8_t attach_mode, float heading, uint32_t delay, uint32_t duration, WorldObject* owner);
    ParticleEmitterInstance* get(int32_t id) const;
    void remove(int32_t id);
    void process(View3D* view);
    void reset_recycling() { recycled_count = 0; }
    void delete_all();
    int32_t recycle(int32_t id);
    int32_t drop_recycled(int32_t entry, int32_t delete_it);
    void stop(int32_t id);
    int32_t mark_started(int32_t id);
    int32_t begin(int32_t id, Sector* sector);
    int32_t count() const { return instances.count; }
};

extern ParticleEmitterManager particle_emitter_manager;
