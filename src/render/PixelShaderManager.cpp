#include "render/PixelShaderManager.h"

void PixelShaderManager::release_all() {}
