#include "render/PixelShaderManager.h"

PixelShaderManager::Shader* PixelShaderManager::get_shader(uint8_t, int32_t, int32_t, uint32_t) {
    return nullptr;
}

void PixelShaderManager::set_constants(Shader*, uint32_t) {}

void PixelShaderManager::release_all() {}
