#include "render/ScreenFilter.h"

#include "platform/gfx/GfxDevice.h"
#include "platform/gfx/GfxSurface.h"
#include "render/QuadView.h"
#include "render/RenderTargetTexture.h"
#include "render/ScreenQuad.h"
#include "render/Sys3D.h"
#include "render/TargetSwitch.h"
#include "render/TextureManager.h"

namespace {

// Sets the texture as render target 0, clears it to black and puts the target back.
void clear_target(RenderTargetTexture* t) {
    if (!t || !sys3d.device) return;
    TargetSwitch sw;
    sw.begin();
    if (GfxSurface* s = sw.surface_of(t)) {
        sys3d.device->set_render_target(0, s);
        TargetSwitch::clear(0xFF000000);
    }
}

} // namespace

ScreenFilter::~ScreenFilter() {
    release();
}

void ScreenFilter::create(int32_t w, int32_t h) {
    // Without a device there is nothing to copy into.
    if (created || w <= 0 || h <= 0 || !sys3d.device) return;
    create_texture(w, h);
    view = new QuadView;
    view->init(w, h);
    view->set_extra_flags((uint32_t)flags);
    quad = new ScreenQuad;
    // The copy fills the top h rows of the square texture; V = h / w samples exactly those.
    quad->create(w, h, (float)h / (float)w, 1);
    quad->materials[0] = QuadMaterial{1, 3, 0x10022, 1, 2, {texture, texture, texture, texture}};
    // Each pixel is drawn from its own texel of the frame's copy, opaque (or, where its alpha is
    // less, blended over the very pixel it was copied from): a second cover of the screen would
    // write the same pixels again.
    quad->cover_once = 1;
    created = 1;
}

void ScreenFilter::set_flags(int32_t word) {
    flags = word;
    if (view) view->set_extra_flags((uint32_t)word);
}

void ScreenFilter::apply() {
    if (copy_blocked || ready_blocked || !created || !texture || !sys3d.device) return;
    TargetSwitch sw;
    sw.begin();
    GfxSurface* dest = sw.surface_of(texture);
    if (!sw.saved_target || !dest) return;
    const GfxRect rect = {0, 0, width, height};
    sys3d.device->stretch_rect(sw.saved_target, nullptr, dest, &rect, GFX_TEXF_NONE);
    for (Texture*& t : quad->materials[0].textures)
        t = texture;
    view->set_clear(0, view->clear_colour);
    view->add_quad(quad);
    if (view->can_render()) view->render();
}

void ScreenFilter::set_texture(RenderTargetTexture* t) {
    RenderTargetTexture::give_back(texture);
    texture = t;
    if (quad)
        for (Texture*& s : quad->materials[0].textures)
            s = t;
}

void ScreenFilter::set_second_texture(RenderTargetTexture* t) {
    RenderTargetTexture::give_back(second_texture);
    second_texture = t;
}

void ScreenFilter::create_texture(int32_t w, int32_t h) {
    RenderTargetTexture::give_back(texture);
    width = w;
    height = h;
    texture = RenderTargetTexture::make(w, w, 0);
}

void ScreenFilter::create_second_texture(int32_t w, int32_t h) {
    RenderTargetTexture::give_back(second_texture);
    second_width = w;
    second_height = h;
    second_texture = RenderTargetTexture::make(w, w, 0);
}

void ScreenFilter::release_texture() {
    RenderTargetTexture::give_back(texture);
}

void ScreenFilter::release_second_texture() {
    RenderTargetTexture::give_back(second_texture);
}

void ScreenFilter::clear_texture() {
    clear_target(texture);
}

void ScreenFilter::clear_second_texture() {
    clear_target(second_texture);
}

void ScreenFilter::release() {
    if (!created) return;
    RenderTargetTexture::give_back(texture);
    RenderTargetTexture::give_back(second_texture);
    delete view;
    view = nullptr;
    delete quad;
    quad = nullptr;
    created = 0;
}
