#include "render/VertexShaderManager.h"

#include "core/CallLog.h"

#include <cstring>

void VertexShaderManager::set_constant(int id, const float* four) {
    if (id == FOG_CONSTANT && four) std::memcpy(fog_constant, four, sizeof fog_constant);
}

void VertexShaderManager::set_constant(const Shader*, int row, int first, int count, const float*) {
    call_log.add("VertexShaderManager::set_constant(%d, %d, %d)", row, first, count);
}

void VertexShaderManager::release_all() {}

const VertexShaderManager::Shader* VertexShaderManager::get_shader(int32_t, int32_t, int32_t, uint32_t,
                                                                   uint32_t, const uint32_t*) {
    return nullptr;
}

void VertexShaderManager::set_shader_constants(const Shader*) {}
