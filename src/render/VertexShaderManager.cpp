#include "render/VertexShaderManager.h"

void VertexShaderManager::release_all() {}
