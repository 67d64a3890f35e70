// The 2D surfaces of the device: the display's pixel format and palette, the lock stack of
// a surface, drawing palettized images and fills into it, and its palettes.
#include "support/TestPaths.h"
#include "render/DeviceFixture.h"

#include "core/DamagedFixture.h"
#include "core/FileTestDir.h"
#include "platform/MessageBox.h"

#include "render/VgaBuf.h"
#include "render/VgaDisplay.h"
#include "render/VgaPalette.h"
#include "ui/PixelOps.h"

#include <string>
#include <vector>

namespace {
class VgaBufTest : public DeviceFixture {
protected:
    // The system object's start has made the display ready and wrapped the back buffer.
    void SetUp() override {
        DeviceFixture::SetUp();
        ASSERT_TRUE(vga_display.is_ready());
    }

    // An image record: 16-bit width and height, then the index bytes.
    static std::vector<uint8_t> image(int w, int h, const std::vector<uint8_t>& indexes) {
        std::vector<uint8_t> img = {uint8_t(w), uint8_t(w >> 8), uint8_t(h), uint8_t(h >> 8)};
        img.insert(img.end(), indexes.begin(), indexes.end());
        return img;
    }

    static std::vector<uint8_t> grey_palette() {
        std::vector<uint8_t> pal(768);
        for (int i = 0; i < 256; ++i)
            pal[i * 3] = pal[i * 3 + 1] = pal[i * 3 + 2] = uint8_t(i);
        return pal;
    }
};
} // namespace

TEST_F(VgaBufTest, DisplayFormatAndStandardPalette) {
    EXPECT_TRUE(vga_display.is_ready());
    EXPECT_EQ(vga_display.format, 7); // the desktop is x8r8g8b8
    EXPECT_EQ(PixelOps::get_format(), 7);
    EXPECT_EQ(vga_display.palette_loaded, 1); // the system object's start loaded it
    ASSERT_EQ(vga_display.load_palette((std::string(MV_GAME_DIR) + "/RESOURCE/PAL_STD.RES").c_str()), 1);
    EXPECT_EQ(vga_display.palette[0][0], 0);
    EXPECT_EQ(vga_display.palette[1][2], 51); // the colour cube runs blue fastest
    EXPECT_EQ(vga_display.palette[255][0], 255);
    EXPECT_EQ(vga_display.palette[255][1], 0);
    EXPECT_EQ(vga_display.palette[255][2], 255);
    EXPECT_EQ(vga_buf.surface, sys3d.back_buffer);
    EXPECT_EQ(vga_buf_back.surface, sys3d.depth_surface);

    vga_display.deinit();
    EXPECT_FALSE(vga_display.is_ready());
    EXPECT_EQ(vga_display.palette_loaded, 0);
    ASSERT_EQ(vga_display.init(sys3d.device), 1); // for the system object's shutdown
}

TEST_F(VgaBufTest, LockStackNestsAndReplaceKeepsTheLock) {
    VgaBuf buf;
    ASSERT_EQ(buf.create(16, 8, 0, -1), 1);
    EXPECT_EQ(buf.width, 16);
    EXPECT_EQ(buf.bytes_per_pixel, 4);
    EXPECT_EQ(buf.owned, 1);

    buf.lock();
    ASSERT_NE(buf.bits, nullptr);
    buf.push_unlock();
    EXPECT_EQ(buf.locked, 0);
    EXPECT_EQ(buf.depth, 1);
    buf.pop_lock();
    EXPECT_EQ(buf.locked, 1);
    EXPECT_NE(buf.bits, nullptr);
    EXPECT_EQ(buf.depth, 0);
    buf.unlock();

    buf.push_lock();
    EXPECT_EQ(buf.locked, 1);
    buf.push_lock();  // nested: already locked
    buf.pop_unlock(); // the inner push found it locked: stays locked
    EXPECT_EQ(buf.locked, 1);
    buf.pop_unlock();
    EXPECT_EQ(buf.locked, 0);

    // A locked buffer given the new back buffer after a reset is locked on it.
    VgaBuf back;
    back.attach(sys3d.back_buffer);
    EXPECT_EQ(back.owned, 0);
    EXPECT_EQ(back.width, 1024);
    back.lock();
    back.release();
    back.replace(sys3d.back_buffer);
    EXPECT_EQ(back.locked, 1);
    EXPECT_NE(back.bits, nullptr);
    EXPECT_EQ(back.height, 768);
    back.unlock();
}

TEST_F(VgaBufTest, FillsPixelsAndPalettizedImages) {
    VgaBuf buf;
    ASSERT_EQ(buf.create(8, 8, 0, -1), 1);
    buf.lock();
    buf.fill_rect(0, 0, 7, 7, buf.rgb_to_pixel(10, 20, 30));
    EXPECT_EQ(buf.get_pixel(3, 3), 0x000A141Eu);
    uint8_t rgb[3];
    buf.pixel_to_rgb(buf.get_pixel(7, 7), rgb);
    EXPECT_EQ(rgb[0], 10);
    EXPECT_EQ(rgb[2], 30);

    const std::vector<uint8_t> pal = grey_palette();
    const std::vector<uint8_t> all_key = image(2, 2, {255, 255, 255, 255});
    buf.draw_image(1, 1, all_key.data(), pal.data(), 0, nullptr, nullptr, VGA_IMAGE_TRANSPARENT);
    EXPECT_EQ(buf.get_pixel(1, 1), 0x000A141Eu); // nothing drawn
    buf.draw_image(1, 1, all_key.data(), pal.data(), 0, nullptr, nullptr, VGA_IMAGE_OPAQUE);
    EXPECT_EQ(buf.get_pixel(2, 2), 0x00FFFFFFu); // palette[255]

    const std::vector<uint8_t> ramp = image(3, 1, {1, 2, 3});
    buf.draw_image(0, 5, ramp.data(), pal.data(), 0, nullptr, nullptr, VGA_IMAGE_OPAQUE, true);
    EXPECT_EQ(buf.get_pixel(0, 5), 0x00030303u); // mirrored: the last column first
    EXPECT_EQ(buf.get_pixel(2, 5), 0x00010101u);
    buf.draw_image_part(4, 6, ramp.data(), 1, 0, 1, 0, pal.data(), 0, nullptr, nullptr, VGA_IMAGE_OPAQUE);
    EXPECT_EQ(buf.get_pixel(5, 6), 0x00020202u);
    EXPECT_EQ(buf.get_pixel(4, 6), 0x000A141Eu);

    buf.put_pixel(0, 0, 0x11223344u);
    EXPECT_EQ(buf.get_pixel(0, 0), 0x11223344u);
    buf.unlock();
    EXPECT_EQ(PixelOps::get_format(), 7);
}

TEST_F(VgaBufTest, PalettesAndTheirTables) {
    const std::vector<uint8_t> pal = grey_palette();
    VgaPalette empty(nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(empty.rgb, nullptr);

    VgaBuf buf;
    ASSERT_EQ(buf.create(4, 4, 0, -1), 1);
    VgaPalette p(pal.data(), buf);
    ASSERT_NE(p.table32, nullptr);
    EXPECT_EQ(p.table16, nullptr);
    EXPECT_EQ(p.table32[7], 0x00070707u);

    VgaPalette copy(p);
    EXPECT_NE(copy.table32, p.table32);
    EXPECT_EQ(copy.table32[9], p.table32[9]);

    p.set_rgb(pal.data(), nullptr);
    EXPECT_EQ(p.table32, nullptr);
    p.make_argb_table(true);
    EXPECT_EQ(p.table32[200], 0xFFC8C8C8u);
    EXPECT_EQ(p.table32[255], 0x00FFFFFFu); // the colour of entry 255, no alpha
}

TEST_F(VgaBufTest, SavesABitmapOfTheSurface) {
    VgaBuf buf;
    ASSERT_EQ(buf.create(3, 2, 0, -1), 1);
    buf.lock();
    buf.fill_rect(0, 0, 2, 1, buf.rgb_to_pixel(1, 2, 3));
    buf.put_pixel(0, 1, buf.rgb_to_pixel(200, 100, 50)); // bottom-left: the first pixel of the file
    buf.unlock();
    sys3d.reset_gamma_ramp();
    const std::string path = dir.path("shot.bmp");
    ASSERT_EQ(buf.save_bmp(path.c_str()), 1);
    EXPECT_EQ(buf.locked, 0);
    const std::vector<uint8_t> bmp = dir.read("shot.bmp");
    ASSERT_EQ(bmp.size(), 54u + 2 * 12);
    EXPECT_EQ(bmp[0], 'B');
    EXPECT_EQ(bmp[1], 'M');
    EXPECT_EQ(bmp[10], 54);
    EXPECT_EQ(bmp[18], 3);
    EXPECT_EQ(bmp[22], 2);
    EXPECT_EQ(bmp[28], 24);
    EXPECT_EQ(bmp[54], 50); // blue, green, red
    EXPECT_EQ(bmp[55], 100);
    EXPECT_EQ(bmp[56], 200);
    EXPECT_EQ(bmp[54 + 9], 0); // row padding
}

TEST(VgaDisplayDeath, MissingPaletteFileIsFatal) {
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    VgaDisplay d;
    EXPECT_EXIT(d.load_palette("RESOURCE\\NO_SUCH_PALETTE.RES"), ::testing::ExitedWithCode(254),
                "Error opening file");
}

// A cut-off palette is a failed read: the retry question names the file, and without a
// retry nothing of it is taken.
TEST(VgaDisplay, AShortPaletteIsAFailedRead) {
    FileTestDir dir;
    dir.write("PAL_STD.RES", damaged_fixture("palette/truncated-100-bytes.res"));
    const std::string path = dir.path("PAL_STD.RES");
    VgaDisplay d;
    d.palette[5][1] = 42;
    platform_message_box_reset_log();
    EXPECT_EQ(d.load_palette(path.c_str()), 0);
    EXPECT_EQ(platform_message_box_last_text(), "Error reading file " + path + ", Retry ?");
    EXPECT_EQ(d.palette_loaded, 0);
    EXPECT_EQ(d.palette[5][1], 42);

    platform_message_box_script({MBA_YES, MBA_NO}); // one retry, still short
    EXPECT_EQ(d.load_palette(path.c_str()), 0);
    EXPECT_EQ(platform_message_box_shown_count(), 3);

    std::vector<uint8_t> whole(8 + 768, 0);
    whole[8 + 5 * 3 + 1] = 99;
    dir.write("PAL_STD.RES", whole);
    EXPECT_EQ(d.load_palette(path.c_str()), 1);
    EXPECT_EQ(d.palette[5][1], 99);
    EXPECT_EQ(platform_message_box_shown_count(), 3);
    platform_message_box_reset_log();
}
