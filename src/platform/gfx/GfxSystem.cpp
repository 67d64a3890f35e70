#include "platform/gfx/GfxSystem.h"

#include "platform/gfx/GfxDevice.h"
#include "platform/gfx/GfxFormatInfo.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {
char renderer_text[512] = "";
char driver_text[512] = "";

bool is_back_buffer_format(uint32_t f) {
    return f == GFX_FMT_X8R8G8B8 || f == GFX_FMT_A8R8G8B8;
}

bool valid_adapter(uint32_t adapter) {
    int n = SDL_GetNumVideoDisplays();
    return n > 0 ? adapter < (uint32_t)std::min(n, 16) : adapter == 0;
}

// The modes of a display: its SDL modes (the offscreen driver lists none usable, so the
// desktop mode stands in), one entry per size and refresh rate.
std::vector<GfxDisplayMode> modes_of(uint32_t adapter) {
    std::vector<GfxDisplayMode> out;
    int n = SDL_GetNumDisplayModes((int)adapter);
    for (int i = 0; i < n; i++) {
        SDL_DisplayMode m;
        if (SDL_GetDisplayMode((int)adapter, i, &m) != 0 || m.w <= 0 || m.h <= 0) continue;
        GfxDisplayMode g = {(uint32_t)m.w, (uint32_t)m.h, (uint32_t)std::max(m.refresh_rate, 0),
                            GFX_FMT_X8R8G8B8};
        bool dup = false;
        for (const GfxDisplayMode& e : out)
            dup |= e.width == g.width && e.height == g.height && e.refresh_rate == g.refresh_rate;
        if (!dup) out.push_back(g);
    }
    if (out.empty()) {
        SDL_DisplayMode d;
        if (SDL_GetDesktopDisplayMode((int)adapter, &d) == 0 && d.w > 0 && d.h > 0)
            out.push_back(
                {(uint32_t)d.w, (uint32_t)d.h, (uint32_t)std::max(d.refresh_rate, 0), GFX_FMT_X8R8G8B8});
    }
    std::sort(out.begin(), out.end(), [](const GfxDisplayMode& a, const GfxDisplayMode& b) {
        if (a.width != b.width) return a.width < b.width;
        if (a.height != b.height) return a.height < b.height;
        return a.refresh_rate < b.refresh_rate;
    });
    return out;
}
} // namespace

GfxSystem* GfxSystem::create() {
    bool started = false;
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return nullptr;
        started = true;
    }
    GfxSystem* s = new GfxSystem();
    s->started_video = started;
    return s;
}

uint32_t GfxSystem::add_ref() {
    return ++refs;
}

uint32_t GfxSystem::release() {
    uint32_t left = --refs;
    if (left == 0) {
        if (started_video) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        delete this;
    }
    return left;
}

void GfxSystem::note_renderer(const char* renderer, const char* vendor, const char* version) {
    std::snprintf(renderer_text, sizeof renderer_text, "%s", renderer ? renderer : "");
    std::snprintf(driver_text, sizeof driver_text, "%s %s", vendor ? vendor : "", version ? version : "");
}

uint32_t GfxSystem::get_adapter_count() const {
    int n = SDL_GetNumVideoDisplays();
    return n > 0 ? (uint32_t)std::min(n, 16) : 1;
}

GfxResult GfxSystem::get_adapter_identifier(uint32_t adapter, uint32_t, GfxAdapterIdentifier* out) const {
    if (!out || !valid_adapter(adapter)) return GFX_ERR_INVALID_CALL;
    std::memset(out, 0, sizeof *out);
    // The description is the GL renderer once a device has named it.
    std::snprintf(out->description, sizeof out->description, "%s",
                  renderer_text[0] ? renderer_text : "OpenGL 3.3 core device");
    std::snprintf(out->driver, sizeof out->driver, "%s", driver_text[0] ? driver_text : "OpenGL");
    const char* name = SDL_GetDisplayName((int)adapter);
    std::snprintf(out->device_name, sizeof out->device_name, "%s", name ? name : "display");
    return GFX_OK;
}

uint32_t GfxSystem::get_adapter_mode_count(uint32_t adapter, uint32_t format) const {
    if (!valid_adapter(adapter) || format != GFX_FMT_X8R8G8B8) return 0;
    return (uint32_t)modes_of(adapter).size();
}

GfxResult GfxSystem::enum_adapter_modes(uint32_t adapter, uint32_t format, uint32_t mode,
                                        GfxDisplayMode* out) const {
    if (!out || !valid_adapter(adapter) || format != GFX_FMT_X8R8G8B8) return GFX_ERR_INVALID_CALL;
    std::vector<GfxDisplayMode> m = modes_of(adapter);
    if (mode >= m.size()) return GFX_ERR_INVALID_CALL;
    *out = m[mode];
    return GFX_OK;
}

GfxResult GfxSystem::get_adapter_display_mode(uint32_t adapter, GfxDisplayMode* out) const {
    if (!out || !valid_adapter(adapter)) return GFX_ERR_INVALID_CALL;
    SDL_DisplayMode d;
    if (SDL_GetDesktopDisplayMode((int)adapter, &d) != 0) return GFX_ERR_NOT_AVAILABLE;
    *out = {(uint32_t)d.w, (uint32_t)d.h, (uint32_t)std::max(d.refresh_rate, 0), GFX_FMT_X8R8G8B8};
    return GFX_OK;
}

GfxResult GfxSystem::check_device_type(uint32_t adapter, uint32_t device_type, uint32_t display_format,
                                       uint32_t back_buffer_format, int32_t) const {
    if (!valid_adapter(adapter) || device_type != 1) return GFX_ERR_INVALID_CALL;
    if (display_format != GFX_FMT_X8R8G8B8 || !is_back_buffer_format(back_buffer_format))
        return GFX_ERR_NOT_AVAILABLE;
    return GFX_OK;
}

GfxResult GfxSystem::check_device_format(uint32_t adapter, uint32_t device_type, uint32_t adapter_format,
                                         uint32_t usage, uint32_t resource_type,
                                         uint32_t check_format) const {
    if (!valid_adapter(adapter) || device_type != 1) return GFX_ERR_INVALID_CALL;
    if (adapter_format != GFX_FMT_X8R8G8B8) return GFX_ERR_NOT_AVAILABLE;
    const GfxFormatInfo* f = gfx_format_info(check_format);
    if (!f) return GFX_ERR_NOT_AVAILABLE;
    if (usage & GFX_USAGE_DEPTHSTENCIL) {
        if (!f->is_depth) return GFX_ERR_NOT_AVAILABLE;
        // Depth textures are sampled as depth; the packed depth-stencil one is a surface only.
        if (resource_type == GFX_RTYPE_CUBETEXTURE) return GFX_ERR_NOT_AVAILABLE;
        if (resource_type == GFX_RTYPE_TEXTURE && f->stencil_bits) return GFX_ERR_NOT_AVAILABLE;
        return GFX_OK;
    }
    if (f->is_depth) return GFX_ERR_NOT_AVAILABLE;
    if ((usage & GFX_USAGE_RENDERTARGET) && !f->render_target) return GFX_ERR_NOT_AVAILABLE;
    return GFX_OK;
}

uint32_t GfxSystem::sample_count(uint32_t multisample_type, uint32_t quality) {
    // Non-maskable quality levels: 0 = 2 samples, 1 = 4 samples. Explicit types 2 and 4
    // are those counts. GL 3.3 promises four samples, so that is the limit we report.
    if (multisample_type == GFX_MULTISAMPLE_NONE) return 0;
    if (multisample_type == GFX_MULTISAMPLE_NONMASKABLE) return quality < 2 ? 2u << quality : 0;
    if ((multisample_type == 2 || multisample_type == 4) && quality == 0) return multisample_type;
    return 0;
}

GfxResult GfxSystem::check_device_multisample_type(uint32_t adapter, uint32_t device_type,
                                                   uint32_t surface_format, int32_t,
                                                   uint32_t multisample_type,
                                                   uint32_t* quality_levels) const {
    if (!valid_adapter(adapter) || device_type != 1) return GFX_ERR_INVALID_CALL;
    const GfxFormatInfo* f = gfx_format_info(surface_format);
    if (!f || (!f->render_target && !f->is_depth)) return GFX_ERR_NOT_AVAILABLE;
    uint32_t levels = 0;
    if (multisample_type == GFX_MULTISAMPLE_NONE)
        levels = 1;
    else if (multisample_type == GFX_MULTISAMPLE_NONMASKABLE)
        levels = 2;
    else if (multisample_type == 2 || multisample_type == 4)
        levels = 1;
    if (quality_levels) *quality_levels = levels;
    return levels ? GFX_OK : GFX_ERR_NOT_AVAILABLE;
}

GfxResult GfxSystem::check_depth_stencil_match(uint32_t adapter, uint32_t device_type,
                                               uint32_t adapter_format, uint32_t render_target_format,
                                               uint32_t depth_format) const {
    if (!valid_adapter(adapter) || device_type != 1) return GFX_ERR_INVALID_CALL;
    const GfxFormatInfo* d = gfx_format_info(depth_format);
    const GfxFormatInfo* r = gfx_format_info(render_target_format);
    if (adapter_format != GFX_FMT_X8R8G8B8 || !d || !d->is_depth || !r || !r->render_target)
        return GFX_ERR_NOT_AVAILABLE;
    return GFX_OK;
}

// The capabilities our device reports. Everything listed here is implemented by the GL
// layer (GfxDevice and its generated programs); nothing else is claimed.
//  - one hardware device per display; transform, lighting and rasterisation run on the card;
//  - 8 texture stages and 8 simultaneous textures with every texture operation but
//    "premodulate", bump-environment mapping (with luminance) and dot-product-3 included;
//    arguments diffuse, current, texture, texture factor, specular, temp and the stage
//    constant with the complement and alpha-replicate modifiers;
//  - 2D and cube textures of any size up to 4096, mipmapped, with point and linear
//    filtering for magnification, minification and mip levels (no anisotropic, pyramidal
//    or gaussian filters), wrap, mirror, clamp and border addressing;
//  - texture coordinate generation (camera-space normal, position, reflection vector,
//    sphere map) and texture transforms of 1 to 4 components, projected or not;
//  - 8 lights (point, spot, directional) with the material sources and local viewer;
//  - vertex and table fog (linear, exponential, squared exponential), range fog;
//  - alpha test with every comparison, all blend factors (14 and 15 too) and blend
//    operations, separate alpha blending, colour-write masks, scissor, depth bias and
//    slope-scaled depth bias, two-sided stencil with every stencil operation;
//  - 6 user clip planes; one-weight vertex blending (2 blend matrices); point sprites with
//    point scaling up to 64 pixels;
//  - vertex programs of class 2.0 and pixel programs of class 2.0 written in GLSL
//    (GfxShader), 256 vertex constants and 32 pixel constants;
//  - one render target at a time, render-target textures of every float format, G16R16,
//    A8R8G8B8 and A2R10G10B10; depth textures D24X8, D16 and D32F;
//  - multisampling with 2 or 4 samples; a colour hardware cursor; a full-screen gamma ramp.
void GfxSystem::fill_caps(GfxCaps* c) {
    std::memset(c, 0, sizeof *c);
    c->device_type = 1;
    c->caps2 = GFX_CAPS2_FULLSCREENGAMMA | GFX_CAPS2_DYNAMICTEXTURES;
    c->presentation_intervals = GFX_PRESENT_INTERVAL_ONE | GFX_PRESENT_INTERVAL_IMMEDIATE;
    c->cursor_caps = GFX_CURSORCAPS_COLOR;
    c->dev_caps =
        GFX_DEVCAPS_HWTRANSFORMANDLIGHT | GFX_DEVCAPS_HWRASTERIZATION | GFX_DEVCAPS_DRAWPRIMITIVES2EX;
    c->primitive_misc_caps = GFX_PMISCCAPS_MASKZ | GFX_PMISCCAPS_CULLNONE | GFX_PMISCCAPS_CULLCW |
                             GFX_PMISCCAPS_CULLCCW | GFX_PMISCCAPS_COLORWRITEENABLE |
                             GFX_PMISCCAPS_CLIPTLVERTS | GFX_PMISCCAPS_BLENDOP |
                             GFX_PMISCCAPS_SEPARATEALPHABLEND;
    c->raster_caps = GFX_PRASTERCAPS_DITHER | GFX_PRASTERCAPS_ZTEST | GFX_PRASTERCAPS_FOGVERTEX |
                     GFX_PRASTERCAPS_FOGTABLE | GFX_PRASTERCAPS_MIPMAPLODBIAS | GFX_PRASTERCAPS_FOGRANGE |
                     GFX_PRASTERCAPS_WFOG | GFX_PRASTERCAPS_ZFOG | GFX_PRASTERCAPS_SCISSORTEST |
                     GFX_PRASTERCAPS_SLOPESCALEDEPTHBIAS | GFX_PRASTERCAPS_DEPTHBIAS;
    c->z_cmp_caps = 0xFF;
    c->alpha_cmp_caps = 0xFF;
    c->src_blend_caps = 0x3FFF;
    c->dest_blend_caps = 0x3FFF;
    c->shade_caps = 0x8 | 0x200 | 0x4000 | 0x80000; // Gouraud colour, specular, alpha and fog
    c->texture_caps = GFX_PTEXTURECAPS_PERSPECTIVE | GFX_PTEXTURECAPS_ALPHA | GFX_PTEXTURECAPS_PROJECTED |
                      GFX_PTEXTURECAPS_CUBEMAP | GFX_PTEXTURECAPS_MIPMAP | GFX_PTEXTURECAPS_MIPCUBEMAP;
    const uint32_t filters = GFX_PTFILTERCAPS_MINFPOINT | GFX_PTFILTERCAPS_MINFLINEAR |
                             GFX_PTFILTERCAPS_MIPFPOINT | GFX_PTFILTERCAPS_MIPFLINEAR |
                             GFX_PTFILTERCAPS_MAGFPOINT | GFX_PTFILTERCAPS_MAGFLINEAR;
    c->texture_filter_caps = filters;
    c->cube_texture_filter_caps = filters;
    c->texture_address_caps = GFX_PTADDRESSCAPS_WRAP | GFX_PTADDRESSCAPS_MIRROR | GFX_PTADDRESSCAPS_CLAMP |
                              GFX_PTADDRESSCAPS_BORDER | GFX_PTADDRESSCAPS_INDEPENDENTUV;
    c->line_caps = 0x2 | 0x4 | 0x8 | 0x10; // texture, z test, blend, alpha compare
    c->max_texture_width = 4096;
    c->max_texture_height = 4096;
    c->max_texture_repeat = 8192;
    c->max_texture_aspect_ratio = 4096;
    c->max_anisotropy = 1;
    c->max_vertex_w = 1e10f;
    c->guard_band_left = -32768.0f;
    c->guard_band_top = -32768.0f;
    c->guard_band_right = 32768.0f;
    c->guard_band_bottom = 32768.0f;
    c->stencil_caps = 0x1FF;
    c->fvf_caps = 8 | GFX_FVFCAPS_PSIZE;
    c->texture_op_caps = 0x3FFFFFF & ~GFX_TEXOPCAPS_PREMODULATE;
    c->max_texture_blend_stages = 8;
    c->max_simultaneous_textures = 8;
    c->vertex_processing_caps = GFX_VTXPCAPS_TEXGEN | GFX_VTXPCAPS_MATERIALSOURCE7 |
                                GFX_VTXPCAPS_DIRECTIONALLIGHTS | GFX_VTXPCAPS_POSITIONALLIGHTS |
                                GFX_VTXPCAPS_LOCALVIEWER | GFX_VTXPCAPS_TEXGEN_SPHEREMAP;
    c->max_active_lights = 8;
    c->max_user_clip_planes = 6;
    c->max_vertex_blend_matrices = 2;
    c->max_vertex_blend_matrix_index = 0;
    c->max_point_size = 64.0f;
    c->max_primitive_count = 0xFFFFF;
    c->max_vertex_index = 0xFFFFFF;
    c->max_streams = 1;
    c->max_stream_stride = 255;
    c->vertex_shader_version = gfx_vs_version(2, 0);
    c->max_vertex_shader_const = 256;
    c->pixel_shader_version = gfx_ps_version(2, 0);
    c->pixel_shader_1x_max_value = 8.0f;
    c->num_simultaneous_rts = 1;
    c->stretch_rect_filter_caps = 0x100 | 0x200 | 0x1000000 | 0x2000000; // point and linear
    c->max_ps_const = 32;
}

GfxResult GfxSystem::get_device_caps(uint32_t adapter, uint32_t device_type, GfxCaps* out) const {
    if (!out || !valid_adapter(adapter) || device_type != 1) return GFX_ERR_INVALID_CALL;
    fill_caps(out);
    out->adapter_ordinal = adapter;
    return GFX_OK;
}

GfxResult GfxSystem::create_device(uint32_t adapter, uint32_t device_type, SDL_Window* focus_window,
                                   uint32_t behavior, GfxPresentParams* params, GfxDevice** out) {
    if (!out || !params || !valid_adapter(adapter) || device_type != 1) return GFX_ERR_INVALID_CALL;
    GfxCreationParams cp = {adapter, device_type, focus_window, behavior};
    return GfxDevice::create(cp, params, out);
}
