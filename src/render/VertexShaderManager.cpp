#include "render/VertexShaderManager.h"

#include <cstring>

void VertexShaderManager::set_constant(int id, const float* four) {
    if (id == FOG_CONSTANT && four) std::memcpy(fog_constant, four, sizeof fog_constant);
}

void VertexShaderManager::release_all() {}

const VertexShaderManager::Shader* VertexShaderManager::get_shader(int32_t, int32_t, int32_t, uint32_t,
                                                                   uint32_t, const uint32_t*) {
    return nullptr;
}

void VertexShaderManager::set_shader_constants(const Shader*) {}
