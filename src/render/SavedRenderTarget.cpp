/*
 * Takes its references through the device's getters, so `sys3d.device` must exist at construction.
 * Destruction only drops them; putting the state back takes a call to `restore`, which may be
 * repeated.
 */
#include "render/SavedRenderTarget.h"

#include "platform/gfx/GfxDevice.h"
#include "platform/gfx/GfxSurface.h"
#include "render/Sys3D.h"

SavedRenderTarget::SavedRenderTarget() {
    sys3d.device->get_render_target(0, &target);
    sys3d.device->get_depth_stencil_surface(&depth);
    sys3d.device->get_viewport(&viewport);
}

SavedRenderTarget::~SavedRenderTarget() {
    if (target) target->release();
    if (depth) depth->release();
}

void SavedRenderTarget::restore() const {
    sys3d.device->set_render_target(0, target);
    sys3d.device->set_depth_stencil_surface(depth);
    sys3d.device->set_viewport(&viewport);
}
