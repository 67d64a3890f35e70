// Presentation and the device reset: the flip chain's count, the lost-device nodes in
// their order, the surfaces made again and the draw state applied again in full.
#include "render/DeviceFixture.h"

#include "platform/gfx/GfxTexture.h"
#include "render/VgaBuf.h"

#include <string>

namespace {
struct ResetOwner {
    char name;
    std::string* log;
    LostDeviceNode node;
};

void owner_handler(void* user, int32_t event, int32_t) {
    ResetOwner* o = static_cast<ResetOwner*>(user);
    *o->log += (event == LOST_DEVICE_RELEASE ? "-" : "+") + std::string(1, o->name);
}

class Sys3DReset : public DeviceFixture {
protected:
    static void plain_draw_state() {
        sys3d.set_blend_mode(2);
        sys3d.set_stage_mode(0);
        sys3d.set_filter_mode(2);
        sys3d.set_material_flags(0);
        sys3d.set_lighting_mode(0x2);
    }
};
} // namespace

TEST_F(Sys3DReset, FlipChainCountAroundDialogs) {
    sys3d.present_params.swap_effect = GFX_SWAPEFFECT_FLIP;
    sys3d.present_params.back_buffer_count = 2;
    EXPECT_EQ(sys3d.get_swap_chain_length(), 3u);
    sys3d.frame_in_chain = 0;
    sys3d.present_to_gdi(); // already at the first buffer
    for (int i = 0; i < 4; ++i)
        sys3d.present();
    EXPECT_EQ(sys3d.frame_in_chain, 1u);
    device()->reset_counters();
    sys3d.present_to_gdi();
    EXPECT_EQ(device()->counters().presents, 2u);
    sys3d.present_from_gdi();
    EXPECT_EQ(device()->counters().presents, 3u);
    EXPECT_EQ(sys3d.frame_in_chain, 1u);

    sys3d.present_params.swap_effect = GFX_SWAPEFFECT_COPY;
    EXPECT_EQ(sys3d.get_swap_chain_length(), 2u);
    sys3d.present_params.swap_effect = 9;
    EXPECT_EQ(sys3d.get_swap_chain_length(), 1u);
}

TEST_F(Sys3DReset, NodesReleaseNewestFirstAndRestoreOldestFirst) {
    std::string log;
    ResetOwner a{'A', &log, {}}, b{'B', &log, {}}, c{'C', &log, {}};
    for (ResetOwner* o : {&a, &b, &c}) {
        o->node.handler = owner_handler;
        o->node.user_data = o;
        sys3d.add_lost_device_node(&o->node);
    }
    sys3d.release_shadow_map_depth_surface(); // the engine's view made one at start-up
    sys3d.create_shadow_map_depth_surface(1024, 1024);
    ASSERT_NE(sys3d.shadow_depth.surface, nullptr);
    ASSERT_EQ(sys3d.extra_depth.surface, nullptr);

    plain_draw_state();
    sys3d.commit_states();
    device()->simulate_device_loss();
    EXPECT_EQ(sys3d.check_device(), 1);
    sys.restore_device(); // the system object's surfaces let go, then the reset
    EXPECT_EQ(log, "-C-B-A+A+B+C");
    EXPECT_EQ(vga_buf.surface, sys3d.back_buffer);
    EXPECT_EQ(sys3d.check_device(), 0);
    EXPECT_NE(sys3d.back_buffer, nullptr);
    EXPECT_NE(sys3d.dynamic_vb[1], nullptr);
    EXPECT_EQ(sys3d.vb_fill[1], 0);
    ASSERT_NE(sys3d.shadow_depth.surface, nullptr);
    EXPECT_EQ(sys3d.shadow_depth.width, 1024);
    EXPECT_EQ(sys3d.shadow_depth.surface->description().width, 1024u);
    EXPECT_EQ(sys3d.extra_depth.surface, nullptr); // it did not exist, so it is not made

    // The same material as before the loss is applied in full at the next commit.
    device()->reset_counters();
    plain_draw_state();
    sys3d.commit_states();
    EXPECT_GT(state_calls(), 0u);

    for (ResetOwner* o : {&a, &b, &c})
        sys3d.remove_lost_device_node(&o->node);
    EXPECT_EQ(sys3d.lost_devices.head, nullptr);
}

// A reset leaves the back buffer black without presenting it: the next present covers the
// whole window, so no buffer of the chain shows what was drawn before.
TEST_F(Sys3DReset, AResetBlackensTheBackBufferWithoutPresenting) {
    device()->clear(0, nullptr, GFX_CLEAR_TARGET, 0xFFFF8000, 1.0f, 0);
    ASSERT_EQ(pixel(5, 5), 0xFFFF8000u);
    device()->simulate_device_loss();
    device()->reset_counters();
    sys.restore_device();
    ASSERT_EQ(sys3d.check_device(), 0);
    EXPECT_EQ(device()->counters().presents, 0u);
    EXPECT_EQ(pixel(5, 5), 0xFF000000u);
    EXPECT_EQ(pixel(int(sys3d.back_buffer->description().width) - 1, 0), 0xFF000000u);
}

TEST_F(Sys3DReset, FailedResetIsShownAndTriedAgain) {
    std::string log;
    ResetOwner a{'A', &log, {}};
    a.node.handler = owner_handler;
    a.node.user_data = &a;
    sys3d.add_lost_device_node(&a.node);

    // A card resource nobody gives back makes the reset fail.
    GfxTexture* held = nullptr;
    ASSERT_EQ(
        device()->create_texture(8, 8, 1, GFX_USAGE_RENDERTARGET, GFX_FMT_A8R8G8B8, GFX_POOL_DEFAULT, &held),
        GFX_OK);
    device()->simulate_device_loss();
    platform_message_box_reset_log();
    sys.restore_device();
    EXPECT_EQ(platform_message_box_last_text(), "D3D RESET FAIL");
    EXPECT_EQ(sys3d.check_device(), 1);
    EXPECT_EQ(log, "-A");

    held->release();
    sys.restore_device(); // the next frame's attempt releases again and then succeeds
    EXPECT_EQ(log, "-A-A+A");
    EXPECT_EQ(sys3d.check_device(), 0);
    sys3d.remove_lost_device_node(&a.node);
}

TEST(Sys3DNoDevice, CheckAndPresentWithoutADevice) {
    Sys3D none;
    EXPECT_EQ(none.check_device(), -1);
    none.present();
    none.present_to_gdi();
    none.reset();
    EXPECT_EQ(none.frame_in_chain, 0u);
}
