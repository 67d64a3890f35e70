/*
 * Makes depth textures in the default pool, whose contents do not survive a device reset. Creation
 * and restore share create_device_texture, which works from the size and level count held in the
 * object, so these are set before it is called.
 */
#include "render/DepthTexture.h"

#include "core/ErrorReport.h"
#include "platform/TextureLoad.h"
#include "platform/gfx/GfxTexture.h"
#include "render/Sys3D.h"

GfxResult DepthTexture::create_device_texture(uint32_t f) {
    GfxTexture* t = nullptr;
    const GfxResult r = texture_create(sys3d.device, uint32_t(width), uint32_t(height), mip_levels,
                                       GFX_USAGE_DEPTHSTENCIL, f, GFX_POOL_DEFAULT, &t);
    if (r != GFX_OK) return r;
    // The old texture goes only once the new one exists, so a failure leaves the object as it was.
    release_d3d_texture();
    d3d_texture = t;
    return GFX_OK;
}

int32_t DepthTexture::create_with_format(int32_t w, int32_t h, uint32_t levels, uint32_t f) {
    // Format 0 is replaced before it is stored, so restore asks for the same actual format.
    if (!f) f = sys3d.present_params.auto_depth_stencil_format;
    width = w;
    height = h;
    mip_levels = levels;
    if (create_device_texture(f) != GFX_OK) {
        error_report.fatal("Cannot create texture");
        return 0;
    }
    format = f;
    attach(d3d_texture, w, h, levels, KIND_DEPTH);
    register_node();
    return 1;
}

int32_t DepthTexture::create(int32_t w, int32_t h, uint32_t levels, int32_t choice) {
    if (choice < 0 || choice > 10) {
        error_report.fatal("Unknown depth texture format");
        return 0;
    }
    return create_with_format(w, h, levels, format_of_choice(choice));
}

void DepthTexture::restore() {
    const int32_t w = width, h = height;
    const uint32_t levels = mip_levels;
    if (create_device_texture(format) != GFX_OK) {
        error_report.fatal("Cannot create texture");
        return;
    }
    // No register_node here: the object was registered when it was created.
    attach(d3d_texture, w, h, levels, kind);
}
