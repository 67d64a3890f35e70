// The picture of a saved game, drawn offscreen: a 128 x 128 bitmap whose top 96 rows show the
// view's scene and whose rest is the frame under it, with the frame's corner put back.
#include "render/DeviceFixture.h"
#include "render/VgaBuf.h"
#include "save/GameFile.h"
#include "scene/Color.h"
#include "scene/Scene.h"
#include "scene/View3D.h"
#include "shell/ProgramEntry.h"

#include <cstring>
#include <vector>

namespace {
class Thumbnail : public DeviceFixture {
protected:
    char old_save_folder[sizeof save_folder] = {};
    Scene scene;
    View3D view;

    void SetUp() override {
        DeviceFixture::SetUp();
        std::memcpy(old_save_folder, save_folder, sizeof save_folder);
        std::snprintf(save_folder, sizeof save_folder, "%s/", dir.dir.c_str());
        std::filesystem::create_directories(dir.path("SAVE"));
        scene.init();
        view.init();
        view.set_scene(&scene);
        // The whole frame blue; the view covers it and clears to red.
        view.set_viewport(&vga_buf, &vga_buf_back, 0, 0, vga_buf.width - 1, vga_buf.height - 1);
        view.update_matrices();
        GfxViewport all = view.viewport;
        device()->set_viewport(&all);
        device()->clear(0, nullptr, GFX_CLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
        Color red;
        red.set_rgba_bytes(255, 0, 0, 255);
        view.set_clear(1, 1, red);
    }
    void TearDown() override {
        scene.reset(nullptr);
        view.deinit();
        std::memcpy(save_folder, old_save_folder, sizeof save_folder);
        DeviceFixture::TearDown();
    }
};

// The RGB of a pixel of a 24-bit bottom-up bitmap, row 0 at the top.
uint32_t bmp_pixel(const std::vector<uint8_t>& bmp, int width, int height, int x, int y) {
    uint32_t offset = 0;
    std::memcpy(&offset, &bmp[10], 4);
    const size_t row = (size_t(width) * 3 + 3) / 4 * 4;
    const uint8_t* p = &bmp[offset + size_t(height - 1 - y) * row + size_t(x) * 3];
    return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}
} // namespace

TEST_F(Thumbnail, ShowsTheSceneAboveTheFrameAndLeavesTheCorner) {
    const uint32_t corner_before = pixel(10, 10), inside_before = pixel(127, 127);
    ASSERT_EQ(corner_before & 0xFFFFFF, 0x0000FFu);
    GameFile entry;
    std::strcpy(entry.file_name, "SAVE\\PIC.SAV");
    ASSERT_EQ(entry.save_thumbnail(&view), 1);

    const std::vector<uint8_t> bmp = dir.read("SAVE/PIC.BMP");
    ASSERT_GE(bmp.size(), 54u);
    int32_t width = 0, height = 0;
    uint16_t bits = 0;
    std::memcpy(&width, &bmp[18], 4);
    std::memcpy(&height, &bmp[22], 4);
    std::memcpy(&bits, &bmp[28], 2);
    EXPECT_EQ(width, 128);
    EXPECT_EQ(height, 128);
    EXPECT_EQ(bits, 24);
    for (int y : {0, 50, 95})
        EXPECT_EQ(bmp_pixel(bmp, 128, 128, 64, y), 0xFF0000u) << "row " << y;
    for (int y : {96, 127})
        EXPECT_EQ(bmp_pixel(bmp, 128, 128, 64, y), 0x0000FFu) << "row " << y;

    EXPECT_EQ(pixel(10, 10), corner_before);
    EXPECT_EQ(pixel(127, 127), inside_before);
    EXPECT_EQ(view.x2, vga_buf.width - 1); // the view's own rectangle is back
    EXPECT_EQ(view.y2, vga_buf.height - 1);
}

TEST_F(Thumbnail, WithoutANameOrAViewThereIsNoPicture) {
    GameFile entry;
    EXPECT_EQ(entry.save_thumbnail(&view), 0);
    std::strcpy(entry.file_name, "SAVE\\PIC.SAV");
    EXPECT_EQ(entry.save_thumbnail(nullptr), 0);
    EXPECT_FALSE(std::filesystem::exists(dir.path("SAVE/PIC.BMP")));
}
