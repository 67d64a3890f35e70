// Block-compressed textures on the device: locks hand out rows of blocks, and what is drawn
// is the same whether the card keeps the blocks or the processor decodes them.
#include "platform/GfxTestWindow.h"
#include "platform/TextureFiles.h"
#include "platform/TexturedQuad.h"
#include "platform/gfx/GfxTexture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {
// An 8 x 4 texture of two blocks, red on the left and blue on the right, drawn over the
// whole 32 x 32 target.
void draw_two_blocks(GfxTestWindow& w, uint32_t format) {
    GfxDevice* dev = w.device;
    GfxTexture* tex = nullptr;
    ASSERT_EQ(dev->create_texture(8, 4, 1, 0, format, GFX_POOL_MANAGED, &tex), GFX_OK);
    const uint32_t block = format == GFX_FMT_DXT1 ? 8 : 16;
    GfxLockedRect lr;
    ASSERT_EQ(tex->lock_rect(0, &lr, nullptr, 0), GFX_OK);
    EXPECT_EQ(uint32_t(lr.pitch), 2 * block);
    for (int k = 0; k < 2; k++) {
        uint8_t* b = static_cast<uint8_t*>(lr.bits) + k * block;
        if (block == 16) std::memset(b, 0xFF, 8); // opaque alpha (explicit or interpolated)
        std::vector<uint8_t> colour = texfile::dxt1_block(k ? 0x001F : 0xF800, k ? 0x001F : 0xF800, 0);
        std::memcpy(b + block - 8, colour.data(), 8);
    }
    tex->unlock_rect(0);
    // Only whole blocks can be locked.
    GfxRect half = {2, 0, 8, 4};
    EXPECT_EQ(tex->lock_rect(0, &lr, &half, 0), GFX_ERR_INVALID_CALL);

    draw_textured_quad(dev, tex, 32);
    EXPECT_EQ(w.pixel(4, 16) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(w.pixel(28, 16) & 0xFFFFFF, 0x0000FFu);
    tex->release();
}
} // namespace

TEST(GfxBlockFormat, KeptCompressedOrDecodedTheyDrawAlike) {
    GfxTestWindow w;
    ASSERT_TRUE(w.open(32, 32));
    for (bool compressed : {true, false}) {
        for (uint32_t format : {uint32_t(GFX_FMT_DXT1), uint32_t(GFX_FMT_DXT3), uint32_t(GFX_FMT_DXT5)}) {
            SCOPED_TRACE(std::string(compressed ? "compressed " : "decoded ") + std::to_string(format));
            w.device->block_compression = compressed;
            draw_two_blocks(w, format);
        }
    }
    w.close();
}
