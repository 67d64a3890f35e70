/*
 * Draws a 3D view into an off-screen scene texture and carries it through full-screen quad passes:
 * optional bloom, optional luminance adaptation, then tone mapping onto the frame's own target.
 * check_support has to pick the texture formats before targets are made. init only prepares; the
 * next render builds the view, targets, kernels and sample offsets, and release drops the view,
 * quads and targets. The quad passes go through draw_pass, which shares one view and a small cache
 * of quads, so each pass is drawn before the next one sets its material.
 */
#include "render/HdrEffect.h"

#include "platform/gfx/GfxDevice.h"
#include "platform/gfx/GfxSurface.h"
#include "platform/gfx/GfxSystem.h"
#include "platform/gfx/GfxTexture.h"
#include "render/QuadView.h"
#include "render/RenderTargetTexture.h"
#include "render/Sys3D.h"
#include "render/TargetSwitch.h"
#include "render/TextureManager.h"
#include "scene/View3D.h"

#include <cmath>
#include <cstdio>

namespace {

// Usage bit of a format probe that asks whether the format filters.
constexpr uint32_t USAGE_QUERY_FILTER = 0x00020000;

// The first of the formats the device accepts as a texture of that usage, 0 for none.
uint32_t first_accepted(GfxSystem* system, const GfxCaps& caps, uint32_t adapter_format, uint32_t usage,
                        std::initializer_list<uint32_t> formats) {
    if (!system) return 0;
    for (uint32_t f : formats)
        if (system->check_device_format(caps.adapter_ordinal, caps.device_type, adapter_format, usage,
                                        GFX_RTYPE_TEXTURE, f) == GFX_OK)
            return f;
    return 0;
}

// A render target of the manager, made at that size in the format; null when it fails.

bool back_buffer_size(int32_t& w, int32_t& h) {
    if (!sys3d.device || !sys3d.back_buffer) return false;
    const GfxSurfaceDesc d = sys3d.back_buffer->description();
    w = (int32_t)d.width;
    h = (int32_t)d.height;
    return w > 0 && h > 0;
}

} // namespace

HdrEffect::~HdrEffect() {
    release();
}

float HdrEffect::gaussian(float x, float mean, float deviation) {
    const float d2 = deviation * deviation;
    return std::exp(-(x - mean) * (x - mean) / (2.0f * d2)) / std::sqrt(2.0f * 3.14159265358979f * d2);
}

bool HdrEffect::check_support(GfxSystem* system, const GfxCaps& caps, uint32_t adapter_format) {
    if (caps.pixel_shader_version < gfx_ps_version(2, 0)) return false;
    const auto colour = {(uint32_t)GFX_FMT_A16B16G16R16F, (uint32_t)GFX_FMT_A32B32G32R32F,
                         (uint32_t)GFX_FMT_A8R8G8B8};
    filter_format = first_accepted(system, caps, adapter_format, USAGE_QUERY_FILTER, colour);
    if (!filter_format) return false;
    target_format = first_accepted(system, caps, adapter_format, GFX_USAGE_RENDERTARGET, colour);
    if (!target_format) return false;
    if (target_format != filter_format) target_format = filter_format;
    lum_format = first_accepted(system, caps, adapter_format, GFX_USAGE_RENDERTARGET,
                                {GFX_FMT_G32R32F, GFX_FMT_G16R16F, GFX_FMT_A8R8G8B8});
    return lum_format != 0;
}

// state is 0 when released, 1 when prepared but not built, and 2 when built. Settings get their
// defaults only from 0, so a call at 2 keeps them and makes the next render run its building step
// again.
void HdrEffect::init() {
    if (state == 0) {
        mode = 0;
        adaptation_on = 1;
        lum_step = 0;
        exposure = 0.6f;
        bright_threshold = 1.0f;
        gaussian_scalar = 0.4f;
        for (int32_t& i : shader_index)
            i = -1;
        for (int i = 0; i < 9; i++)
            h_weights[i] = h_offsets[i] = v_weights[i] = v_offsets[i] = 0;
        for (auto& v : scene_offsets)
            for (float& f : v)
                f = 0;
        for (auto& v : bright_offsets)
            for (float& f : v)
                f = 0;
        for (auto& t : lum_offsets)
            for (auto& v : t)
                for (float& f : v)
                    f = 0;
        for (uint8_t& e : pass_enabled)
            e = 1;
    }
    state = 1;
}

// Leaves state at 0, so init has to run before render builds anything again. The view and quads
// are deleted, while the targets go back through RenderTargetTexture.
void HdrEffect::release() {
    if (state <= 0) return;
    delete view;
    view = nullptr;
    for (QuadRecord& q : quads) {
        delete q.quad;
        q = {};
    }
    quad_count = 0;
    RenderTargetTexture::give_back(scene);
    RenderTargetTexture::give_back(bright_pass);
    RenderTargetTexture::give_back(down_sample);
    RenderTargetTexture::give_back(h_blur);
    RenderTargetTexture::give_back(v_blur);
    for (RenderTargetTexture*& t : lum)
        RenderTargetTexture::give_back(t);
    RenderTargetTexture::give_back(adapted);
    RenderTargetTexture::give_back(adapted_last);
    RenderTargetTexture::give_back(fixed_lum);
    state = 0;
}

void HdrEffect::on_display_change() {
    int32_t w, h;
    if (!view || !back_buffer_size(w, h)) return;
    // Between frames the view has the back buffer's size, since render restores it before the last
    // pass. When the size differs, everything is dropped and the next render builds it anew.
    if (view->width == w && view->height == h) return;
    release();
    init();
}

void HdrEffect::set_adaptation(uint8_t on) {
    adaptation_on = on;
    if (!on) return;
    GfxDisplayMode mode_now = {};
    if (sys3d.device) sys3d.device->get_display_mode(0, &mode_now);
    // Stricter than check_support: A8R8G8B8 is not offered here, so adaptation is turned off on a
    // device that accepts neither float format.
    lum_format = first_accepted(sys3d.d3d, sys3d.caps, mode_now.format, GFX_USAGE_RENDERTARGET,
                                {GFX_FMT_G32R32F, GFX_FMT_G16R16F});
    if (!lum_format) adaptation_on = 0;
}

int32_t HdrEffect::create_targets() {
    int32_t w, h;
    if (!back_buffer_size(w, h)) return 1;
    // Rounding down to a multiple of 8 makes down_sample exactly a quarter of bright_pass each
    // way: 1366 x 768 becomes 1360 x 768, then 680 x 384 and 170 x 96.
    const int32_t w8 = w / 8 * 8, h8 = h / 8 * 8;
    struct Want {
        RenderTargetTexture** slot;
        int32_t w, h;
        uint32_t format;
    };
    // Each luminance level has a third of the next one's side, so a 3 x 3 block of samples covers
    // one texel of the smaller level, down to 1 x 1.
    const Want wants[] = {
        {&scene, w, h, target_format},
        {&bright_pass, w8 / 2, h8 / 2, target_format},
        {&down_sample, w8 / 8, h8 / 8, target_format},
        {&h_blur, w8 / 8, h8 / 8, target_format},
        {&v_blur, w8 / 8, h8 / 8, target_format},
        {&lum[0], 1, 1, lum_format},
        {&lum[1], 3, 3, lum_format},
        {&lum[2], 9, 9, lum_format},
        {&lum[3], 27, 27, lum_format},
        {&lum[4], 81, 81, lum_format},
        {&lum[5], 243, 243, lum_format},
        {&adapted, 1, 1, lum_format},
        {&adapted_last, 1, 1, lum_format},
        {&fixed_lum, 1, 1, lum_format},
    };
    for (const Want& want : wants) {
        // Filled slots are kept, so a repeated call makes only what is missing. After a failure
        // the remaining slots stay unfilled, which targets_ready catches.
        if (*want.slot) continue;
        *want.slot =
            RenderTargetTexture::make(want.w, want.h, RenderTargetTexture::format_choice_of(want.format));
        if (!*want.slot) return 1;
    }
    clear_targets();
    return 0;
}

void HdrEffect::clear_targets() {
    if (!h_blur) return;
    struct Clear {
        RenderTargetTexture* texture;
        uint32_t colour;
    };
    // adapted and adapted_last start with the same colour, because render swaps them before the
    // first adaptation pass reads one.
    const Clear clears[] = {
        {scene, 0xFF000000},        {bright_pass, 0xFF000000}, {down_sample, 0xFF000000},
        {h_blur, 0xFF000000},       {v_blur, 0xFF000000},      {lum[0], 0xFF000000},
        {lum[1], 0xFF000000},       {lum[2], 0xFF000000},      {lum[3], 0xFF000000},
        {lum[4], 0xFF000000},       {lum[5], 0xFF000000},      {adapted, 0xFF000080},
        {adapted_last, 0xFF000080}, {fixed_lum, 0xFF808080},
    };
    for (const Clear& c : clears)
        if (c.texture) TargetSwitch::clear_fresh(c.texture, c.colour);
}

void HdrEffect::create_view() {
    int32_t w, h;
    if (!back_buffer_size(w, h)) return;
    if (!view) view = new QuadView;
    view->init(w, h);
    // Every draw of this view carries the HDR flag, which picks the pass shaders.
    view->set_extra_flags(0x8000);
    view->set_clear(0, view->clear_colour);
}

void HdrEffect::set_view_size(int32_t w, int32_t h) {
    if (view) view->set_size(w, h);
}

// One quad is kept for each size, so down_sample, h_blur and v_blur share one. When the table is
// full the answer is null and draw_pass skips the pass.
ScreenQuad* HdrEffect::get_quad(int32_t w, int32_t h) {
    for (int32_t i = 0; i < quad_count; i++)
        if (quads[i].width == w && quads[i].height == h) return quads[i].quad;
    if (quad_count >= MAX_QUADS) return nullptr;
    auto* q = new ScreenQuad;
    q->create(w, h, 1.0f, 1);
    q->materials[0] = QuadMaterial{1, 35, 40, 2, 2, {}};
    quads[quad_count++] = {q, w, h};
    return q;
}

void HdrEffect::compute_bloom_kernels() {
    if (!down_sample || !h_blur || down_sample->width <= 0 || h_blur->height <= 0) return;
    for (int i = 0; i < 9; i++) {
        // Nine samples centred on i = 4: at a width of 170 the offsets run from -4 / 170 to 4 /
        // 170, and the weights are the same on both sides.
        h_offsets[i] = (float)(i - 4) / (float)down_sample->width;
        v_offsets[i] = (float)(i - 4) / (float)h_blur->height;
        h_weights[i] = v_weights[i] = gaussian((float)(i - 4) / 4.0f) * gaussian_scalar;
    }
}

void HdrEffect::compute_sample_offsets() {
    if (scene && scene->width > 0 && scene->height > 0) {
        const float tu = 1.0f / (float)scene->width, tv = 1.0f / (float)scene->height;
        const float sx[4] = {-0.5f, 0.5f, -0.5f, 0.5f}, sy[4] = {0.5f, 0.5f, -0.5f, -0.5f};
        for (int i = 0; i < 4; i++) {
            scene_offsets[i][0] = sx[i] * tu;
            scene_offsets[i][1] = sy[i] * tv;
            scene_offsets[i][2] = scene_offsets[i][3] = 0;
        }
    }
    if (bright_pass && bright_pass->width > 0 && bright_pass->height > 0) {
        const float tu = 1.0f / (float)bright_pass->width, tv = 1.0f / (float)bright_pass->height;
        int i = 0;
        for (int x = -2; x <= 1; x++)
            for (int y = -2; y <= 1; y++, i++) {
                // Adding 0.5 to -2 to 1 gives -1.5, -0.5, 0.5 and 1.5 texels, the 4 x 4 block of
                // bright_pass that becomes one texel of down_sample.
                bright_offsets[i][0] = ((float)x + 0.5f) * tu;
                bright_offsets[i][1] = ((float)y + 0.5f) * tv;
                bright_offsets[i][2] = bright_offsets[i][3] = 0;
            }
    }
    for (int t = 0; t < LUM_TEXTURES; t++) {
        if (!lum[t] || lum[t]->width <= 0 || lum[t]->height <= 0) continue;
        const float tu = 1.0f / (float)lum[t]->width, tv = 1.0f / (float)lum[t]->height;
        int i = 0;
        for (int x = -1; x <= 1; x++)
            for (int y = -1; y <= 1; y++, i++) {
                // Whole-texel steps from -1 to 1 cover the 3 x 3 block that the next smaller level
                // reduces to one texel.
                lum_offsets[t][i][0] = (float)x * tu;
                lum_offsets[t][i][1] = (float)y * tv;
                lum_offsets[t][i][2] = lum_offsets[t][i][3] = 0;
            }
    }
}

bool HdrEffect::targets_ready() const {
    const RenderTargetTexture* all[] = {scene,  bright_pass, down_sample,  h_blur,   v_blur,
                                        lum[0], lum[1],      lum[2],       lum[3],   lum[4],
                                        lum[5], adapted,     adapted_last, fixed_lum};
    for (const RenderTargetTexture* t : all)
        if (!t || !t->base_texture) return false;
    return true;
}

// Sets the size, material and pass number but does not bind the target; the caller does that
// first. A null target takes the view's current size.
void HdrEffect::draw_pass(int32_t number, RenderTargetTexture* target_texture, int32_t blend, int32_t stage,
                          int32_t filter, Texture* t0, Texture* t1, Texture* t2) {
    const int32_t w = target_texture ? target_texture->width : view->width;
    const int32_t h = target_texture ? target_texture->height : view->height;
    pass = number;
    set_view_size(w, h);
    ScreenQuad* q = get_quad(w, h);
    if (!q) return;
    // Passes of one size share a quad, so its material is rewritten on each call.
    q->materials[0] = QuadMaterial{1, blend, stage, filter, 2, {t0, t1, t2, nullptr}};
    view->add_quad(q);
    // When the pass is not drawn, emptying the queue keeps its quad out of the next pass.
    if (view->can_render() && pass_enabled[number])
        view->render();
    else
        view->queued_count = 0;
}

void HdrEffect::render(View3D* view3d, bool after) {
    // The kernels and offsets are worked out from the target sizes, so they come after
    // create_targets. state becomes 2 even if a target could not be made, so the attempt is not
    // repeated every frame.
    if (state == 1) {
        create_view();
        create_targets();
        compute_bloom_kernels();
        compute_sample_offsets();
        state = 2;
    }
    if (!view || !sys3d.hdr_supported || !view3d) return;
    // A target that could not be made: the frame goes without the effect.
    if (!targets_ready()) {
        view3d->render_frame(0);
        return;
    }
    TargetSwitch sw;
    sw.begin();
    GfxDevice* d = sys3d.device;
    int32_t back_w = 0, back_h = 0;
    back_buffer_size(back_w, back_h);
    auto into = [&](RenderTargetTexture* t) {
        sw.set_target(sw.surface_of(t));
        d->set_depth_stencil_surface(nullptr);
    };

    // The scene, with the frame's own depth surface.
    d->set_render_target(0, sw.surface_of(scene));
    d->set_depth_stencil_surface(sw.saved_depth);
    pass = 1;
    view3d->render_frame(0);

    if (bloom_on) {
        into(bright_pass);
        draw_pass(2, bright_pass, 35, 40, 2, scene);
        into(down_sample);
        TargetSwitch::clear(0xFF000000);
        sys3d.dirty = 1;
        draw_pass(3, down_sample, 36, 41, 2, bright_pass);
        into(h_blur);
        draw_pass(4, h_blur, 37, 42, 2, down_sample);
        into(v_blur);
        draw_pass(5, v_blur, 38, 43, 2, h_blur);
    }
    if (adaptation_on) {
        into(lum[5]);
        draw_pass(7, lum[5], 39, 44, 2, scene);
        // lum_step is the level being read: 5 draws lum[4] from lum[5], and 1 draws the single
        // texel of lum[0] from lum[1].
        for (int32_t i = 5; i >= 1; i--) {
            lum_step = i;
            into(lum[i - 1]);
            draw_pass(8, lum[i - 1], 39, 44, 2, lum[i]);
        }
        lum_step = 0;
        // The swap makes the last frame's result the input and frees the other texture for output,
        // as a texture should not be read while it is drawn to.
        RenderTargetTexture* t = adapted;
        adapted = adapted_last;
        adapted_last = t;
        into(adapted);
        draw_pass(9, adapted, 39, 44, 2, adapted_last, lum[0]);
    }
    // Tone mapping onto the frame's own target.
    d->set_render_target(0, sw.saved_target);
    d->set_depth_stencil_surface(nullptr);
    // The view still has the size of the last pass, and draw_pass without a target takes its size
    // from the view, so it is put back first. on_display_change compares against this size as
    // well.
    set_view_size(back_w, back_h);
    // fixed_lum takes the place of the adapted value when adaptation is off, and without bloom the
    // third texture is null.
    draw_pass(10, nullptr, 40, 45, 1, scene, adaptation_on ? adapted : fixed_lum,
              bloom_on ? v_blur : nullptr);
    sw.end();
    pass = 0;
    // Comes after sw.end, so it runs outside the effect's own target changes and with pass back at
    // 0.
    if (after) view3d->after_pass();
}
