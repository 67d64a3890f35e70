// The effect holder and the shadow-map support on our device.
#include "render/DeviceFixture.h"

#include "platform/gfx/GfxTexture.h"
#include "render/DepthTexture.h"
#include "render/EffectHolder.h"
#include "render/RenderTargetTexture.h"
#include "render/ShadowMapSupport.h"

namespace {
class EffectHolderTest : public DeviceFixture {
protected:
    void TearDown() override {
        // Must come before the base TearDown, which stops the device the shadow textures were made
        // on. It also covers a test that an ASSERT ended early, and runs a second time after a
        // test that released them itself.
        shadow_map_support.release();
        DeviceFixture::TearDown();
    }
};
} // namespace

TEST_F(EffectHolderTest, LoadAnswersZeroForAnEmptyNameOrNoDevice) {
    EffectHolder h;
    EXPECT_EQ(h.load("effect.fx"), 0) << "no device";
    h.set_device(device());
    EXPECT_EQ(h.load(""), 0);
    EXPECT_EQ(h.load(nullptr), 0);
    EXPECT_EQ(h.effect, nullptr);
    // With a device and a real name the call gets past the early zero answers, so the device's own
    // error code comes back instead of 0.
    EXPECT_EQ(h.load("effect.fx"), (int32_t)GFX_ERR_NOT_AVAILABLE) << "our device has no effect files";
    h.release();
    EXPECT_EQ(h.device, nullptr);
}

TEST_F(EffectHolderTest, ShadowMapSupportTakesDepthTexturesOnOurDevice) {
    ShadowMapSupport& s = shadow_map_support;
    s.init();
    // Pixel shaders 2.0 and depth textures in D32.
    EXPECT_EQ(s.method, 1);
    EXPECT_EQ(s.size, 1536);
    ASSERT_NE(s.depth_texture, nullptr);
    // shadow_map is a second pointer to the same texture here, so both must be null after
    // release().
    EXPECT_EQ(s.shadow_map, s.depth_texture);
    EXPECT_EQ(s.depth_texture->width, 1536);
    EXPECT_EQ(s.colour_target, nullptr);
    EXPECT_EQ(s.lookup, nullptr);
    EXPECT_EQ(s.falloff, nullptr) << "no such texture in the folder";
    EXPECT_EQ(sys3d.target_texture.width, 1536);
    GfxSurface* depth = s.depth_surface();
    ASSERT_NE(depth, nullptr);
    EXPECT_EQ(depth->description().width, 1536u);
    // depth_surface() hands the caller a reference, which is given back before the texture itself
    // goes.
    depth->release();
    s.release();
    EXPECT_EQ(s.shadow_map, nullptr);
    EXPECT_EQ(s.depth_texture, nullptr);
}

TEST(ShadowMapLookup, TexelsEncodeTheirIndexInRedAndGreen) {
    // A 12-bit index is moved up to fill 16 bits: 0xABC becomes 0xABC0, whose high byte 0xAB goes
    // to red and low byte 0xC0 to green. With 16 bits, as in the last check, nothing is shifted.
    const uint32_t t = ShadowMapSupport::lookup_texel(0x0ABC, 12);
    EXPECT_EQ((t >> 16) & 0xFF, 0xABu);
    EXPECT_EQ((t >> 8) & 0xFF, 0xC0u);
    EXPECT_EQ(t & 0xFF, 0u);
    EXPECT_EQ(t >> 24, 0xFFu);
    EXPECT_EQ(ShadowMapSupport::lookup_texel(0xFFFF, 16), 0xFFFFFF00u);
}
