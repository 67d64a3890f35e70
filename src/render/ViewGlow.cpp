/*
 * Draws a 3D view and, when glowing draws were counted in it, adds a blurred halo in five further
 * passes. The data runs from the frame and an alpha mask through tex5 and tex1 into tex2, is
 * blurred into tex3 and then tex4, and is added to the saved target. The costly middle passes run
 * at an interval, and frames between them reuse tex4. Pass number, interval, counter, intensity
 * and blur kernel are globals shared by all instances. The textures and quads must exist first,
 * which set_mode sees to when the glow is switched on.
 */
#include "render/ViewGlow.h"

#include "core/ErrorReport.h"
#include "platform/gfx/GfxDevice.h"
#include "platform/gfx/GfxSurface.h"
#include "platform/gfx/GfxSystem.h"
#include "render/HdrEffect.h"
#include "render/QuadView.h"
#include "render/RenderTargetTexture.h"
#include "render/ScreenQuad.h"
#include "render/Sys3D.h"
#include "render/TargetSwitch.h"
#include "render/TextureManager.h"
#include "scene/View3D.h"
#include "shell/GameOption.h"

namespace {

// The pass number goes to the draws through the device layer's render stage.
void set_glow_pass(int32_t n) {
    glow_pass = n;
    sys3d.set_render_stage(n);
}

void set_quad(ScreenQuad* q, int32_t stage, int32_t blend, Texture* t0, Texture* t1 = nullptr) {
    // Replaces the whole material, so a texture left over from the previous pass is cleared to
    // null unless it is passed again.
    q->materials[0] = QuadMaterial{1, blend, stage, 1, 2, {t0, t1, nullptr, nullptr}};
}

} // namespace

ViewGlow::ViewGlow() {
    glow_pass = 0;
    // An equal counter and interval make the first glowing frame compute a blur instead of
    // repeating an empty one. Both are global, so constructing another instance resets them for
    // all.
    glow_update_interval = glow_update_counter = 2;
}

ViewGlow::~ViewGlow() {
    release();
}

void ViewGlow::plain_render(View3D* view3d, int32_t argument) {
    if (game_option.shadow_detail >= 1 && game_option.shadow_detail <= 4)
        view3d->render_shadowed(argument);
    else
        view3d->render(argument);
}

ScreenQuad* ViewGlow::make_quad(int32_t w, int32_t h) {
    auto* q = new ScreenQuad;
    q->create(w, h, 0.75f, 1);
    q->materials[0] = QuadMaterial{1, 43, 56, 1, 2, {}};
    return q;
}

void ViewGlow::create() {
    // The flag is set at the very end, so an attempt that stopped for want of a device can be
    // repeated later.
    if (created) return;
    small_width = 256;
    small_height = 192;
    // Without a back buffer the glow stays unmade and the view renders plainly.
    if (!sys3d.device || !sys3d.back_buffer) return;
    for (RenderTargetTexture** t : {&tex1, &tex2, &tex3, &tex4, &tex5})
        if (!*t) *t = RenderTargetTexture::make(256, 256, 1);
    // The size is read once, here. A back buffer of another size is picked up by a release and a
    // new create, as rebuild_if_requested does.
    const GfxSurfaceDesc d = sys3d.back_buffer->description();
    width = (int16_t)d.width;
    height = (int16_t)d.height;
    // The mask wants alpha only; a device that cannot render into A8 gets A8R8G8B8.
    GfxDisplayMode display = {};
    sys3d.device->get_display_mode(0, &display);
    const bool a8 = sys3d.d3d && sys3d.d3d->check_device_format(
                                     sys3d.caps.adapter_ordinal, sys3d.caps.device_type, display.format,
                                     GFX_USAGE_RENDERTARGET, GFX_RTYPE_TEXTURE, GFX_FMT_A8) == GFX_OK;
    if (!mask) mask = RenderTargetTexture::make(width, height, a8 ? 9 : 1);
    view = new QuadView;
    view->init(256, 192);
    small_quad = make_quad(256, 192);
    full_quad = make_quad(width, height);
    full_quad->colour_factor_on = 1;
    // Packed as alpha, red, green, blue; the initial tint of 250, 250, 250, 100 gives 0x64FAFAFA.
    full_quad->colour_factor =
        (uint32_t)tint[3] << 24 | (uint32_t)tint[2] << 16 | (uint32_t)tint[1] << 8 | tint[0];
    // The small textures have 256 rows but the quads cover 192, so this clear decides what the
    // blur reads when its taps reach below the picture.
    for (RenderTargetTexture* t : {tex1, tex2, tex3, tex4, mask, tex5})
        if (t) TargetSwitch::clear_fresh(t, 0xFF000000);
    // compute_kernels returns early when a texture it needs is absent; the kernel is then all
    // zeros, not values from an earlier creation.
    for (int i = 0; i < 9; i++)
        glow_h_offsets[i] = glow_h_weights[i] = glow_v_offsets[i] = glow_v_weights[i] = 0;
    blur_mean = 0.0f;
    blur_deviation = 0.8f;
    blur_scale = 0.45f;
    compute_kernels();
    created = 1;
}

void ViewGlow::release() {
    if (!created) return;
    for (RenderTargetTexture** t : {&tex1, &tex2, &tex3, &tex4, &mask, &tex5})
        RenderTargetTexture::give_back(*t);
    delete small_quad;
    delete full_quad;
    small_quad = full_quad = nullptr;
    delete view;
    view = nullptr;
    release_depth_surface();
    // The mode is left as it is; render checks this flag too and draws the plain view until create
    // has run again.
    created = 0;
}

bool ViewGlow::set_mode(uint8_t new_mode) {
    // Setting the current mode again does nothing, not even create. Switching off keeps the
    // textures, so switching back on is cheap.
    if (new_mode == mode) return true;
    if (new_mode) {
        if (!sys3d.has_ps20_4tex) return false;
        if (!created) create();
        // Makes the next glowing frame an update, so no blur from before the switch is composited.
        glow_update_counter = glow_update_interval;
    }
    mode = new_mode;
    return true;
}

void ViewGlow::set_update_interval(int16_t frames) {
    // Setting the counter as well forces an update at once. With an interval of 2, an update sets
    // the counter to 1, the next glowing frame raises it to 2 and reuses the blur, and the one
    // after updates again.
    glow_update_interval = glow_update_counter = frames;
}

void ViewGlow::request_rebuild(uint8_t flag) {
    // Only noted here; render acts on it at its next blur update, before it binds any of the
    // glow's textures.
    glow_rebuild_request = flag;
}

void ViewGlow::rebuild_if_requested() {
    if (!glow_rebuild_request) return;
    release();
    create();
    glow_rebuild_request = 0;
}

void ViewGlow::compute_kernels_for(int32_t h_width, int32_t v_height) {
    for (int i = 0; i < 9; i++) {
        // Offsets are in texture coordinates, one texel apart around the centre tap 4: with a
        // width of 256, tap 0 lies at -4/256 = -0.015625. The weights sample the Gaussian from -1
        // to 1 in steps of 0.25 and are the same both ways.
        glow_h_offsets[i] = (float)(i - 4) / (float)h_width;
        glow_v_offsets[i] = (float)(i - 4) / (float)v_height;
        glow_h_weights[i] = glow_v_weights[i] =
            HdrEffect::gaussian((float)(i - 4) / 4.0f, blur_mean, blur_deviation) * blur_scale;
    }
}

void ViewGlow::compute_kernels() {
    if (!tex3 || !tex4 || !tex1 || tex1->width <= 0 || tex3->height <= 0) return;
    compute_kernels_for(tex1->width, tex3->height);
}

void ViewGlow::set_blur(float mean, float deviation, float scale, bool recompute) {
    blur_mean = mean;
    blur_deviation = deviation;
    blur_scale = scale;
    // Being static, this has no textures to measure and uses the 256 x 256 that create gives them.
    if (recompute) compute_kernels_for(256, 256);
}

void ViewGlow::set_blur_mean(float value, bool recompute) {
    blur_mean = value;
    if (recompute) compute_kernels();
}

void ViewGlow::set_blur_deviation(float value, bool recompute) {
    blur_deviation = value;
    if (recompute) compute_kernels();
}

void ViewGlow::set_blur_scale(float value, bool recompute) {
    blur_scale = value;
    if (recompute) compute_kernels();
}

void ViewGlow::create_depth_surface(int32_t w, int32_t h) {
    if (!sys3d.device) return;
    GfxSurface* s = nullptr;
    const GfxResult r = sys3d.device->create_depth_stencil_surface(
        (uint32_t)w, (uint32_t)h, sys3d.present_params.auto_depth_stencil_format, 0, 0, 1, &s);
    if (r != GFX_OK || !s) {
        error_report.show("CreateDepthStencilSurface fails (%s)", Sys3D::error_text(r));
        return;
    }
    // The old surface goes only once the new one exists, so a failure keeps the old. The release
    // also zeroes the stored size, so the new size must be set after it.
    release_depth_surface();
    depth_surface = s;
    depth_width = w;
    depth_height = h;
}

void ViewGlow::release_depth_surface() {
    if (!depth_surface) return;
    depth_surface->release();
    depth_surface = nullptr;
    depth_width = depth_height = 0;
}

void ViewGlow::render(View3D* view3d, int32_t argument) {
    if (!mode || !created) {
        view3d->glow_draws = 0;
        plain_render(view3d, argument);
        return;
    }
    TargetSwitch sw;
    sw.begin();
    GfxDevice* d = sys3d.device;
    set_glow_pass(1);
    // Zeroed before the scene pass so that the test after it reflects this frame alone.
    view3d->glow_draws = 0;
    plain_render(view3d, argument);

    if (view3d->glow_draws && glow_intensity > 0 && d) {
        if (glow_update_counter == glow_update_interval) {
            rebuild_if_requested();
            // The rebuild may have found no device or back buffer. The scene is already drawn, so
            // restoring the target and pass number is enough to finish the frame.
            if (!created) {
                sw.end();
                set_glow_pass(0);
                return;
            }
            // The mask: alpha only, only the visible glowing pixels (pass 1's depth stays).
            d->set_render_target(0, sw.surface_of(mask));
            const uint32_t fog = view3d->get_fog_enabled();
            const int32_t vx1 = view3d->x1, vy1 = view3d->y1, vx2 = view3d->x2, vy2 = view3d->y2;
            const uint8_t clear_depth = view3d->clear_depth;
            // The cached states are kept to be put back after the mask. STATE_UNKNOWN means there
            // is no value to restore, hence the checks below.
            const uint32_t lighting = sys3d.render_cache[RC_LIGHTING];
            const uint32_t separate = sys3d.render_cache[RC_SEPARATEALPHABLENDENABLE];
            const uint32_t blend = sys3d.render_cache[RC_ALPHABLENDENABLE];
            sys3d.set_color_write_enable(8);
            sys3d.set_lighting(0);
            if (separate != STATE_UNKNOWN && separate) sys3d.set_separate_alpha_blend_enable(0);
            sys3d.set_alpha_blend_enable(0);
            view3d->set_fog_enabled(0);
            view3d->clear_depth = 0;
            // The mask has the back buffer's size from creation, so the view is stretched over all
            // of it; its own rectangle returns afterwards.
            view3d->set_viewport(nullptr, nullptr, 0, 0, mask->width - 1, mask->height - 1);
            set_glow_pass(2);
            // Calls the view directly, not through plain_render, so the mask pass does no shadowed
            // render whatever the options say.
            view3d->render(argument);
            view3d->clear_depth = clear_depth;
            view3d->set_viewport(nullptr, nullptr, vx1, vy1, vx2, vy2);
            view3d->set_fog_enabled(fog);
            if (lighting != STATE_UNKNOWN) sys3d.set_lighting(lighting);
            if (separate != STATE_UNKNOWN) sys3d.set_separate_alpha_blend_enable(separate);
            if (blend != STATE_UNKNOWN) sys3d.set_alpha_blend_enable(blend);
            sys3d.set_color_write_enable(15);

            // Cut the glowing colours out of a small copy of the frame.
            d->set_depth_stencil_surface(nullptr);
            view->set_size(256, 192);
            view->set_clear(1, view->clear_colour);
            set_glow_pass(3);
            const GfxRect small = {0, 0, 256, 192};
            // Shrinks the finished frame into tex5 and the mask into tex1, both with linear
            // filtering and into the top 192 rows, so they line up texel for texel in the cut-out.
            d->stretch_rect(sw.saved_target, nullptr, sw.surface_of(tex5), &small, GFX_TEXF_LINEAR);
            d->stretch_rect(sw.surface_of(mask), nullptr, sw.surface_of(tex1), &small, GFX_TEXF_LINEAR);
            small_quad->colour_factor_on = 1;
            small_quad->colour_factor = 0;
            small_quad->cover_once = 0;
            set_quad(small_quad, 57, 44, tex1, tex5);
            d->set_render_target(0, sw.surface_of(tex2));
            view->add_quad(small_quad);
            if (view->can_render()) view->render();
            // The two blur passes. Each overwrites the 256 x 192 its quad covers without
            // blending, so the target needs no clear and the quad no second cover; the rows
            // below keep the black they were made with, as nothing draws there.
            small_quad->cover_once = 1;
            view->set_clear(0, view->clear_colour);
            set_glow_pass(4);
            // Each blur reads the texture the pass before wrote and draws into another one, since
            // a texture cannot safely be sampled while it is the render target.
            set_quad(small_quad, 58, 45, tex2);
            d->set_render_target(0, sw.surface_of(tex3));
            view->add_quad(small_quad);
            if (view->can_render()) view->render();
            set_glow_pass(5);
            set_quad(small_quad, 59, 46, tex3);
            d->set_render_target(0, sw.surface_of(tex4));
            view->add_quad(small_quad);
            if (view->can_render()) view->render();
            glow_update_counter = 1;
        } else {
            // The composite repeats the last update's blur.
            glow_update_counter++;
        }
        // Add the blurred glow onto the frame.
        set_glow_pass(6);
        set_quad(full_quad, 60, 47, tex4);
        // The intensity, above 0 here, replaces whatever alpha the tint held: 0.5 gives 127, and
        // 1.0 or more gives 255.
        tint[3] = (uint8_t)(glow_intensity >= 1.0f ? 255 : (int)(glow_intensity * 255.0f));
        full_quad->colour_factor =
            (uint32_t)tint[3] << 24 | (uint32_t)tint[2] << 16 | (uint32_t)tint[1] << 8 | tint[0];
        d->set_render_target(0, sw.saved_target);
        // Needed here as well, because a frame that reuses the blur has not passed the detach in
        // the update branch.
        d->set_depth_stencil_surface(nullptr);
        view->set_clear(0, view->clear_colour);
        // The update leaves the shared quad view at 256 x 192, so the full size is set again;
        // clearing stays off to keep the scene underneath.
        view->set_size(width, height);
        view->add_quad(full_quad);
        if (view->can_render()) view->render();
    }
    sw.end();
    set_glow_pass(0);
}
