// Texture objects: alpha kinds and alpha bits, memory sizes, the bump conversion, render
// targets across a device reset, names, and a loaded texture drawn on screen.
#include "render/TextureTestDevice.h"

#include "platform/TexturedQuad.h"
#include "platform/gfx/GfxTexture.h"
#include "render/BumpTexture.h"
#include "render/CubeTexture.h"
#include "render/RenderTargetTexture.h"

#include <cstring>

namespace {
// Loads small generated texture files through the texture manager and compares the resulting
// Texture objects with values worked out by hand. A test builds a file image, passes it to load,
// which writes, indexes and fetches it, then inspects the object and gives it back with
// tm.release. File reads run synchronously, so a texture can be checked as soon as load returns.
// Tests that need exact texels or a device reset go to the window's device directly, and release
// the surfaces and textures they get there themselves.
class TextureTest : public TextureTestDevice {
protected:
    TextureManager& tm = texture_manager;

    // A loaded texture from a file of the test's own.
    Texture* load(const char* name, const std::vector<uint8_t>& file, int32_t kind = 1) {
        // The file must be on disk before index() scans the folder, because the manager finds
        // textures through that directory.
        write(std::string(name), file);
        index();
        std::string base(name);
        // The manager is asked for the name without its extension, so "ONE.TGA" is fetched as
        // "ONE". Two files in one test therefore need different base names, not just different
        // extensions.
        return tm.get(base.substr(0, base.find('.')).c_str(), kind);
    }
};
} // namespace

TEST_F(TextureTest, AlphaKindFromTexels) {
    // These files pin the limit for opaque: alpha 0xFC (252) still counts as opaque, while a
    // single texel of 0xFB (251) makes the kind 1.
    Texture* opaque = load("OPAQUE.TGA", texfile::tga(3, 3, 32, {0xFCFFFFFF}));
    Texture* one = load("ONE.TGA", texfile::tga(3, 3, 32, {0xFFFFFFFF, 0xFFFFFFFF, 0xFBFFFFFF}));
    Texture* plain = load("PLAIN.TGA", texfile::tga(3, 3, 24, {0x00FFFFFF}));
    EXPECT_EQ(opaque->get_alpha_kind(), 0);
    EXPECT_EQ(one->get_alpha_kind(), 1);
    EXPECT_EQ(plain->get_alpha_kind(), 0); // X8R8G8B8: no texels looked at
    EXPECT_EQ(opaque->get_alpha_bits(), 8);
    EXPECT_EQ(plain->get_alpha_bits(), 0);
    // 16-bit formats from DDS files.
    Texture* a1 = load("A1.DDS", texfile::dds(GFX_FMT_A1R5G5B5, 2, 1, 1, false, {0xFF, 0xFF, 0xFF, 0x7F}));
    // Texels are little-endian 16-bit words. Here the second is 0xF0FF, whose alpha nibble is
    // still F, so the texture is opaque. In A1.DDS the second word is 0x7FFF, with the top bit
    // clear, which gives kind 1.
    Texture* a4 = load("A4.DDS", texfile::dds(GFX_FMT_A4R4G4B4, 2, 1, 1, false, {0xFF, 0xFF, 0xFF, 0xF0}));
    EXPECT_EQ(a1->get_alpha_kind(), 1);
    EXPECT_EQ(a1->get_alpha_bits(), 1);
    EXPECT_EQ(a4->get_alpha_kind(), 0);
    EXPECT_EQ(a4->get_alpha_bits(), 4);
    // A cube map counts as opaque.
    Texture* cube =
        load("CUBE.DDS", texfile::dds(GFX_FMT_A8R8G8B8, 1, 1, 1, true, std::vector<uint8_t>(24, 0)), 2);
    // The 24 zero bytes are six faces of one 4-byte texel, so each alpha is 0 and the answer
    // cannot come from the texels.
    EXPECT_EQ(cube->get_alpha_kind(), 0);
    // Not ready: -2, cached.
    Texture* empty = tm.new_texture_2d();
    EXPECT_EQ(empty->get_alpha_kind(), -2);
    EXPECT_EQ(empty->alpha_kind, -2);
    EXPECT_EQ(empty->get_alpha_bits(), -2);
    for (Texture* t : {opaque, one, plain, a1, a4, cube, empty})
        tm.release(t);
}

TEST_F(TextureTest, CompressedTexturesAnswerByTheirFormat) {
    Texture* d1 =
        load("D1.DDS", texfile::dds(GFX_FMT_DXT1, 4, 4, 1, false, texfile::dxt1_block(0xFFFF, 0, 0)));
    std::vector<uint8_t> block5(16, 0);
    // Byte 0 is the first alpha endpoint of a DXT5 block. With all indices 0, each texel takes
    // that endpoint, alpha 255.
    block5[0] = 255;
    Texture* d5 = load("D5.DDS", texfile::dds(GFX_FMT_DXT5, 4, 4, 1, false, block5));
    EXPECT_EQ(d1->get_alpha_kind(), -2);
    EXPECT_EQ(d1->get_alpha_bits(), 1);
    EXPECT_EQ(d5->get_alpha_bits(), -1);
    EXPECT_EQ(d5->alpha_bits, -1); // not cached
    EXPECT_EQ(d5->get_alpha_bits(), -1);
    // A 4 x 4 texture is exactly one block: 8 bytes in DXT1, 16 in DXT5.
    EXPECT_EQ(d1->get_memory_size(), 8);
    EXPECT_EQ(d5->get_memory_size(), 16);
    tm.release(d1);
    tm.release(d5);
}

TEST_F(TextureTest, BumpConversionScalesByLevel) {
    // A 2048 x 1 grey height map: level 0 and 1 get a step of 10, level 9 (4 texels) one of 200.
    GfxTexture* height = nullptr;
    ASSERT_EQ(w.device->create_texture(2048, 1, 0, 0, GFX_FMT_L8, GFX_POOL_MANAGED, &height), GFX_OK);
    // Copies to the start of the level without regard to pitch, which works because the map is one
    // row high. A failed lock leaves only this lambda, not the whole test.
    auto fill = [&](uint32_t level, std::vector<uint8_t> heights) {
        GfxLockedRect lr;
        ASSERT_EQ(height->lock_rect(level, &lr, nullptr, 0), GFX_OK);
        std::memcpy(lr.bits, heights.data(), heights.size());
        height->unlock_rect(level);
    };
    fill(0, {20, 0, 10});
    fill(1, {10, 0, 20});
    fill(9, {200, 0, 0, 0});
    GfxTexture* bump = BumpTexture::convert_height_map(height);
    ASSERT_NE(bump, nullptr);
    GfxSurfaceDesc d;
    ASSERT_EQ(bump->get_level_desc(0, &d), GFX_OK);
    EXPECT_EQ(d.format, uint32_t(GFX_FMT_V8U8));
    EXPECT_EQ(bump->get_level_count(), height->get_level_count());
    // A V8U8 texel is two signed bytes, du then dv, hence the step of 2 * x.
    auto du_dv = [&](uint32_t level, uint32_t x) {
        GfxLockedRect lr;
        bump->lock_rect(level, &lr, nullptr, GFX_LOCK_READONLY);
        const int8_t* t = static_cast<const int8_t*>(lr.bits) + 2 * x;
        std::pair<int, int> v(t[0], t[1]);
        bump->unlock_rect(level);
        return v;
    };
    // The slope is the left neighbour minus the right one, times 0.7 + 0.5 x level: 0.7, 1.2 and
    // 5.2 for levels 0, 1 and 9. dv stays 0 because a single row has no vertical slope.
    EXPECT_EQ(du_dv(0, 1), std::make_pair(7, 0));   // (20 - 10) x 0.7
    EXPECT_EQ(du_dv(1, 1), std::make_pair(-12, 0)); // (10 - 20) x 1.2
    EXPECT_EQ(du_dv(9, 1), std::make_pair(16, 0));  // 200 x 5.2 = 1040, its low byte
    // The left neighbour of column 0 is the last column.
    EXPECT_EQ(du_dv(9, 0), std::make_pair(0, 0));
    // Column 3 has column 0 as its right neighbour: (0 - 200) x 5.2 = -1040, whose low byte 0xF0
    // reads as -16. The result wraps instead of being clamped to -128.
    EXPECT_EQ(du_dv(9, 3), std::make_pair(int(int8_t(uint8_t((-1040) & 0xFF))), 0));
    EXPECT_EQ(BumpTexture::convert_height_map(nullptr), nullptr);
    bump->release();
    height->release();
}

TEST_F(TextureTest, BumpTexturesLoadFromHeightMaps) {
    Texture* t = load("HILLS.TGA", texfile::tga(4, 4, 24, {0xFF000000, 0xFF0000FF}), Texture::KIND_BUMP);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->kind, Texture::KIND_BUMP);
    EXPECT_TRUE(t->is_ready());
    // The full chain of a 4 x 4 texture: 4, 2 and 1 texels wide.
    EXPECT_EQ(t->mip_levels, 3u);
    tm.release(t);
}

TEST_F(TextureTest, RenderTargetComesBackAfterAReset) {
    auto* rt = static_cast<RenderTargetTexture*>(tm.new_render_target());
    ASSERT_EQ(rt->create(16, 8, 1, 1), 1);
    EXPECT_EQ(rt->format, uint32_t(GFX_FMT_A8R8G8B8));
    EXPECT_EQ(rt->kind, Texture::KIND_RENDER_TARGET);
    // A refused call returns 0 and leaves the earlier target usable, as the painting below still
    // draws into its base_texture.
    EXPECT_EQ(rt->create(16, 8, 1, 11), 0);
    EXPECT_EQ(RenderTargetTexture::format_choice_of(GFX_FMT_G16R16F), 7);
    EXPECT_EQ(RenderTargetTexture::format_choice_of(GFX_FMT_X8R8G8B8), 0);

    // Paint it, lose the device and reset it.
    GfxSurface *level0 = nullptr, *old = nullptr;
    // Both getters hand out counted references, so level0 and old are released again before the
    // device is reset.
    rt->base_texture->get_surface_level(0, &level0);
    w.device->get_render_target(0, &old);
    w.device->set_render_target(0, level0);
    w.device->clear(0, nullptr, GFX_CLEAR_TARGET, 0xFF00FF00u, 1.0f, 0);
    w.device->set_render_target(0, old);
    level0->release();
    old->release();

    // The test plays the part of the lost-device code by calling the node's handler itself.
    // Release has to come before the reset and restore after it, since the new texture needs a
    // working device.
    rt->device_node.handler(rt->device_node.user_data, LOST_DEVICE_RELEASE, 0);
    EXPECT_EQ(rt->base_texture, nullptr);
    EXPECT_FALSE(rt->is_ready());
    w.device->simulate_device_loss();
    ASSERT_EQ(w.device->reset(&w.params), GFX_OK);
    rt->device_node.handler(rt->device_node.user_data, LOST_DEVICE_RESTORE, 0);
    ASSERT_TRUE(rt->is_ready());
    GfxSurfaceDesc d;
    rt->base_texture->get_level_desc(0, &d);
    EXPECT_EQ(d.format, uint32_t(GFX_FMT_A8R8G8B8));
    EXPECT_EQ(d.width, 16u);
    EXPECT_EQ(d.height, 8u);
    EXPECT_EQ(rt->base_texture->get_level_count(), 1u);
    rt->base_texture->get_surface_level(0, &level0);
    // Size and format come back but the picture does not: the green painted above is gone and the
    // pixel is opaque black.
    EXPECT_EQ(w.pixel(3, 3, level0), 0xFF000000u);
    level0->release();
    tm.release(rt);
}

TEST_F(TextureTest, NamesKeepSixtyFourCharacters) {
    Texture* t = tm.new_texture_2d();
    const std::string name(70, 'Q');
    t->set_name(name.c_str());
    EXPECT_EQ(std::string(t->name), name.substr(0, 64));
    // The look-up gets all 70 characters and still matches the 64 stored ones, so callers need not
    // shorten names themselves.
    EXPECT_EQ(tm.find(name.c_str()), t);
    tm.release(t);
}

TEST_F(TextureTest, LoadedTextureDrawsItsTexels) {
    Texture* t = load("CHECK.TGA", texfile::tga(2, 2, 24, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF}));
    ASSERT_TRUE(t->is_ready());
    // Stretched over 32 pixels, each of the 2 x 2 texels covers a 16-pixel square. The points 4
    // and 28 lie well inside these squares, and the mask drops the top byte of the pixel.
    draw_textured_quad(w.device, t->base_texture, 32);
    EXPECT_EQ(w.pixel(4, 4) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(w.pixel(28, 4) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(w.pixel(4, 28) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(w.pixel(28, 28) & 0xFFFFFF, 0xFFFFFFu);
    tm.release(t);
}

TEST_F(TextureTest, CompressedHeightMapsGiveTheSlopesOfTheirTexels) {
    // One DXT1 block of white and black columns, and the same texels uncompressed.
    GfxTexture *packed = nullptr, *plain = nullptr;
    ASSERT_EQ(w.device->create_texture(4, 4, 1, 0, GFX_FMT_DXT1, GFX_POOL_MANAGED, &packed), GFX_OK);
    ASSERT_EQ(w.device->create_texture(4, 4, 1, 0, GFX_FMT_A8R8G8B8, GFX_POOL_MANAGED, &plain), GFX_OK);
    // Each index byte 0x44 holds the 2-bit values 0, 1, 0, 1 from the low end, so a row reads
    // white, black, white, black like the plain texture below.
    std::vector<uint8_t> block = texfile::dxt1_block(0xFFFF, 0x0000, 0x44444444); // columns 0, 1, 0, 1
    GfxLockedRect lr;
    ASSERT_EQ(packed->lock_rect(0, &lr, nullptr, 0), GFX_OK);
    std::memcpy(lr.bits, block.data(), 8);
    packed->unlock_rect(0);
    ASSERT_EQ(plain->lock_rect(0, &lr, nullptr, 0), GFX_OK);
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 4; x++)
            reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(lr.bits) + y * lr.pitch)[x] =
                x % 2 ? 0xFF000000u : 0xFFFFFFFFu;
    plain->unlock_rect(0);

    GfxTexture* a = BumpTexture::convert_height_map(packed);
    GfxTexture* b = BumpTexture::convert_height_map(plain);
    ASSERT_TRUE(a && b);
    GfxLockedRect la, lb;
    a->lock_rect(0, &la, nullptr, GFX_LOCK_READONLY);
    b->lock_rect(0, &lb, nullptr, GFX_LOCK_READONLY);
    // Rows are compared one by one because the two pitches may differ; 8 bytes are four V8U8
    // texels.
    for (int y = 0; y < 4; y++)
        EXPECT_EQ(std::memcmp(static_cast<uint8_t*>(la.bits) + y * la.pitch,
                              static_cast<uint8_t*>(lb.bits) + y * lb.pitch, 8),
                  0);
    a->unlock_rect(0);
    b->unlock_rect(0);
    for (GfxTexture* t : {a, b, packed, plain})
        t->release();
}
