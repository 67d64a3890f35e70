// Presentation, the order of the flip chain around system dialogs, and the reset that
// brings the device back after a loss or a display-mode change.
#include "render/Sys3D.h"

#include "core/ErrorReport.h"
#include "platform/gfx/GfxDevice.h"
#include "platform/gfx/GfxSurface.h"
#include "render/PixelShaderManager.h"
#include "render/VertexShaderManager.h"
#include "shell/Sys.h"

namespace {
void poll_between_restores() {
    sys.poll_input();
}
} // namespace

uint32_t Sys3D::get_swap_chain_length() const {
    switch (present_params.swap_effect) {
    case GFX_SWAPEFFECT_DISCARD:
    case GFX_SWAPEFFECT_FLIP:
        return present_params.back_buffer_count + 1;
    case GFX_SWAPEFFECT_COPY:
        return present_params.back_buffer_count;
    default:
        return 1;
    }
}

void Sys3D::present() {
    if (state < 3 || !device) return;
    device->present(nullptr, nullptr, nullptr, nullptr);
    const uint32_t n = get_swap_chain_length();
    ++frame_in_chain;
    if (n && frame_in_chain >= n) frame_in_chain %= n;
}

void Sys3D::present_to_gdi() {
    if (state < 3 || !device || frame_in_chain == 0) return;
    for (uint32_t i = frame_in_chain, n = get_swap_chain_length(); i < n; ++i)
        device->present(nullptr, nullptr, nullptr, nullptr);
}

void Sys3D::present_from_gdi() {
    if (state < 3 || !device || frame_in_chain == 0) return;
    for (uint32_t i = 0; i < frame_in_chain; ++i)
        device->present(nullptr, nullptr, nullptr, nullptr);
}

int32_t Sys3D::check_device() {
    if (!device) return -1;
    const GfxResult r = device->test_cooperative_level();
    if (r == GFX_OK) return 0;
    return r == GFX_ERR_DEVICE_NOT_RESET ? 1 : -1;
}

// No buffer of the chain may show what was drawn before the reset. Every present copies the
// back buffer over the whole window, so a black back buffer is all that takes: presenting it
// once per buffer of the chain would only pay the window's swaps (and the driver's first
// compiles of its copy) before there is anything to show.
void Sys3D::clear_swap_chain() {
    device->clear(0, nullptr, GFX_CLEAR_TARGET, 0xFF000000, 1.0f, 0);
}

void Sys3D::reset() {
    if (!device) return;
    lost_devices.release_all();
    release_buffers();

    const SurfaceRecord had_depth = extra_depth;
    const TextureRecord had_target = target_texture;
    const SurfaceRecord had_shadow = shadow_depth;
    release_shadow_map_depth_surface();
    release_shared_depth_surface();
    release_shared_render_target();

    if (back_buffer) back_buffer->release();
    if (depth_surface) depth_surface->release();
    back_buffer = depth_surface = nullptr;
    if (vs_manager) vs_manager->release_all();
    if (ps_manager) ps_manager->release_all();

    if (gfx_failed(device->reset(&present_params))) {
        // The device stays lost; the next frame's check tries again.
        error_report.show("D3D RESET FAIL");
        return;
    }
    ms_type_applied = ms_type;
    ms_quality_applied = ms_quality;
    device->get_back_buffer(0, 0, &back_buffer);
    device->get_depth_stencil_surface(&depth_surface);
    create_buffers();
    if (had_depth.surface) create_shared_depth_surface(had_depth.width, had_depth.height);
    if (had_target.texture) create_shared_render_target(had_target.width, had_target.height);
    if (had_shadow.surface) create_shadow_map_depth_surface(had_shadow.width, had_shadow.height);

    lost_devices.restore_all(poll_between_restores);
    frame_in_chain = 0;
    light_count = 0;
    set_default_states();

    // The draw state: both records forget their values and the kept ones are asked for
    // again, so the next commit applies them in full.
    const MaterialRecord kept = current;
    // The texture control has no applied value of its own: its last request is what is kept.
    const int32_t kept_control = requested.texture_control;
    set_unknown_material();
    current.texture_control = requested.texture_control = 0x3000002;
    set_blend_mode(kept.blend_mode);
    set_stage_mode(kept.stage_mode);
    set_texture_control(kept_control);
    set_filter_mode(kept.filter_mode);
    set_lighting_mode(kept.lighting_mode);
    apply_lighting_mode();
    requested.vertex_format = kept.vertex_format;
    if (kept.vertex_format != current.vertex_format) dirty = 1;
    set_material_flags(kept.material_flags);
    requested_glow = current_glow = -1;

    replay_states();
    current.texture_factor = render_cache[RC_TEXTUREFACTOR];

    if (vs_manager) vs_manager->constants_dirty = VertexShaderManager::CHANGED_ALL;
    vertex_decl_word = 0;
    world_state = 0;
    clear_swap_chain();
}
