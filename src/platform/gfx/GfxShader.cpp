#include "platform/gfx/GfxShader.h"

#include "platform/gfx/GfxDevice.h"
#include "platform/gfx/GfxProgramCache.h"

namespace {
uint32_t next_serial = 1;
}

GfxShader::GfxShader(GfxDevice* device, Kind kind, const char* source)
    : GfxResource(device, GFX_POOL_MANAGED), type(kind), text(source ? source : ""), id(next_serial++) {}

GfxShader::~GfxShader() {
    if (device) device->forget_shader(this);
}

bool GfxShader::validate(std::string& log) const {
    return GfxProgramCache::check_compile(type == VERTEX, text, log);
}
