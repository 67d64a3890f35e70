#pragma once
// The 3D device layer, global `sys3d`. Only what the options, the hot keys and the frame
// display use of it stands here so far: the capabilities they read, the per-stage filter
// table, the gamma settings, the detail-layer switch and the display-mode lookup. The
// device itself fills these in when it is built.
#include <cstdint>

constexpr int SYS3D_STAGES = 8;
constexpr int FILTER_MODES = 7;

// Sampler filters and the filter caps that tell which ones the device has.
enum : uint32_t { GFX_TEXF_POINT = 1, GFX_TEXF_LINEAR = 2, GFX_TEXF_ANISOTROPIC = 3 };
enum : uint32_t { GFX_PTFILTERCAPS_MINFANISOTROPIC = 0x400, GFX_PTFILTERCAPS_MAGFANISOTROPIC = 0x4000000 };

// The capabilities the options read.
struct GfxCaps {
    uint32_t texture_filter_caps;
    uint32_t max_anisotropy;
    uint32_t max_simultaneous_textures;
};

// What a draw needs of the detail layer; `requested` is what the next draw asks for,
// `current` what the device is set up for.
struct MaterialRecord {
    int32_t detail_layer;
};

class PixelShaderManager;
class VertexShaderManager;

class Sys3D {
public:
    int32_t state = 0; // 3 once the device exists
    int32_t initialised = 0;
    GfxCaps caps = {};
    int32_t vs_major = 0, vs_minor = 0, ps_major = 0, ps_minor = 0;
    uint32_t ms_levels = 0;
    uint8_t hdr_supported = 0;
    VertexShaderManager* vs_manager = nullptr;
    PixelShaderManager* ps_manager = nullptr;

    MaterialRecord current = {-1};
    MaterialRecord requested = {-1};
    int32_t dirty = 0;
    uint8_t detail_layer_enabled = 0;                          // set by the video options
    uint8_t material_detail = 0;                               // the drawn material has a detail layer
    uint32_t filter_table[SYS3D_STAGES][FILTER_MODES][4] = {}; // magnification, minification, mip, anisotropy

    // Kept clamped; they reach the screen at the next `apply_gamma_ramp`.
    float brightness = 0;
    float contrast = 0;
    float gamma = 0;

    // The row of a stage and filter mode, null outside the table.
    const uint32_t* get_filter_row(int stage, int mode) const;
    void set_filter_row(int stage, int mode, const uint32_t* four);
    // The detail-layer inputs changed: request it again, dirty when the request moved.
    void update_detail_layer();

    void set_brightness(float value);
    void set_contrast(float value);
    void set_gamma(float value);
    void apply_gamma_ramp();

    // The display-mode row of that size, -1 when there is none.
    int32_t find_display_mode(int32_t width, int32_t height) const;

    void begin_frame_stats();
    void end_frame_stats();

    // The adapter's description and its texture memory in MiB, for the video-card check.
    const char* adapter_description() const;
    uint32_t texture_memory_mib() const;
};

extern Sys3D sys3d;
