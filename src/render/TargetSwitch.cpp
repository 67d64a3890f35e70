/*
 * Lends the device's render target 0 to off-screen passes and gives it back. begin stores the
 * current surfaces, surface_of supplies texture surfaces for set_target, and end restores the
 * stored pair before dropping its references. The destructor runs end as well, so a caller that
 * returns early still gets the old target back.
 */
#include "render/TargetSwitch.h"

#include "platform/gfx/GfxDevice.h"
#include "platform/gfx/GfxSurface.h"
#include "platform/gfx/GfxTexture.h"
#include "render/Sys3D.h"
#include "render/Texture.h"

void TargetSwitch::begin() {
    // A begin without an end in between first restores the earlier state, so saved references are
    // not overwritten.
    end();
    if (!sys3d.device) return;
    sys3d.device->get_render_target(0, &saved_target);
    sys3d.device->get_depth_stencil_surface(&saved_depth);
}

GfxSurface* TargetSwitch::surface_of(Texture* texture) {
    // Each success uses a slot, even for a repeated texture; after 16 the answer is null until end
    // empties the list.
    if (!texture || !texture->base_texture || taken_count >= MAX_SURFACES) return nullptr;
    GfxSurface* s = nullptr;
    if (texture->base_texture->get_surface_level(0, &s) != GFX_OK) return nullptr;
    taken[taken_count++] = s;
    return s;
}

void TargetSwitch::set_target(GfxSurface* target, bool keep_depth) {
    GfxDevice* d = sys3d.device;
    if (!d || !target) return;
    d->set_render_target(0, target);
    GfxSurface* depth = nullptr;
    d->get_depth_stencil_surface(&depth);
    if (!depth) return;
    const GfxSurfaceDesc t = target->description(), z = depth->description();
    const bool smaller_target = t.width < z.width || t.height < z.height;
    const bool smaller_depth = z.width < t.width || z.height < t.height;
    // With a 1024 x 768 depth surface, a 512 x 512 target detaches it unless keep_depth is set; a
    // 1280 x 720 target is wider and detaches it either way.
    if (smaller_depth || (smaller_target && !keep_depth)) d->set_depth_stencil_surface(nullptr);
    depth->release();
}

void TargetSwitch::clear(uint32_t colour) {
    if (sys3d.device) sys3d.device->clear(0, nullptr, GFX_CLEAR_TARGET, colour, 1.0f, 0);
}

void TargetSwitch::end() {
    if (sys3d.device && saved_target) {
        sys3d.device->set_render_target(0, saved_target);
        sys3d.device->set_depth_stencil_surface(saved_depth);
    }
    if (saved_target) saved_target->release();
    if (saved_depth) saved_depth->release();
    saved_target = saved_depth = nullptr;
    for (int32_t i = 0; i < taken_count; i++)
        taken[i]->release();
    taken_count = 0;
}

void TargetSwitch::clear_fresh(Texture* texture, uint32_t colour) {
    TargetSwitch sw;
    sw.begin();
    GfxSurface* s = sw.surface_of(texture);
    if (!s) return;
    sys3d.device->set_depth_stencil_surface(nullptr);
    sys3d.device->set_render_target(0, s);
    clear(colour);
}
