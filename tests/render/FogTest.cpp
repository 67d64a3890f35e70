// The fog object's rules, on the device layer's cache alone (no device is needed for them).
#include "render/Fog.h"
#include "render/Sys3D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

// Gives the global device layer a known set of capabilities and cache for one test, and
// puts back what it had.
class FogRules : public ::testing::Test {
protected:
    GfxCaps saved_caps;
    int32_t saved_vs_major;
    uint32_t saved_flags;
    uint32_t saved_cache[RC_COUNT];
    uint32_t saved_stages[SYS3D_STAGES][SC_COUNT];
    GfxDevice* saved_device;
    int32_t saved_vs_id;

    void SetUp() override {
        saved_caps = sys3d.caps;
        saved_vs_major = sys3d.vs_major;
        saved_flags = sys3d.current.material_flags;
        saved_device = sys3d.device;
        saved_vs_id = sys3d.current_vs_id;
        sys3d.current_vs_id = -1; // no vertex shader: vertex fog comes from the fixed stages
        std::memcpy(saved_cache, sys3d.render_cache, sizeof saved_cache);
        std::memcpy(saved_stages, sys3d.stage_cache, sizeof saved_stages);
        sys3d.device = nullptr;
        sys3d.caps.raster_caps = GFX_PRASTERCAPS_FOGVERTEX | GFX_PRASTERCAPS_FOGRANGE;
        sys3d.caps.texture_caps = GFX_PTEXTURECAPS_PERSPECTIVE;
        sys3d.vs_major = 2;
        sys3d.current.material_flags = 0;
        for (uint32_t& v : sys3d.render_cache)
            v = STATE_UNKNOWN;
        for (auto& st : sys3d.stage_cache)
            for (uint32_t& v : st)
                v = STATE_UNKNOWN;
    }
    void TearDown() override {
        sys3d.caps = saved_caps;
        sys3d.vs_major = saved_vs_major;
        sys3d.current.material_flags = saved_flags;
        sys3d.device = saved_device;
        sys3d.current_vs_id = saved_vs_id;
        std::memcpy(sys3d.render_cache, saved_cache, sizeof saved_cache);
        std::memcpy(sys3d.stage_cache, saved_stages, sizeof saved_stages);
    }
};

TEST_F(FogRules, HeightTableKeptForABoxOfAboutTheSameSize) {
    Fog fog;
    fog.init();
    // A box 30 x 40 x 0 high... with a height of 10: diagonal sqrt(900 + 1600 + 100).
    fog.set_height_fog(0xFF808080, 1.0f, 2.0f, 4.0f, 0, 0, 0, 30, 40, 10);
    const float d0 = fog.scene_diagonal;
    EXPECT_FLOAT_EQ(d0, std::sqrt(2600.0f));
    struct Case {
        const char* what;
        float grow; // scale of the box's x and y
        float min_z, max_z;
        bool kept;
    } cases[] = {
        {"the same box", 1.0f, 0, 10, true},
        {"20% larger", 1.2f, 0, 10, true},
        {"40% larger", 1.4f, 0, 10, false},
        {"reaching above the table", 1.0f, 0, 11, false},
        {"filling too little of its height", 1.0f, 3, 10, false},
    };
    for (const Case& c : cases) {
        fog.scene_low = 0;
        fog.scene_high = 10;
        fog.scene_diagonal = d0;
        fog.height_filled = 1;
        // Grow x and y so that the diagonal grows by the factor.
        const float xy = std::sqrt(c.grow * c.grow * 2600.0f - (c.max_z - c.min_z) * (c.max_z - c.min_z));
        const float sx = xy * 0.6f, sy = xy * 0.8f;
        fog.set_height_fog(0xFF808080, 1.0f, 2.0f, 4.0f, 0, 0, c.min_z, sx, sy, c.max_z);
        EXPECT_EQ(fog.height_filled == 1, c.kept) << c.what;
    }
    // A new colour or band clears it too.
    fog.height_filled = 1;
    fog.set_height_fog(0xFF000000, 1.0f, 2.0f, 4.0f, 0, 0, 0, 30, 40, 10);
    EXPECT_EQ(fog.height_filled, 0);
}

TEST_F(FogRules, FixedFogSetsItsStatesThroughTheCache) {
    Fog fog;
    fog.init();
    EXPECT_EQ(sys3d.render_cache[RC_FOGENABLE], 0u);
    fog.set_fog(0xFF204060, 10.0f, 50.0f);
    EXPECT_EQ(sys3d.render_cache[RC_FOGSTART], gfx_float_bits(10.0f)) << "set at once";
    EXPECT_EQ(fog.changed, 1);
    fog.apply(Fog::METHOD_FIXED, -1, 0, 0, 0);
    EXPECT_EQ(fog.fog_on, 1);
    EXPECT_EQ(fog.changed, 0);
    EXPECT_EQ(sys3d.render_cache[RC_FOGENABLE], 1u);
    EXPECT_EQ(sys3d.render_cache[RC_FOGCOLOR], 0xFF204060u);
    EXPECT_EQ(sys3d.render_cache[RC_FOGVERTEXMODE], (uint32_t)GFX_FOG_LINEAR);
    EXPECT_EQ(sys3d.render_cache[RC_FOGTABLEMODE], (uint32_t)GFX_FOG_NONE);
    EXPECT_EQ(sys3d.render_cache[RC_RANGEFOGENABLE], 1u);

    // The same settings again are not a change.
    fog.set_fog(0xFF204060, 10.0f, 50.0f);
    EXPECT_EQ(fog.changed, 0);
    // A material that is never fogged switches it off.
    sys3d.current.material_flags = 0x800;
    fog.apply(Fog::METHOD_FIXED, -1, 0, 0, 0);
    EXPECT_EQ(fog.fog_on, 0);
    EXPECT_EQ(sys3d.render_cache[RC_FOGENABLE], 0u);
    fog.refresh();
    EXPECT_EQ(fog.changed, 1);
}

TEST_F(FogRules, DevicesWithoutAMethod) {
    Fog fog;
    fog.init();
    // No vertex shaders: the texture methods disable the stage they were given.
    sys3d.vs_major = 0;
    EXPECT_EQ(fog.get_methods(), Fog::METHOD_FIXED);
    fog.apply(Fog::METHOD_GRADIENT, 2, 0, 0, 0);
    EXPECT_EQ(sys3d.stage_cache[2][SC_COLOROP], (uint32_t)GFX_TOP_DISABLE);
    EXPECT_EQ(sys3d.stage_cache[2][SC_ALPHAOP], (uint32_t)GFX_TOP_DISABLE);
    // No fixed fog either: the fixed method without a stage does nothing.
    sys3d.caps.raster_caps = 0;
    const uint32_t before = sys3d.render_cache[RC_FOGENABLE];
    fog.apply(Fog::METHOD_FIXED, -1, 0, 0, 0);
    EXPECT_EQ(sys3d.render_cache[RC_FOGENABLE], before);
    EXPECT_EQ(fog.fog_on, 0);
    // Pixel fog alone: the table mode carries it.
    sys3d.caps.raster_caps = GFX_PRASTERCAPS_FOGTABLE;
    fog.apply(Fog::METHOD_FIXED, -1, 0, 0, 0);
    EXPECT_EQ(sys3d.render_cache[RC_FOGTABLEMODE], (uint32_t)GFX_FOG_LINEAR);
    EXPECT_EQ(sys3d.render_cache[RC_FOGVERTEXMODE], (uint32_t)GFX_FOG_NONE);
}

TEST_F(FogRules, TextureMethodsHaveNoTexturesToBind) {
    Fog fog;
    fog.init();
    EXPECT_EQ(fog.get_methods(), Fog::METHOD_FIXED | Fog::METHOD_GRADIENT | Fog::METHOD_HEIGHT);
    GfxTexture* before = sys3d.bound_texture[1];
    fog.apply(Fog::METHOD_GRADIENT, 1, 0, 0, 0);
    fog.apply(Fog::METHOD_HEIGHT, 1, 0, 0, 5);
    EXPECT_EQ(sys3d.bound_texture[1], before);
    EXPECT_EQ(fog.gradient_texture, nullptr);
    EXPECT_EQ(fog.height_texture, nullptr);
    EXPECT_EQ(sys3d.stage_cache[1][SC_COLOROP], STATE_UNKNOWN);
}

} // namespace
