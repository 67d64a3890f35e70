// Display modes on the device: the search over the adapter's modes, the present
// parameters, multisampling, the switch to another mode at run time, and the device
// utilities (gamma ramp, shared surfaces, capability tests, error texts).
#include "render/DeviceFixture.h"

#include "platform/gfx/GfxTexture.h"
#include "core/CallLog.h"
#include "render/GammaRamp.h"
#include "render/HdrEffect.h"
#include "render/ViewGlow.h"
#include "render/VertexFormat.h"
#include "render/WindowPlacement.h"
#include "shell/DisplayMode.h"

#include <SDL.h>

namespace {
class Sys3DDisplay : public DeviceFixture {};
} // namespace

// The search takes its request from video_config, not from arguments, so width, height, refresh
// and windowed have to be set before each call.
TEST_F(Sys3DDisplay, WindowedSizesAreOfferedBesideTheAdaptersModes) {
    // The results start at values that are not the expected answer: adapter 9 has to become 0,
    // which shows that the search wrote it.
    uint32_t adapter = 9, format = 0;
    int32_t index = -1;
    video_config.width = 800;
    video_config.height = 600;
    video_config.refresh = 60;
    video_config.windowed = 1;
    // An ASSERT, because the adapter, index and format found here are handed on to
    // choose_adapter_mode.
    ASSERT_EQ(sys3d.find_adapter_mode(&adapter, &index, &format), 1);
    EXPECT_EQ(adapter, 0u);
    GfxDisplayMode mode{};
    ASSERT_EQ(sys3d.choose_adapter_mode(&adapter, &format, &index, &mode), 1);
    EXPECT_EQ(mode.width, 800u);
    EXPECT_EQ(mode.height, 600u);
    EXPECT_EQ(video_config.refresh, 60); // found as asked: the configuration stands

    // Full screen the adapter's own modes count: the offscreen display has its desktop
    // only, so the configuration falls back to 1024 x 768.
    video_config.windowed = 0;
    // The full-screen choice writes the size it settled on back into video_config, which still
    // held 800 x 600 before this call. Comparing the two catches a configuration that disagrees
    // with the mode returned.
    ASSERT_EQ(sys3d.choose_adapter_mode(&adapter, &format, &index, &mode), 1);
    EXPECT_EQ(video_config.width, int32_t(mode.width));
    EXPECT_EQ(mode.width, 1024u);
    EXPECT_EQ(mode.height, 768u);
    EXPECT_EQ(sys3d.find_display_mode_row(1280, 1024), 4);
    EXPECT_EQ(sys3d.find_display_mode_row(1152, 864), -1);
}

TEST_F(Sys3DDisplay, PresentParametersKeepTheChainWithMultisampling) {
    const GfxDisplayMode desktop{1024, 768, 60, GFX_FMT_X8R8G8B8};
    const GfxDisplayMode mode{800, 600, 75, GFX_FMT_X8R8G8B8};
    // fill_present_parameters writes straight into the live present_params, so they are copied
    // first and put back at the end for whatever uses the device next.
    const GfxPresentParams kept = sys3d.present_params;
    sys3d.ms_type = GFX_MULTISAMPLE_NONMASKABLE;
    sys3d.ms_quality = 1;
    // A multisampled back buffer goes with the discard swap effect, as Direct3D 9 demands. The
    // second call below has no multisampling and gets the flip effect instead.
    sys3d.fill_present_parameters(0, mode, desktop, 0);
    EXPECT_EQ(sys3d.present_params.back_buffer_count, 2u);
    EXPECT_EQ(sys3d.present_params.multisample_quality, 1u);
    EXPECT_EQ(sys3d.present_params.swap_effect, uint32_t(GFX_SWAPEFFECT_DISCARD));
    EXPECT_EQ(sys3d.present_params.full_screen_refresh_rate, 75u);
    EXPECT_EQ(sys3d.present_params.back_buffer_width, 800u);
    EXPECT_NE(sys3d.present_params.auto_depth_stencil_format, 0u);
    EXPECT_EQ(sys3d.present_params.presentation_interval, uint32_t(GFX_PRESENT_INTERVAL_IMMEDIATE));

    sys3d.ms_type = GFX_MULTISAMPLE_NONE;
    sys3d.ms_quality = 0;
    // Emptying the log first ties the text checked below to this one call.
    platform_message_box_reset_log();
    sys3d.fill_present_parameters(0, GfxDisplayMode{1600, 1200, 0, GFX_FMT_X8R8G8B8}, desktop, 1);
    EXPECT_EQ(platform_message_box_last_text(), "Unsupported Display Mode");
    EXPECT_EQ(sys3d.present_params.swap_effect, uint32_t(GFX_SWAPEFFECT_FLIP));
    EXPECT_EQ(sys3d.present_params.full_screen_refresh_rate, 0u);
    EXPECT_EQ(sys3d.present_params.back_buffer_width, 1600u); // filled all the same
    sys3d.present_params = kept;
}

TEST_F(Sys3DDisplay, MultisampleRequestsAndThePostEffect) {
    // Quality values run from 0 to levels - 1. With one level, quality 0 is accepted and quality 1
    // is refused, and a refused request leaves ms_type as it was.
    const uint32_t levels = sys3d.query_multisample_levels(GFX_MULTISAMPLE_NONMASKABLE);
    ASSERT_GE(levels, 1u);
    sys3d.set_multisample(0, GFX_MULTISAMPLE_NONE);
    EXPECT_FALSE(sys3d.set_multisample(levels, GFX_MULTISAMPLE_NONMASKABLE)); // must be below the count
    EXPECT_EQ(sys3d.ms_type, int32_t(GFX_MULTISAMPLE_NONE));

    // Multisampling and the post effect exclude each other: an accepted request clears
    // post_effect_on, and enable_post_effect further down puts ms_type back to none.
    sys3d.post_effect_on = 1;
    EXPECT_TRUE(sys3d.set_multisample(levels - 1, GFX_MULTISAMPLE_NONMASKABLE));
    EXPECT_EQ(sys3d.ms_type, int32_t(GFX_MULTISAMPLE_NONMASKABLE));
    EXPECT_EQ(sys3d.post_effect_on, 0);
    EXPECT_EQ(sys3d.ms_type_applied, int32_t(GFX_MULTISAMPLE_NONE)); // only a reset brings it in

    // Switched on, the HDR effect of a device that has it makes its targets again.
    const uint8_t had_hdr = sys3d.hdr_supported;
    // The flag is forced both ways so that both branches run whatever the device offers. State 2
    // differs from the expected 1, so the change can be seen; without support the state stays 0.
    sys3d.hdr_supported = 1;
    hdr_effect.state = 2;
    sys3d.enable_post_effect();
    EXPECT_EQ(sys3d.post_effect_on, 1);
    EXPECT_EQ(sys3d.ms_type, int32_t(GFX_MULTISAMPLE_NONE));
    EXPECT_EQ(hdr_effect.state, 1);
    sys3d.hdr_supported = 0;
    hdr_effect.state = 0;
    sys3d.enable_post_effect();
    EXPECT_EQ(hdr_effect.state, 0);
    sys3d.hdr_supported = had_hdr;

    // The video configuration's anti-aliasing levels go through the same requests.
    video_config.set_antialias(1, 1, 9);
    // Level 9 was asked for and the configuration ends at the device layer's own ms_levels. With a
    // first argument of 0, the level asked for is dropped and becomes 0.
    EXPECT_EQ(video_config.antialias_level, int32_t(sys3d.ms_levels));
    video_config.set_antialias(0, 1, 3);
    EXPECT_EQ(video_config.antialias_level, 0);
    EXPECT_EQ(sys3d.ms_type, int32_t(GFX_MULTISAMPLE_NONE));
}

TEST_F(Sys3DDisplay, ModeChangeResizesTheWindowAndKeepsDrawing) {
    // Row 2 is the mode in use and row 1 is 800 x 600, as the switch below shows. A different last
    // argument is enough to need a change even on the same row, while row 9 is answered with no
    // change.
    EXPECT_FALSE(sys3d.needs_display_mode_change(1, 2, 0));
    EXPECT_TRUE(sys3d.needs_display_mode_change(1, 2, 1));
    EXPECT_FALSE(sys3d.needs_display_mode_change(1, 9, 0));
    EXPECT_TRUE(sys3d.needs_display_mode_change(1, 1, 0));

    // The request is cleared and a view is made beforehand, so that the null view and the request
    // of 1 after the switch can come from the switch itself.
    glow_rebuild_request = 0;
    hdr_effect.init();
    hdr_effect.create_view();
    ASSERT_NE(hdr_effect.view, nullptr);
    ASSERT_EQ(sys.set_display_mode(1, 1, 0), 1);
    // The post effects make their targets again at the new size.
    EXPECT_EQ(hdr_effect.view, nullptr);
    EXPECT_EQ(hdr_effect.state, 1);
    EXPECT_EQ(glow_rebuild_request, 1);
    int w = 0, h = 0;
    SDL_GetWindowSize(platform_main_window(), &w, &h);
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 600);
    EXPECT_EQ(sys3d.back_buffer->description().width, 800u);
    EXPECT_EQ(sys3d.back_buffer->description().height, 600u);
    EXPECT_EQ(cur_display_mode.width, 800);
    EXPECT_EQ(video_config.width, 800);
    EXPECT_EQ(video_config.refresh, 0);

    device()->clear(0, nullptr, GFX_CLEAR_TARGET, 0xFF000000, 1.0f, 0);
    // The triangle fills the upper left half of the new 800 x 600 buffer, where x/800 + y/600 is
    // below 1. Pixel (100, 100) gives about 0.29 and is blue; (700, 500) gives about 1.71 and
    // keeps the black of the clear.
    const VertexScreen tri[3] = {{0, 0, 0.5f, 1, 0xFF0000FF, 0, 0},
                                 {800, 0, 0.5f, 1, 0xFF0000FF, 0, 0},
                                 {0, 600, 0.5f, 1, 0xFF0000FF, 0, 0}};
    sys3d.set_blend_mode(2);
    sys3d.set_stage_mode(0);
    sys3d.set_lighting_mode(0x2);
    // Writing the vertices also requests their format, so it comes before the commit that applies
    // the requests.
    sys3d.write_dynamic_vertices(0, tri, 3);
    sys3d.commit_states();
    sys3d.draw_primitive(4, 0, 1);
    EXPECT_EQ(pixel(100, 100), 0xFF0000FFu);
    EXPECT_EQ(pixel(700, 500), 0xFF000000u);
    EXPECT_FALSE(sys3d.needs_display_mode_change(1, 1, 0));
}

TEST_F(Sys3DDisplay, GammaRampReachesTheDevice) {
    sys3d.set_brightness(0.25f);
    sys3d.set_contrast(1.5f);
    // Gamma is limited to 6, and the expected table below is therefore built with 6.0 and not with
    // 100.
    sys3d.set_gamma(100.0f);
    EXPECT_EQ(sys3d.gamma, 6.0f);
    sys3d.apply_gamma_ramp();
    GfxGammaRamp got{};
    device()->get_gamma_ramp(0, &got);
    GammaRampTable want;
    const int32_t none[3] = {0, 0, 0};
    fill_gamma_ramp(want, 0.25f, 1.5f, 6.0f, none);
    // The comparison is by bytes, so it relies on the device's ramp and GammaRampTable having the
    // same layout.
    EXPECT_EQ(0, std::memcmp(&got, &want, sizeof got));
    sys3d.reset_gamma_ramp();
    device()->get_gamma_ramp(0, &got);
    // The reset ramp is the straight line i * 257: entry 1 is 257 and entry 255 reaches exactly
    // 65535.
    EXPECT_EQ(got.green[255], 65535);
    EXPECT_EQ(got.green[1], 257);
}

TEST_F(Sys3DDisplay, SharedSurfacesAndCapabilityTests) {
    sys3d.release_shared_depth_surface(); // nothing there: nothing happens
    sys3d.create_shared_depth_surface(256, 128);
    ASSERT_NE(sys3d.extra_depth.surface, nullptr);
    EXPECT_EQ(sys3d.extra_depth.width, 256);
    sys3d.create_shared_render_target(64, 64);
    ASSERT_NE(sys3d.target_texture.texture, nullptr);
    sys3d.release_shared_depth_surface();
    sys3d.release_shared_render_target();
    EXPECT_EQ(sys3d.extra_depth.surface, nullptr);
    EXPECT_EQ(sys3d.extra_depth.width, 0);
    EXPECT_EQ(sys3d.target_texture.texture, nullptr);

    // The tests read sys3d.caps, so the fields are overwritten to play other devices and the whole
    // structure is put back afterwards. Three blend stages are enough for the two-stage add-signed
    // test but not for the four-stage one.
    const GfxCaps kept = sys3d.caps;
    sys3d.caps.texture_op_caps = GFX_TEXOPCAPS_ADDSIGNED;
    sys3d.caps.max_texture_blend_stages = 3;
    EXPECT_TRUE(sys3d.test_add_signed_2());
    EXPECT_FALSE(sys3d.test_add_signed_4());
    sys3d.caps.texture_caps = GFX_PTEXTURECAPS_CUBEMAP;
    EXPECT_TRUE(sys3d.test_cube_maps());
    sys3d.caps.pixel_shader_version = gfx_ps_version(2, 0);
    sys3d.caps.max_simultaneous_textures = 4;
    EXPECT_TRUE(sys3d.test_post_effects());
    sys3d.caps.pixel_shader_version = gfx_ps_version(1, 4);
    EXPECT_FALSE(sys3d.test_post_effects());
    sys3d.caps = kept;

    EXPECT_STREQ(Sys3D::error_text(GFX_ERR_INVALID_CALL), "D3DERR_INVALIDCALL");
    // An unknown code still yields a text and not a null pointer.
    EXPECT_STREQ(Sys3D::error_text(0x12345), "Unknown");
}
