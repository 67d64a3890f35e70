#pragma once
// The 3D device layer, global `sys3d`. Only what the options, the hot keys and the frame
// display use of it stands here so far: the capabilities they read, the per-stage filter
// table, the gamma settings, the detail-layer switch and the display-mode lookup. The
// device itself, its caps and its draw side fill these in when they are built.
#include <cstdint>

// One row of the filter table: the sampler filters of a texture stage for one filter mode.
struct FilterRow {
    int32_t mag_filter;
    int32_t min_filter;
    int32_t mip_filter;
    int32_t max_anisotropy;
};

// Sampler filter values.
enum : int32_t { TEX_FILTER_POINT = 1, TEX_FILTER_LINEAR = 2, TEX_FILTER_ANISOTROPIC = 3 };
// Bits of the texture filter caps.
enum : uint32_t { FILTER_CAP_MIN_ANISOTROPIC = 0x400, FILTER_CAP_MAG_ANISOTROPIC = 0x4000000 };

class PixelShaderManager;
class VertexShaderManager;

class Sys3D {
public:
    static constexpr int STAGE_COUNT = 8;
    static constexpr int FILTER_MODE_COUNT = 7;

    int32_t state = 0; // 3 once the device exists
    int32_t initialised = 0;

    // Capabilities.
    uint32_t max_anisotropy = 0;
    uint32_t texture_filter_caps = 0;
    uint32_t max_simultaneous_textures = 0;
    int32_t vs_major = 0, vs_minor = 0, ps_major = 0, ps_minor = 0;
    uint32_t ms_levels = 0;
    uint8_t hdr_supported = 0;

    // The detail layer is drawn when the options allow it and the material has it.
    uint8_t detail_layer_enabled = 0;
    uint8_t material_detail = 0;
    int32_t detail_layer = -1;         // requested
    int32_t current_detail_layer = -1; // applied
    uint8_t dirty = 0;

    // Kept clamped; they take effect at the next `apply_gamma_ramp`.
    float brightness = 0;
    float contrast = 0;
    float gamma = 0;

    FilterRow filter_table[STAGE_COUNT][FILTER_MODE_COUNT] = {};

    PixelShaderManager* ps_manager = nullptr;
    VertexShaderManager* vs_manager = nullptr;

    FilterRow get_filter_row(int32_t stage, int32_t mode) const;
    void set_filter_row(int32_t stage, int32_t mode, int32_t mag, int32_t min, int32_t mip,
                        int32_t max_aniso);

    void set_brightness(float value);
    void set_contrast(float value);
    void set_gamma(float value);
    void apply_gamma_ramp();

    // Sets the switch and requests the detail layer again from it.
    void set_detail_layer_enabled(uint8_t on);

    // The display-mode row of that size, -1 when there is none.
    int32_t find_display_mode(int32_t width, int32_t height) const;

    void begin_frame_stats();
    void end_frame_stats();

    // The adapter's description and its texture memory in MiB, for the video-card check.
    const char* adapter_description() const;
    uint32_t texture_memory_mib() const;
};

extern Sys3D sys3d;
