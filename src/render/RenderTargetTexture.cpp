/*
 * Makes device textures for rendering into and keeps them usable across a device loss. `create`
 * turns a choice into a format, makes the texture and registers a node with `sys3d`; through that
 * node `device_event` later drops the texture and has `restore` build it again from the stored
 * size, levels and format. `make` and `give_back` pair up around the texture manager, which
 * supplies the objects and takes them back.
 */
#include "render/RenderTargetTexture.h"

#include "render/TextureManager.h"

#include "platform/TextureLoad.h"
#include "platform/gfx/GfxDevice.h"
#include "platform/gfx/GfxSurface.h"
#include "platform/gfx/GfxTexture.h"
#include "render/Sys3D.h"

namespace {
const uint32_t CHOICE_FORMATS[11] = {
    0, // the back buffer's
    GFX_FMT_A8R8G8B8,
    GFX_FMT_R16F,
    GFX_FMT_R32F,
    GFX_FMT_D24X8,
    GFX_FMT_A16B16G16R16F,
    GFX_FMT_A32B32G32R32F,
    GFX_FMT_G16R16F,
    GFX_FMT_G32R32F,
    GFX_FMT_A8,
    GFX_FMT_G16R16,
};
} // namespace

RenderTargetTexture::RenderTargetTexture() {}

RenderTargetTexture::~RenderTargetTexture() {
    // The node points back at this object, so it leaves the list before the object's memory goes.
    sys3d.remove_lost_device_node(&device_node);
}

uint32_t RenderTargetTexture::format_of_choice(int32_t choice) {
    if (choice < 0 || choice > 10) return 0;
    return choice == 0 ? sys3d.present_params.back_buffer_format : CHOICE_FORMATS[choice];
}

// The search starts at 1 because entry 0 is only a placeholder. A back buffer of A8R8G8B8
// therefore comes back as choice 1, not 0.
int32_t RenderTargetTexture::format_choice_of(uint32_t f) {
    for (int32_t c = 1; c <= 10; c++)
        if (CHOICE_FORMATS[c] == f) return c;
    return 0;
}

// Reads the size and levels from the members, so they must be set beforehand. A depth texture gets
// a single level whatever `mip_levels` says. The old texture is released only once the new one
// exists, so a failure leaves it in place.
GfxResult RenderTargetTexture::create_device_texture(uint32_t f) {
    GfxTexture* t = nullptr;
    GfxResult r;
    if (f == GFX_FMT_D24X8)
        r = sys3d.device->create_texture(uint32_t(width), uint32_t(height), 1, GFX_USAGE_DEPTHSTENCIL, f,
                                         GFX_POOL_DEFAULT, &t);
    else
        r = texture_create(sys3d.device, uint32_t(width), uint32_t(height), mip_levels,
                           GFX_USAGE_RENDERTARGET, f, GFX_POOL_DEFAULT, &t);
    if (r != GFX_OK) return r;
    release_d3d_texture();
    d3d_texture = t; // the creation's reference
    return GFX_OK;
}

int32_t RenderTargetTexture::create(int32_t w, int32_t h, uint32_t levels, int32_t choice) {
    const uint32_t f = format_of_choice(choice);
    if (choice < 0 || choice > 10) return 0;
    width = w;
    height = h;
    mip_levels = levels;
    const GfxResult r = create_device_texture(f);
    if (r != GFX_OK) {
        if (choice != 4) texture_creation_failed(r);
        return 0;
    }
    // Stored as the resolved format, so after choice 0 `restore` asks for this same format without
    // looking at the back buffer again.
    format = f;
    attach(d3d_texture, w, h, levels, KIND_RENDER_TARGET);
    register_node();
    second_name[0] = 0;
    return 1;
}

void RenderTargetTexture::attach_d3d_texture(GfxTexture* texture, int32_t k) {
    Texture::attach_d3d_texture(texture, k);
    register_node();
}

void RenderTargetTexture::register_node() {
    device_node.handler = device_event;
    device_node.user_data = this;
    device_node.value = 0;
    sys3d.add_lost_device_node(&device_node);
}

void RenderTargetTexture::device_event(void* user_data, int32_t event, int32_t) {
    RenderTargetTexture* t = static_cast<RenderTargetTexture*>(user_data);
    if (event == LOST_DEVICE_RELEASE)
        t->release_d3d_texture();
    else if (event == LOST_DEVICE_RESTORE)
        t->restore();
}

void RenderTargetTexture::restore() {
    const int32_t w = width, h = height;
    const uint32_t levels = mip_levels;
    const GfxResult r = create_device_texture(format);
    if (r != GFX_OK) {
        texture_creation_failed(r);
        return;
    }
    attach(d3d_texture, w, h, levels, kind);
    if (format == GFX_FMT_D24X8) return; // a depth texture is no colour target

    // Cleared before first use: a new target holds whatever the card held.
    GfxDevice* device = sys3d.device;
    // The two getters and `get_surface_level` each hand out a reference, which the loop at the end
    // gives back.
    GfxSurface *old_target = nullptr, *old_depth = nullptr, *level0 = nullptr;
    device->get_render_target(0, &old_target);
    device->get_depth_stencil_surface(&old_depth);
    d3d_texture->get_surface_level(0, &level0);
    device->set_render_target(0, level0);
    device->set_depth_stencil_surface(nullptr);
    device->clear(0, nullptr, GFX_CLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    device->set_render_target(0, old_target);
    device->set_depth_stencil_surface(old_depth);
    for (GfxSurface* s : {old_target, old_depth, level0})
        if (s) s->release();
}

RenderTargetTexture* RenderTargetTexture::make(int32_t width, int32_t height, int32_t choice) {
    auto* t = static_cast<RenderTargetTexture*>(texture_manager.new_render_target());
    // A target that could not be created goes straight back to the manager, so the caller has
    // nothing to release.
    if (t && !t->create(width, height, 1, choice)) {
        texture_manager.release(t);
        return nullptr;
    }
    return t;
}

void RenderTargetTexture::give_back(RenderTargetTexture*& texture) {
    if (texture) texture_manager.release(texture);
    texture = nullptr;
}
