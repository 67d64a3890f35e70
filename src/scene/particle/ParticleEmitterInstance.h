#pragma once
// One running particle effect of the effect manager: a copy of a script's emitter sharing the
// template's compiled sequences, the model through which it is drawn and culled in a sector,
// and the rules that keep it on the object it belongs to.
#include "platform/math/MathTypes.h"
#include "scene/particle/ParticleEmitter.h"

#include <cstdint>

class Actor;
class Sector;
class TransformNode;
class View3D;
class WorldObject;

class ParticleEmitterInstance {
public:
    static constexpr float MODEL_RADIUS = 200.0f;

    int16_t id = 0;      // the slot number in the manager
    uint8_t started = 0; // in use; cleared when stopped
    D3DVECTOR local_position = {};
    float angle = 0; // heading, radians
    Actor* parent_actor = nullptr;
    TransformNode* parent_node = nullptr; // null: the parent actor's root
    Actor* follow_actor = nullptr;        // whose heading and position the effect takes when it begins
    uint8_t attached = 0;
    uint8_t following = 0;
    float time_scale = 0;
    uint32_t start_time = 0;  // game time the effect begins at
    uint32_t end_time = 0;    // game time emission stops at; 0 = runs until stopped
    uint32_t last_update = 0; // 0 = never stepped
    ParticleEmitter emitter;

    ParticleEmitterInstance() = default;
    ParticleEmitterInstance(const ParticleEmitterInstance&) = delete;
    ParticleEmitterInstance& operator=(const ParticleEmitterInstance&) = delete;
    ~ParticleEmitterInstance() { deinit(); }

    void deinit();
    void setup(ParticleEmitter* from, const D3DVECTOR& local, Sector* sector, WorldObject* owner);
    void start(Sector* sector, ParticleEmitter* from, const D3DVECTOR& local, const D3DVECTOR& origin,
               uint8_t attach_mode, float heading, WorldObject* owner, uint32_t delay, uint32_t duration);
    void restart(Sector* sector, ParticleEmitter* from, const D3DVECTOR& local, const D3DVECTOR& origin,
                 uint8_t attach_mode, float heading, uint32_t delay, uint32_t duration);
    int32_t mark_started();
    int32_t begin(Sector* sector);
    void stop();
    void attach_to(Actor* actor, TransformNode* node);
    void follow(Actor* actor);
    // One step; 0 when the effect is over.
    int32_t update(View3D* view);
    int32_t is_expired() const;

private:
    void place(const D3DVECTOR& local, const D3DVECTOR& origin, uint8_t attach_mode, float heading,
               uint32_t delay, uint32_t duration);
    // The world point of a local position turned by the heading about the origin.
    static D3DVECTOR turn(const D3DVECTOR& local, float heading, const D3DVECTOR& origin);
    // The frame's game seconds, or those since the last step.
    float frame_seconds() const;
    float seconds_since_last(uint32_t now) const;
};
