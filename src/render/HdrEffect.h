#pragma once
// The HDR post effect: whether the device can run it, and its life cycle with the engine.
#include <cstdint>

class GfxSystem;
struct GfxCaps;

class HdrEffect {
public:
    int32_t state = 0; // 0 released, 1 initialised, 2 targets made

    // Until the effect draws, no device supports it.
    bool check_support(GfxSystem* system, const GfxCaps& caps, uint32_t adapter_format);
    void init();
    void release();
    // After a change of display mode or of the windowed flag.
    void on_display_change();
};

extern HdrEffect hdr_effect;
