#pragma once
// Holds one effect-file object and the device to make it on. Our device has no effect-file
// framework, so a load with a name and a device answers the device's "not available".
#include "platform/gfx/GfxTypes.h"

#include <cstdint>

class GfxDevice;

class EffectHolder {
public:
    void* effect = nullptr;      // owned; our device never makes one
    GfxDevice* device = nullptr; // not owned

    EffectHolder() = default;
    EffectHolder(const EffectHolder&) = delete;
    EffectHolder& operator=(const EffectHolder&) = delete;
    ~EffectHolder() { release(); }

    void set_device(GfxDevice* d) { device = d; }
    // 0 for an empty name or without a device; otherwise 1, or the device's failure.
    int32_t load(const char* name);
    void release();
};

extern EffectHolder hlsl_effect;
