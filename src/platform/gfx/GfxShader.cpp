/*
 * Holds a program's source and the word store behind its named constants. set_constant_layout has
 * to fill that store before find_constant can give an index for write_constant. Each change of the
 * values raises generation, so a cached copy can be recognised as stale.
 */
#include "platform/gfx/GfxShader.h"

#include "platform/gfx/GfxDevice.h"
#include "platform/gfx/GfxProgramCache.h"

#include <cstring>
#include <strings.h>

namespace {
uint32_t next_serial = 1;
}

GfxShader::GfxShader(GfxDevice* device, Kind kind, const char* source)
    : GfxResource(device, GFX_POOL_MANAGED), type(kind), text(source ? source : ""), id(next_serial++) {}

GfxShader::~GfxShader() {
    // Runs before the base destructor untracks the object; after orphan() device is null and both
    // calls are skipped.
    if (device) device->forget_shader(this);
}

bool GfxShader::validate(std::string& log) const {
    return GfxProgramCache::check_compile(type == VERTEX, text, log);
}

void GfxShader::set_constant_layout(std::vector<GfxNamedConstant> layout, std::vector<uint32_t> initial) {
    named = std::move(layout);
    defaults = std::move(initial);
    values = defaults;
    generation++;
}

int GfxShader::find_constant(const char* name) const {
    if (!name) return -1;
    for (size_t i = 0; i < named.size(); i++)
        if (strcasecmp(named[i].name.c_str(), name) == 0) return (int)i;
    return -1;
}

uint32_t GfxShader::write_constant(int index, const void* data, uint32_t count, bool data_is_float) {
    if (index < 0 || index >= (int)named.size() || !data) return 0;
    const GfxNamedConstant& c = named[index];
    // Surplus input is dropped: three vec4 elements hold 3 * 1 * 4 = 12 words, so a count of 16
    // writes 12, while a count of 5 leaves words 5 to 11 unchanged.
    const uint32_t n = count < c.words() ? count : c.words();
    uint32_t* out = &values[c.offset];
    for (uint32_t i = 0; i < n; i++) {
        uint32_t word;
        std::memcpy(&word, static_cast<const uint8_t*>(data) + 4 * i, 4);
        float f;
        int32_t k;
        std::memcpy(&f, &word, 4);
        std::memcpy(&k, &word, 4);
        if (c.base == 0) {
            const float v = data_is_float ? f : (float)k;
            std::memcpy(&out[i], &v, 4);
        } else if (c.base == 1) {
            // The cast drops the fraction, so 2.9 is stored as 2 and -1.7 as -1.
            out[i] = data_is_float ? (uint32_t)(int32_t)f : word;
        } else {
            out[i] = (data_is_float ? f != 0.0f : k != 0) ? 1 : 0;
        }
    }
    generation++;
    return n;
}

void GfxShader::set_defaults() {
    values = defaults;
    generation++;
}
