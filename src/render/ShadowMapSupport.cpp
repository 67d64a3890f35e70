/*
 * Probes the device for a way to render shadow maps and creates the textures for the way it finds.
 * init tries a depth texture first, then a colour target with a depth format that matches it;
 * where it makes no texture of its own for one of the two, it prepares the shared surface in sys3d
 * instead. colour_surface and depth_surface repeat that choice by looking at which pointers are
 * set. release gives back the texture references and leaves the shared surfaces to sys3d.
 */
#include "render/ShadowMapSupport.h"

#include "platform/gfx/GfxDevice.h"
#include "platform/gfx/GfxSurface.h"
#include "platform/gfx/GfxSystem.h"
#include "platform/gfx/GfxTexture.h"
#include "render/DepthTexture.h"
#include "render/RenderTargetTexture.h"
#include "render/Sys3D.h"
#include "render/Texture2D.h"
#include "render/TextureManager.h"

#include <initializer_list>

namespace {

bool accepted(uint32_t display_format, uint32_t usage, uint32_t format) {
    return sys3d.d3d &&
           sys3d.d3d->check_device_format(sys3d.caps.adapter_ordinal, sys3d.caps.device_type, display_format,
                                          usage, GFX_RTYPE_TEXTURE, format) == GFX_OK;
}

bool depth_matches(uint32_t display_format, uint32_t colour, uint32_t depth) {
    return sys3d.d3d &&
           sys3d.d3d->check_depth_stencil_match(sys3d.caps.adapter_ordinal, sys3d.caps.device_type,
                                                display_format, colour, depth) == GFX_OK;
}

} // namespace

ShadowMapSupport::~ShadowMapSupport() {
    release();
}

uint32_t ShadowMapSupport::lookup_texel(uint32_t i, int32_t k) {
    // The position i / 2^k becomes a 16-bit fraction, its high byte in red and its low byte in
    // green. For k = 11 and i = 1027, red is 1027 >> 3 = 128 and green is (1027 << 5) & 0xFF = 96,
    // so the texel is 0xFF806000. Each channel picks its shift direction by k, because a shift
    // count must not be negative.
    const uint32_t red = k >= 8 ? (i >> (k - 8)) & 0xFF : (i << (8 - k)) & 0xFF;
    const uint32_t green = k <= 16 ? (i << (16 - k)) & 0xFF : (i >> (k - 16)) & 0xFF;
    return 0xFF000000u | red << 16 | green << 8;
}

void ShadowMapSupport::init() {
    method = 0;
    const GfxCaps& caps = sys3d.caps;
    if (!sys3d.device || caps.pixel_shader_version < gfx_ps_version(1, 1) ||
        caps.vertex_shader_version < gfx_vs_version(1, 0))
        return;
    // The size is set before a method is found, so it can be nonzero while method is still 0;
    // method is the word to test.
    size = caps.pixel_shader_version >= gfx_ps_version(3, 0)   ? 2048
           : caps.pixel_shader_version >= gfx_ps_version(2, 0) ? 1536
                                                               : 1024;
    GfxDisplayMode mode = {};
    sys3d.device->get_display_mode(0, &mode);
    const uint32_t display = mode.format;

    uint32_t depth_format = 0, colour_format = 0;
    bool want_depth_texture = false;
    // Our device has no D24FS8 to probe.
    for (uint32_t f : {GFX_FMT_D32, GFX_FMT_D24S8, GFX_FMT_D24X8, GFX_FMT_D24X4S4, GFX_FMT_D16,
                       GFX_FMT_D16_LOCKABLE, GFX_FMT_D15S1, GFX_FMT_D32F_LOCKABLE})
        if (accepted(display, GFX_USAGE_DEPTHSTENCIL, f)) {
            depth_format = f;
            break;
        }
    if (depth_format) {
        method = 1;
        want_depth_texture = true;
        TextureRecord& t = sys3d.target_texture;
        // Depth rendering still needs a colour target bound beside it. The shared one has to be
        // exactly this size, so one of another size is released before the new one is made.
        if (t.texture && (t.width != size || t.height != size)) sys3d.release_shared_render_target();
        if (!sys3d.target_texture.texture) sys3d.create_shared_render_target(size, size);
    } else {
        if (caps.pixel_shader_version < gfx_ps_version(1, 4)) return;
        // The comma operator keeps both assignments under the one condition. Formats with more
        // than eight bits a channel come first; the 8-bit ones need the lookup texture built
        // below.
        if (accepted(display, GFX_USAGE_RENDERTARGET, GFX_FMT_G16R16))
            colour_format = GFX_FMT_G16R16, method = 2;
        else if (accepted(display, GFX_USAGE_RENDERTARGET, GFX_FMT_R32F))
            colour_format = GFX_FMT_R32F, method = 2;
        else if (accepted(display, GFX_USAGE_RENDERTARGET, GFX_FMT_A8R8G8B8))
            colour_format = GFX_FMT_A8R8G8B8, method = 3;
        else if (accepted(display, GFX_USAGE_RENDERTARGET, GFX_FMT_X8R8G8B8))
            colour_format = GFX_FMT_X8R8G8B8, method = 3;
        else
            return;
        const uint32_t own = sys3d.present_params.auto_depth_stencil_format;
        const bool own_serves =
            (own == GFX_FMT_D32 || own == GFX_FMT_D24S8 || own == GFX_FMT_D24X8 || own == GFX_FMT_D24X4S4) &&
            depth_matches(display, colour_format, own);
        if (own_serves) {
            SurfaceRecord& e = sys3d.extra_depth;
            // A depth surface may be larger than the colour target used with it, so only one that
            // is too small is replaced.
            if (e.surface && (e.width < size || e.height < size)) sys3d.release_shared_depth_surface();
            if (!sys3d.extra_depth.surface) sys3d.create_shared_depth_surface(size, size);
        } else {
            for (uint32_t f : {GFX_FMT_D32, GFX_FMT_D24S8, GFX_FMT_D24X8, GFX_FMT_D24X4S4})
                if (accepted(display, GFX_USAGE_DEPTHSTENCIL, f) &&
                    depth_matches(display, colour_format, f)) {
                    depth_format = f;
                    break;
                }
            if (!depth_format) {
                // method was already set together with the colour format, so it must go back to 0
                // when no depth format matches.
                method = 0;
                return;
            }
            want_depth_texture = true;
        }
    }
    if (method == 2 || method == 3) {
        colour_target = static_cast<RenderTargetTexture*>(texture_manager.new_render_target());
        if (colour_target)
            colour_target->create(size, size, 1, RenderTargetTexture::format_choice_of(colour_format));
    }
    if (want_depth_texture) {
        depth_texture = static_cast<DepthTexture*>(texture_manager.new_depth_texture());
        if (depth_texture) depth_texture->create_with_format(size, size, 1, depth_format);
    }
    falloff = texture_manager.get("shadowmap_falloff", 1, false, false);
    shadow_map = method == 1 ? static_cast<Texture*>(depth_texture) : static_cast<Texture*>(colour_target);
    // shadow_map points to the same texture as depth_texture or colour_target. Its extra reference
    // lets release drop each pointer on its own.
    if (shadow_map) texture_manager.add_ref(shadow_map);

    if (method == 3) {
        uint32_t n = 1;
        int32_t k = 0;
        // Finds the largest power of two within the device's texture width, and its exponent: a
        // limit of 4096 gives n = 4096 and k = 12.
        while (n * 2 <= caps.max_texture_width) {
            n *= 2;
            k++;
        }
        auto* t = static_cast<Texture2D*>(texture_manager.new_texture_2d());
        lookup = t;
        if (t && t->create((int32_t)n, 1, 1, 1, GFX_POOL_MANAGED) && t->base_texture) {
            GfxLockedRect lr{};
            if (t->base_texture->lock_rect(0, &lr, nullptr, 0) == GFX_OK) {
                auto* row = static_cast<uint32_t*>(lr.bits);
                for (uint32_t i = 0; i < n; i++)
                    row[i] = lookup_texel(i, k);
                t->base_texture->unlock_rect(0);
            }
        }
    }
}

void ShadowMapSupport::release() {
    for (Texture** t : {&shadow_map, &lookup, &falloff})
        if (*t) {
            texture_manager.release(*t);
            *t = nullptr;
        }
    if (colour_target) texture_manager.release(colour_target);
    colour_target = nullptr;
    if (depth_texture) texture_manager.release(depth_texture);
    depth_texture = nullptr;
}

GfxSurface* ShadowMapSupport::colour_surface() const {
    GfxSurface* s = nullptr;
    GfxTexture* t = colour_target ? colour_target->base_texture : sys3d.target_texture.texture;
    if (t) t->get_surface_level(0, &s);
    return s;
}

GfxSurface* ShadowMapSupport::depth_surface() const {
    GfxSurface* s = nullptr;
    if (depth_texture && depth_texture->base_texture) {
        depth_texture->base_texture->get_surface_level(0, &s);
    } else if (sys3d.extra_depth.surface) {
        s = sys3d.extra_depth.surface;
        // get_surface_level gives the caller a reference, so the shared surface gets one too;
        // otherwise the caller's release would take away the device layer's own.
        s->add_ref();
    }
    return s;
}
