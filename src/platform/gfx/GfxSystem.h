#pragma once
// The entry object of the 3D layer: it answers what the display and the device can do
// (adapters, display modes, formats, multisampling, capabilities) and creates the device.
// There is one adapter per SDL display; the device is an OpenGL 3.3 core context.
#include "platform/gfx/GfxTypes.h"

class GfxDevice;

class GfxSystem {
public:
    // Starts SDL's video part when needed; null when there is no video.
    static GfxSystem* create();

    uint32_t add_ref();
    uint32_t release();

    uint32_t get_adapter_count() const;
    GfxResult get_adapter_identifier(uint32_t adapter, uint32_t flags, GfxAdapterIdentifier* out) const;
    uint32_t get_adapter_mode_count(uint32_t adapter, uint32_t format) const;
    GfxResult enum_adapter_modes(uint32_t adapter, uint32_t format, uint32_t mode, GfxDisplayMode* out) const;
    GfxResult get_adapter_display_mode(uint32_t adapter, GfxDisplayMode* out) const;
    GfxResult check_device_type(uint32_t adapter, uint32_t device_type, uint32_t display_format,
                                uint32_t back_buffer_format, int32_t windowed) const;
    // usage: GFX_USAGE_RENDERTARGET, GFX_USAGE_DEPTHSTENCIL or 0; resource_type GFX_RTYPE_*.
    GfxResult check_device_format(uint32_t adapter, uint32_t device_type, uint32_t adapter_format,
                                  uint32_t usage, uint32_t resource_type, uint32_t check_format) const;
    GfxResult check_device_multisample_type(uint32_t adapter, uint32_t device_type, uint32_t surface_format,
                                            int32_t windowed, uint32_t multisample_type,
                                            uint32_t* quality_levels) const;
    GfxResult check_depth_stencil_match(uint32_t adapter, uint32_t device_type, uint32_t adapter_format,
                                        uint32_t render_target_format, uint32_t depth_format) const;
    GfxResult get_device_caps(uint32_t adapter, uint32_t device_type, GfxCaps* out) const;
    GfxResult create_device(uint32_t adapter, uint32_t device_type, SDL_Window* focus_window,
                            uint32_t behavior, GfxPresentParams* params, GfxDevice** out);

    // The fixed capability set of the device (documented in GfxSystem.cpp).
    static void fill_caps(GfxCaps* caps);
    // Sample count of a multisample type and quality; 0 when not available.
    static uint32_t sample_count(uint32_t multisample_type, uint32_t quality);
    // The renderer named by the last device's GL context, kept for adapter identifiers.
    static void note_renderer(const char* renderer, const char* vendor, const char* version);

private:
    GfxSystem() = default;
    ~GfxSystem() = default;
    uint32_t refs = 1;
    bool started_video = false;
};
