#include "render/VertexShaderManager.h"

#include <cstring>

void VertexShaderManager::set_constant(int id, const float* four) {
    if (id == FOG_CONSTANT && four) std::memcpy(fog_constant, four, sizeof fog_constant);
}

void VertexShaderManager::release_all() {}
