/*
 * Keeps a table of named shader constants: fill sizes and names it, then find and entry_at look
 * entries up, giving null for an unknown name or an index out of range.
 */
#include "render/ShaderParams.h"

#include <cstring>
#include <strings.h>

ShaderParams::~ShaderParams() {
    ShaderParams::release();
}

void ShaderParams::allocate(int32_t n) {
    delete[] entries;
    count = n;
    entries = new Entry[n > 0 ? n : 0]();
}

void ShaderParams::release() {
    delete[] entries;
    entries = nullptr;
    count = 0;
    if (constants) constants->release();
    constants = nullptr;
}

ShaderParams::Entry* ShaderParams::entry_at(int32_t i) {
    return i >= 0 && i < count ? &entries[i] : nullptr;
}

ShaderParams::Entry* ShaderParams::find(const char* name) {
    if (!name) return nullptr;
    for (int32_t i = 0; i < count; i++)
        if (strcasecmp(entries[i].name, name) == 0) return &entries[i];
    return nullptr;
}

void ShaderParams::fill(std::initializer_list<const char*> names) {
    allocate((int32_t)names.size());
    int32_t i = 0;
    for (const char* n : names) {
        // strncpy writes no terminator when the name has 32 or more characters, so the last byte
        // is set separately.
        std::strncpy(entries[i].name, n, 32);
        entries[i].name[32] = 0;
        entries[i].handle = 0;
        i++;
    }
}
