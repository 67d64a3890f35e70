#pragma once
// The HDR post effect, as far as the device start-up asks it so far: whether the device
// can run it. The effect itself comes with its own work.
#include <cstdint>

class GfxSystem;
struct GfxCaps;

class HdrEffect {
public:
    // Until the effect exists no device supports it.
    bool check_support(GfxSystem* system, const GfxCaps& caps, uint32_t adapter_format);
};

extern HdrEffect hdr_effect;
