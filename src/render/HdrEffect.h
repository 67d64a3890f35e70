#pragma once
// The HDR post effect: whether the device can run it, and its life cycle with the engine.
#include <cstdint>

class GfxSystem;
struct GfxCaps;

class HdrEffect {
public:
    static constexpr int PASSES = 11;

    // Pass being drawn: 0 none, 1 scene, 2 bright pass, 3 down-sampling, 4 and 5 horizontal
    // and vertical bloom, 7 luminance, 8 luminance down-sampling, 9 adaptation, 10 tone mapping.
    int32_t pass = 0;
    // The pixel shader loaded for each pass, -1 none.
    int32_t shader_index[PASSES] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    int32_t state = 0; // 0 released, 1 initialised, 2 targets made
    // What the pass shaders take.
    uint8_t bloom_on = 0;
    float exposure = 0;
    float bright_threshold = 0;
    float gaussian_scalar = 0;
    float h_weights[9] = {}, h_offsets[9] = {};
    float v_weights[9] = {}, v_offsets[9] = {};
    float scene_offsets[4][4] = {};
    float bright_offsets[16][4] = {};
    int32_t lum_step = 0; // the luminance texture pass 8 reads, 0 otherwise
    float lum_offsets[6][9][4] = {};

    // Until the effect draws, no device supports it.
    bool check_support(GfxSystem* system, const GfxCaps& caps, uint32_t adapter_format);
    void init();
    void release();
    // After a change of display mode or of the windowed flag.
    void on_display_change();
};

extern HdrEffect hdr_effect;
