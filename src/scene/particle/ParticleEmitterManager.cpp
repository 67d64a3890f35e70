#include "scene/particle/ParticleEmitterManager.h"

#include "core/CallLog.h"

void ParticleEmitterManager::clear() {
    call_log.add("ParticleEmitterManager::clear()");
}
