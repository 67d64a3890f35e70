#include "render/EffectHolder.h"

int32_t EffectHolder::load(const char* name) {
    if (!name || !name[0] || !device) return 0;
    // The effect comes from the named file, never a fixed one; the device cannot make it.
    return (int32_t)GFX_ERR_NOT_AVAILABLE;
}

void EffectHolder::release() {
    device = nullptr;
    effect = nullptr;
}
