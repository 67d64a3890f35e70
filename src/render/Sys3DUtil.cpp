// Device utilities: the back-buffer and depth-stencil formats, the text of a device
// result, the gamma ramp, the three shared off-screen surfaces and the capability tests.
#include "render/Sys3D.h"

#include "core/ErrorReport.h"
#include "platform/gfx/GfxDevice.h"
#include "platform/gfx/GfxSurface.h"
#include "platform/gfx/GfxSystem.h"
#include "platform/gfx/GfxTexture.h"
#include "render/FormatTables.h"
#include "render/GammaRamp.h"

#include <cstdio>
#include <cstring>

namespace {
// Both the applied and the identity ramp are sent with this same flag.
constexpr uint32_t GAMMA_CALIBRATE = 1;
}

// Returns the first candidate that can be a render target, suits the device type in the given
// window mode and has a matching depth-stencil format. Zero means that none did, or that there is
// no d3d object.
uint32_t Sys3D::choose_back_buffer_format(uint32_t adapter, uint32_t display_format, int32_t windowed) {
    if (!d3d) return 0;
    uint32_t candidates[MAX_BACK_BUFFER_CANDIDATES];
    int n;
    // A windowed device has one candidate, the desktop's current format; full screen takes its
    // list from the display format.
    if (windowed) {
        GfxDisplayMode desktop{};
        if (gfx_failed(d3d->get_adapter_display_mode(adapter, &desktop))) return 0;
        candidates[0] = desktop.format;
        n = 1;
    } else {
        n = back_buffer_candidates(display_format, candidates);
    }
    // The order of the candidates is the order of preference, since the first one to pass all the
    // tests wins.
    for (int i = 0; i < n; ++i) {
        const uint32_t c = candidates[i];
        // A device_type of zero, not yet chosen, is tested as type 1; choose_depth_stencil_format
        // does the same, so both ask about the same device.
        if (gfx_failed(d3d->check_device_format(adapter, uint32_t(device_type ? device_type : 1),
                                                display_format, GFX_USAGE_RENDERTARGET, GFX_RTYPE_SURFACE,
                                                c)))
            continue;
        if (gfx_failed(d3d->check_device_type(adapter, uint32_t(device_type ? device_type : 1),
                                              display_format, c, windowed)))
            continue;
        // Only whether a depth format exists matters here. The format found is dropped, so a
        // caller that needs it must call choose_depth_stencil_format itself.
        if (choose_depth_stencil_format(adapter, display_format, c)) return c;
    }
    return 0;
}

// Walks depth_stencil_candidates in order and returns the first usable format, or zero if there is
// none.
uint32_t Sys3D::choose_depth_stencil_format(uint32_t adapter, uint32_t display_format,
                                            uint32_t back_buffer_format) {
    if (!d3d) return 0;
    const uint32_t type = uint32_t(device_type ? device_type : 1);
    for (uint32_t c : depth_stencil_candidates) {
        if (gfx_failed(d3d->check_device_format(adapter, type, display_format, GFX_USAGE_DEPTHSTENCIL,
                                                GFX_RTYPE_SURFACE, c)))
            continue;
        // A format the adapter supports on its own may still not work with this back buffer, so
        // the pair is tested too.
        if (!gfx_failed(d3d->check_depth_stencil_match(adapter, type, display_format, back_buffer_format, c)))
            return c;
    }
    return 0;
}

// The result points to one static buffer that the next call overwrites, so use or copy it before
// asking for another. Names longer than 80 characters are cut.
const char* Sys3D::error_text(GfxResult result) {
    static char text[81];
    const char* name = gfx_result_name(result);
    std::snprintf(text, sizeof text, "%s", name ? name : "Unknown");
    return text;
}

// ---- gamma ----

void Sys3D::set_brightness(float v) {
    // The three setters only clamp and store; the screen changes when apply_gamma_ramp is next
    // called.
    brightness = clamp_brightness(v);
}
void Sys3D::set_contrast(float v) {
    contrast = clamp_contrast(v);
}
void Sys3D::set_gamma(float v) {
    gamma = clamp_gamma(v);
}

// Unlike the other gamma settings, the offsets are stored as given, in the order red, green, blue
// that fill_gamma_ramp receives.
void Sys3D::set_color_offsets(int32_t red, int32_t green, int32_t blue) {
    color_offsets[0] = red;
    color_offsets[1] = green;
    color_offsets[2] = blue;
}

// Builds the ramp from the stored settings and sends it. Without a device nothing happens and the
// settings are kept, so call it again once a device exists.
void Sys3D::apply_gamma_ramp() {
    if (!device) return;
    GammaRampTable table;
    fill_gamma_ramp(table, brightness, contrast, gamma, color_offsets);
    GfxGammaRamp ramp;
    static_assert(sizeof ramp == sizeof table);
    // The table and the device's ramp are separate types, so the bytes are copied; the assertion
    // above stops the build if their sizes ever differ.
    std::memcpy(&ramp, &table, sizeof ramp);
    device->set_gamma_ramp(0, GAMMA_CALIBRATE, &ramp);
}

// Sends an identity ramp but leaves the stored brightness, contrast, gamma and offsets alone, so
// apply_gamma_ramp brings the adjusted picture back.
void Sys3D::reset_gamma_ramp() {
    if (!device) return;
    GammaRampTable table;
    fill_identity_ramp(table);
    GfxGammaRamp ramp;
    std::memcpy(&ramp, &table, sizeof ramp);
    device->set_gamma_ramp(0, GAMMA_CALIBRATE, &ramp);
}

// ---- shared surfaces ----

namespace {
// A depth-stencil surface in the device's depth format, said (not fatal) when it fails.
void make_depth_surface(Sys3D& s, SurfaceRecord& out, int32_t width, int32_t height, const char* fail_text) {
    // The record is written only on success; without a device or after a failure it keeps its old
    // content. A surface already in it is replaced without being released, so call the matching
    // release method first. The fail text needs one %s for the error name.
    if (!s.device) return;
    GfxSurface* made = nullptr;
    const GfxResult r = s.device->create_depth_stencil_surface(
        uint32_t(width), uint32_t(height), uint32_t(s.depth_format), GFX_MULTISAMPLE_NONE, 0, 1, &made);
    if (gfx_failed(r)) {
        error_report.show(fail_text, Sys3D::error_text(r));
        return;
    }
    out = {made, width, height};
}
} // namespace

void Sys3D::create_shared_depth_surface(int32_t width, int32_t height) {
    make_depth_surface(*this, extra_depth, width, height, "CreateDepthStencilSurface fails (%s)");
}

// Uses the back buffer's format and a single mip level. As with the depth surfaces, a failure is
// reported and leaves the record unchanged, and an earlier texture must be released beforehand.
void Sys3D::create_shared_render_target(int32_t width, int32_t height) {
    if (!device) return;
    GfxTexture* t = nullptr;
    const GfxResult r = device->create_texture(uint32_t(width), uint32_t(height), 1, GFX_USAGE_RENDERTARGET,
                                               present_params.back_buffer_format, GFX_POOL_DEFAULT, &t);
    if (gfx_failed(r)) {
        error_report.show("CreateTexture fails (%s)", error_text(r));
        return;
    }
    target_texture = {t, width, height};
}

void Sys3D::create_shadow_map_depth_surface(int32_t width, int32_t height) {
    make_depth_surface(*this, shadow_depth, width, height,
                       "CreateDepthStencilSurface fails (%s) for shadow_map_render_depth_buffer");
}

// Clearing the record after the release makes a second call do nothing and lets a new surface be
// created in its place.
void Sys3D::release_shared_depth_surface() {
    if (extra_depth.surface) extra_depth.surface->release();
    extra_depth = {};
}

void Sys3D::release_shared_render_target() {
    if (target_texture.texture) target_texture.texture->release();
    target_texture = {};
}

void Sys3D::release_shadow_map_depth_surface() {
    if (shadow_depth.surface) shadow_depth.surface->release();
    shadow_depth = {};
}

// ---- capability tests ----

int32_t Sys3D::test_bump_env_map() {
    const uint32_t ops = caps.texture_op_caps;
    if (!(ops & (GFX_TEXOPCAPS_BUMPENVMAP | GFX_TEXOPCAPS_BUMPENVMAPLUMINANCE))) return 0;
    // A card that offers only the luminance variant passes the test above and is turned away here.
    if (!(ops & GFX_TEXOPCAPS_BUMPENVMAP) || !device) return 0;
    // A card may claim the operation without taking its texture format.
    GfxTexture* t = nullptr;
    // The 256 by 256 texture is only a probe, released at once; if it cannot be created the answer
    // is 0.
    if (gfx_failed(device->create_texture(256, 256, 1, 0, GFX_FMT_V8U8, GFX_POOL_MANAGED, &t))) return 0;
    t->release();
    // The conditional applies to the whole condition: 1 needs both two blend stages and cube maps.
    return caps.max_texture_blend_stages >= 2 && test_cube_maps() ? 1 : 0;
}

bool Sys3D::test_add_signed_2() const {
    return (caps.texture_op_caps & GFX_TEXOPCAPS_ADDSIGNED) && caps.max_texture_blend_stages >= 2;
}

bool Sys3D::test_cube_maps() const {
    return (caps.texture_caps & GFX_PTEXTURECAPS_CUBEMAP) != 0;
}

// A card with three blend stages passes test_add_signed_2 but fails this one.
bool Sys3D::test_add_signed_4() const {
    return (caps.texture_op_caps & GFX_TEXOPCAPS_ADDSIGNED) && caps.max_texture_blend_stages >= 4;
}

bool Sys3D::test_post_effects() const {
    // The mask keeps the low 16 bits, where major and minor version sit. 0xFFFF0200 becomes 0x200
    // and passes, while 0xFFFF0104 becomes 0x104 and fails; unmasked, both would pass.
    return (caps.pixel_shader_version & 0xFFFF) >= 0x200 && caps.max_simultaneous_textures >= 4;
}
