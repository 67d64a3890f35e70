/*
 * Gathers up to four quads and draws them in one scene through a pixel-to-clip projection. The
 * queue borrows its quads, so each must outlive the next `render`, which empties the queue even
 * when there is no device. `render` divides by the width and height, so `can_render` is asked
 * first.
 */
#include "render/QuadView.h"

#include "platform/gfx/GfxDevice.h"
#include "render/ScreenQuad.h"
#include "render/Sys3D.h"
#include "scene/DefaultColours.h"

void QuadView::init(int32_t w, int32_t h) {
    set_size(w, h);
    set_clear(1, default_clear_colour);
    extra_flags = 0;
    queued_count = 0;
}

void QuadView::set_size(int32_t w, int32_t h) {
    width = w;
    height = h;
}

void QuadView::set_clear(uint8_t on, uint32_t colour) {
    clear_target = on;
    clear_colour = colour;
}

int32_t QuadView::add_quad(const ScreenQuad* quad) {
    if (!quad || queued_count >= MAX_QUEUED) return 0;
    queued[queued_count++] = quad;
    return 1;
}

bool QuadView::can_render() const {
    return sys3d.device && width > 0 && height > 0 && sys3d.check_device() == 0;
}

void QuadView::render() {
    GfxDevice* d = sys3d.device;
    if (!d) {
        queued_count = 0;
        return;
    }
    const GfxViewport vp = {0, 0, (uint32_t)width, (uint32_t)height, 0.0f, 1.0f};
    d->set_viewport(&vp);
    // Pixel coordinates, y down, on a plane at depth 0.
    GfxMatrix id = {}, proj = {};
    id.m[0][0] = id.m[1][1] = id.m[2][2] = id.m[3][3] = 1.0f;
    // Maps x from 0..width to -1..1 and y from 0..height to 1..-1. At width 800, x = 400 gives 400
    // * 2 / 800 - 1 = 0, the centre.
    proj.m[0][0] = 2.0f / (float)width;
    proj.m[1][1] = -2.0f / (float)height;
    proj.m[2][2] = 1.0f;
    proj.m[3][0] = -1.0f;
    proj.m[3][1] = 1.0f;
    proj.m[3][3] = 1.0f;
    d->set_transform(GFX_TS_WORLD, &id);
    d->set_transform(GFX_TS_VIEW, &id);
    d->set_transform(GFX_TS_PROJECTION, &proj);
    sys3d.world_state = 0;
    if (clear_target) d->clear(0, nullptr, GFX_CLEAR_TARGET, clear_colour, 1.0f, 0);
    d->begin_scene();
    for (int32_t i = 0; i < queued_count; i++)
        queued[i]->draw(extra_flags);
    d->end_scene();
    queued_count = 0;
}
