// Run-length sprites and brightness on the device's back buffer through its 2D surface,
// read back through a lock of its own.
#include "render/DeviceFixture.h"

#include "render/VgaBuf.h"
#include "render/VgaDisplay.h"
#include "ui/PixelOps.h"

#include <vector>

namespace {
class VgaBufSpriteTest : public DeviceFixture {
protected:
    void SetUp() override {
        DeviceFixture::SetUp();
        ASSERT_TRUE(vga_display.is_ready());
    }
};

std::vector<uint8_t> grey_palette() {
    std::vector<uint8_t> pal(768);
    for (int i = 0; i < 256; ++i)
        pal[i * 3] = pal[i * 3 + 1] = pal[i * 3 + 2] = uint8_t(i);
    return pal;
}
} // namespace

TEST_F(VgaBufSpriteTest, SpritesAndBrightnessOnTheBackBuffer) {
    // 4 x 2: index 3, a shadow, two clear; one clear, index 9, two clear.
    const std::vector<uint8_t> sprite = {4, 0, 2, 0, 3, 0xEF, 0xFE, 0xFF, 9, 0xFE};
    const std::vector<uint8_t> pal = grey_palette();
    vga_buf.lock();
    const uint32_t ground = vga_buf.rgb_to_pixel(200, 100, 50);
    vga_buf.fill_rect(0, 0, 15, 7, ground);
    vga_buf.draw_image(0, 0, sprite.data(), pal.data(), 0, nullptr, nullptr, VGA_IMAGE_CODED);
    vga_buf.draw_image(8, 0, sprite.data(), pal.data(), 0, nullptr, nullptr, VGA_IMAGE_CODED, true);
    vga_buf.draw_image_part(0, 4, sprite.data(), 1, 0, 1, 1, pal.data(), 0, nullptr, nullptr,
                            VGA_IMAGE_CODED);
    // The display's brightness tables: level -32 is black.
    PixelOps::brighten_rect(vga_buf.bits, vga_buf.pitch, 15, 7, 15, 7, -32);
    vga_buf.unlock();

    const uint32_t rgb = 0xFFFFFF;
    EXPECT_EQ(pixel(0, 0) & rgb, 0x030303u);
    EXPECT_EQ(pixel(1, 0) & rgb, 0x643219u); // the shadow halves the ground
    EXPECT_EQ(pixel(2, 0) & rgb, 0xC86432u);
    EXPECT_EQ(pixel(1, 1) & rgb, 0x090909u);
    EXPECT_EQ(pixel(0, 1) & rgb, 0xC86432u);
    EXPECT_EQ(pixel(11, 0) & rgb, 0x030303u); // mirrored: column 0 at the right
    EXPECT_EQ(pixel(10, 0) & rgb, 0x643219u);
    EXPECT_EQ(pixel(10, 1) & rgb, 0x090909u);
    EXPECT_EQ(pixel(0, 4) & rgb, 0xC86432u); // the part is column 1 only
    EXPECT_EQ(pixel(1, 4) & rgb, 0x643219u);
    EXPECT_EQ(pixel(1, 5) & rgb, 0x090909u);
    EXPECT_EQ(pixel(2, 4) & rgb, 0xC86432u);
    EXPECT_EQ(pixel(15, 7) & rgb, 0u);
    EXPECT_EQ(pixel(14, 7) & rgb, 0xC86432u);
}

TEST_F(VgaBufSpriteTest, SpritesOnASurfaceOfAnotherFormat) {
    VgaBuf buf;
    ASSERT_EQ(buf.create(6, 2, 0, 3), 1); // r5g6b5
    EXPECT_EQ(buf.bytes_per_pixel, 2);
    const std::vector<uint8_t> sprite = {3, 0, 1, 0, 0xFF, 0xEF, 0xFF};
    const std::vector<uint8_t> pal = grey_palette();
    buf.lock();
    buf.fill_rect(0, 0, 5, 1, 0xFFFF);
    EXPECT_EQ(PixelOps::get_format(), 7); // the fill switches back to the display's
    buf.draw_image(1, 0, sprite.data(), pal.data(), 0, nullptr, nullptr, VGA_IMAGE_CODED);
    EXPECT_EQ(buf.get_pixel(1, 0), 0xFFFFu);
    EXPECT_EQ(buf.get_pixel(2, 0), 0x7BEFu);
    EXPECT_EQ(buf.get_pixel(3, 0), 0xFFFFu);
    buf.unlock();
    PixelOps::set_format(vga_display.format);
}
