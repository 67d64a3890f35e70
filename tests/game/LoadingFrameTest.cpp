// A frame of the loading screen, drawn and presented while the frame loop does not run.
#include "game/Game.h"
#include "render/DeviceFixture.h"
#include "scene/Scene.h"
#include "scene/View3D.h"
#include "render/VgaBuf.h"
#include "ui/View2D.h"

namespace {
// Paints the whole target blue first, then narrows the view to a small square that clears to red,
// so one pixel inside the square and one outside it show whether the view was drawn and whether it
// kept to its own area.
class LoadingFrame : public DeviceFixture {
protected:
    Scene scene;
    View3D view;
    View2D overlay; // not initialised: it cannot render, so its queue is dropped

    void SetUp() override {
        DeviceFixture::SetUp();
        scene.init();
        view.init();
        view.set_scene(&scene);
        view.set_viewport(&vga_buf, &vga_buf_back, 0, 0, vga_buf.width - 1, vga_buf.height - 1);
        view.update_matrices();
        // Copied while the view still covers the full buffer; after the view is narrowed below,
        // the clear would no longer reach every pixel.
        GfxViewport all = view.viewport;
        device()->set_viewport(&all);
        device()->clear(0, nullptr, GFX_CLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
        view.set_viewport(nullptr, nullptr, 100, 100, 199, 199);
        Color red;
        red.set_rgba_bytes(255, 0, 0, 255);
        view.set_clear(1, 1, red);
        overlay.draw_quad(0, 0, 9, 9, 0xFFFFFFFF, nullptr, 0, 0, 0, -1, -1, -1, -1, 0, 0, 0);
    }
    void TearDown() override {
        scene.reset(nullptr);
        view.deinit();
        DeviceFixture::TearDown();
    }
};
} // namespace

TEST_F(LoadingFrame, DrawsTheViewsAndPresentsOnlyOnAReadyDevice) {
    // The state is a global, so the device's own value is kept and put back for the second call.
    const int32_t ready = sys3d.state;
    ASSERT_GE(ready, 3);
    const uint32_t presents = device()->counters().presents;

    sys3d.state = 2; // the device is not ready: nothing happens
    cur_game.present_loading_frame(&overlay, &view);
    EXPECT_EQ(device()->counters().presents, presents);
    EXPECT_EQ(overlay.quads.size(), 1u);
    EXPECT_EQ(pixel(150, 150), 0xFF0000FFu);

    sys3d.state = ready;
    cur_game.present_loading_frame(&overlay, &view);
    EXPECT_EQ(device()->counters().presents, presents + 1);
    EXPECT_TRUE(overlay.quads.empty());
    // The mask drops the top byte, leaving red, green and blue to compare.
    EXPECT_EQ(pixel(150, 150) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(pixel(50, 50), 0xFF0000FFu);
}
