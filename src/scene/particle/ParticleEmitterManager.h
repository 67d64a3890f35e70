#pragma once
// Every particle emitter of the running scenes, global `particle_emitter_man`.
class ParticleEmitterManager {
public:
    // Removes every emitter.
    void clear();
};

extern ParticleEmitterManager particle_emitter_man;
