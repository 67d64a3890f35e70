/*
 * Draws the glow by passing the frame through a chain of small textures: tex_e and tex_a shrink
 * it, tex_b takes the bright parts, tex_c and tex_d the two blur directions. One quad serves all
 * three passes; render rewrites its two materials before each, so the order of those assignments
 * matters. The resources are made on the first render with a device and kept until release.
 */
#include "render/CityGlow.h"

#include "platform/gfx/GfxDevice.h"
#include "platform/gfx/GfxSurface.h"
#include "render/QuadView.h"
#include "render/RenderTargetTexture.h"
#include "render/ScreenQuad.h"
#include "render/Sys3D.h"
#include "render/TargetSwitch.h"
#include "render/TextureManager.h"
#include "shell/DisplayMode.h"
#include "ui/View2D.h"

namespace {

constexpr int32_t S = 256;

// Puts one texture into every slot of the material, so a pass has a single source whichever slot
// it reads.
void set_textures(QuadMaterial& m, Texture* t) {
    for (Texture*& s : m.textures)
        s = t;
}

} // namespace

CityGlow::~CityGlow() {
    release();
}

void CityGlow::create() {
    if (created || !sys3d.device) return;
    // Textures that are already there are kept; only missing ones are made.
    for (RenderTargetTexture** t : {&tex_a, &tex_b, &tex_c, &tex_d})
        if (!*t) *t = RenderTargetTexture::make(S, S, 0);
    if (!tex_e) tex_e = RenderTargetTexture::make(2 * S, 2 * S, 0);
    view = new QuadView;
    view->init(S, 3 * S / 4);
    quad = new ScreenQuad;
    quad->create(S, 3 * S / 4, 0.75f, 2);
    quad->materials[0] = QuadMaterial{1, 32, 0x3000001, 0, 2, {}};
    quad->materials[1] = QuadMaterial{1, 32, 0x3000002, 0, 0, {}};
    set_textures(quad->materials[0], tex_b);
    set_textures(quad->materials[1], tex_b);
    for (RenderTargetTexture* t : {tex_a, tex_b, tex_c, tex_d, tex_e})
        if (t) TargetSwitch::clear_fresh(t, 0xFF000000);
    // Set even if a texture could not be made; the null test in render covers that case.
    created = 1;
}

void CityGlow::release() {
    if (!created) return;
    for (RenderTargetTexture** t : {&tex_a, &tex_b, &tex_c, &tex_d, &tex_e})
        RenderTargetTexture::give_back(*t);
    delete quad;
    quad = nullptr;
    delete view;
    view = nullptr;
    // Lets a later render build everything again.
    created = 0;
}

void CityGlow::render() {
    if (!created) create();
    GfxDevice* d = sys3d.device;
    if (!d || !tex_a || !tex_b || !tex_c || !tex_d || !tex_e) return;
    TargetSwitch sw;
    sw.begin();
    GfxSurface* a = sw.surface_of(tex_a);
    GfxSurface* b = sw.surface_of(tex_b);
    GfxSurface* c = sw.surface_of(tex_c);
    GfxSurface* dd = sw.surface_of(tex_d);
    GfxSurface* e = sw.surface_of(tex_e);
    if (!sw.saved_target || !a || !b || !c || !dd || !e) return;
    // The frame into the top of tex_e, then halved into the top 192 rows of tex_a.
    const GfxRect to_e = {0, 0, 2 * S, 3 * S / 2}, to_a = {0, 0, S, S};
    d->stretch_rect(sw.saved_target, nullptr, e, &to_e, GFX_TEXF_NONE);
    // All of tex_e goes into all of tex_a, 512 x 512 to 256 x 256, so the frame's 384 rows become
    // 192, the height of the quad.
    d->stretch_rect(e, nullptr, a, &to_a, GFX_TEXF_NONE);
    d->set_depth_stencil_surface(nullptr);

    // The bright parts.
    QuadMaterial& m0 = quad->materials[0];
    QuadMaterial& m1 = quad->materials[1];
    m0.stage_mode = 32;
    set_textures(m0, tex_a);
    m1.pass_kind = 0;
    d->set_render_target(0, b);
    view->add_quad(quad);
    if (view->can_render()) view->render();
    // Blurred along u, the two materials adding.
    m0.stage_mode = 0x3000000 + S * 256 + 1;
    m1.stage_mode = 0x3000000 + S * 256 + 2;
    m1.pass_kind = 1;
    set_textures(m0, tex_b);
    set_textures(m1, tex_b);
    // Each blur pass draws into a texture other than the one it samples, since a texture cannot be
    // read while it is the render target.
    d->set_render_target(0, c);
    view->add_quad(quad);
    if (view->can_render()) view->render();
    // And along v.
    m0.stage_mode = 0x3000000 + S * 256 + 3;
    m1.stage_mode = 0x3000000 + S * 256 + 4;
    set_textures(m0, tex_c);
    set_textures(m1, tex_c);
    d->set_render_target(0, dd);
    view->add_quad(quad);
    if (view->can_render()) view->render();
    // Has to come before the composite, which belongs on the screen and not in tex_d.
    sw.end();

    // Laid over the screen: inverse destination colour / one, texture times the tint.
    view_2d.draw_quad(0, 0, cur_display_mode.width - 1, cur_display_mode.height - 1, TINT, tex_d, 2, 0, 1, 0,
                      0, S - 1, 3 * S / 4 - 1, 0, 8, 0.0f);
}
