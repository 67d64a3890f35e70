#include "render/HdrEffect.h"

bool HdrEffect::check_support(GfxSystem*, const GfxCaps&, uint32_t) {
    return false;
}
