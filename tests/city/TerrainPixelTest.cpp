// Terrain drawn offscreen from above: a grid of two sample textures shows each in its cells,
// and a four-layer cell shows its layers blended by their weights.
#include "TerrainKit.h"

#include "city/Terrain.h"
#include "core/FileMem.h"
#include "mesh/Plane.h"
#include "mesh/SampleModelDrawFixture.h"
#include "render/Texture.h"
#include "render/TextureManager.h"

#include <gtest/gtest.h>

namespace {

// The device in the built game folder with the sample textures.
class TerrainPixels : public SampleModelDrawFixture {
protected:
    // Looks straight down on the square 0..side of the ground, x to the right and y up.
    void from_above(float side) {
        GfxMatrix p = gfx_matrix_identity();
        p.m[0][0] = 2 / side;
        p.m[1][1] = 2 / side;
        p.m[2][2] = 0;
        p.m[3][0] = -1;
        p.m[3][1] = -1;
        p.m[3][2] = 0.5f;
        device()->set_transform(GFX_TS_PROJECTION, &p);
        sys3d.projection_matrix = p;
        sys3d.view_matrix = gfx_matrix_identity();
        // No light but a white ambient one: the ground shows its textures and vertex colours.
        device()->set_render_state(GFX_RS_AMBIENT, 0xFFFFFFFF);
    }

    // Builds the node's terrain from the grid and draws its first sector in both passes.
    Plane* draw(terrain_kit::BareMap& map, CityMapNode* node, const terrain_kit::GridSource& s) {
        const std::vector<uint8_t> bytes = terrain_kit::grid_file(s);
        FileMem f;
        f.file_open_mem(bytes.data(), int32_t(bytes.size()), 0);
        TerrainGrid g;
        g.init(s.w, s.h, s.four);
        EXPECT_EQ(1, s.four ? node->read_grid4(f, g) : node->read_grid(f, g));
        s.four ? node->build_terrain4(g, "") : node->build_terrain(g, "");
        CityMap::free_grid_pool();
        Plane* p = node->get_sector(1)->geometry;
        if (!p) return nullptr;
        from_above(float(s.w) * 128);
        clear();
        begin();
        p->draw(&view, 1);
        p->draw(&view, 2);
        end();
        (void)map;
        return p;
    }

    // The mean colour of a texture's level 0 as 0xAARRGGBB.
    static uint32_t mean_colour(Texture* t) {
        GfxLockedRect lr{};
        GfxSurfaceDesc desc{};
        t->base_texture->get_level_desc(0, &desc);
        EXPECT_EQ(t->base_texture->lock_rect(0, &lr, nullptr, GFX_LOCK_READONLY), GFX_OK);
        uint64_t sum[3] = {};
        for (uint32_t y = 0; y < desc.height; ++y)
            for (uint32_t x = 0; x < desc.width; ++x) {
                uint32_t c;
                std::memcpy(&c, static_cast<uint8_t*>(lr.bits) + y * uint32_t(lr.pitch) + 4 * x, 4);
                for (int k = 0; k < 3; ++k)
                    sum[k] += (c >> (16 - 8 * k)) & 0xFF;
            }
        t->base_texture->unlock_rect(0);
        const uint64_t n = uint64_t(desc.width) * desc.height;
        return 0xFF000000u | uint32_t(sum[0] / n) << 16 | uint32_t(sum[1] / n) << 8 | uint32_t(sum[2] / n);
    }

    // The mean colour of a square of the back buffer around the normalised point (x, y).
    static uint32_t mean_pixel(float x, float y, int half) {
        const int cx = int((x + 1) * 512), cy = int((1 - y) * 384);
        uint64_t sum[3] = {};
        int n = 0;
        for (int py = cy - half; py <= cy + half; ++py)
            for (int px = cx - half; px <= cx + half; ++px, ++n) {
                const uint32_t c = pixel(px, py);
                for (int k = 0; k < 3; ++k)
                    sum[k] += (c >> (16 - 8 * k)) & 0xFF;
            }
        return 0xFF000000u | uint32_t(sum[0] / n) << 16 | uint32_t(sum[1] / n) << 8 | uint32_t(sum[2] / n);
    }
};

} // namespace

TEST_F(TerrainPixels, FourByFourGridShowsEachTextureInItsCells) {
    terrain_kit::BareMap map;
    CityMapNode* node = map.make_node(4, 4, {"Ground"});
    terrain_kit::GridSource s;
    s.w = s.h = 4;
    s.init();
    s.fill_cells();
    for (int32_t x = 0; x < 4; ++x)
        for (int32_t y = 0; y < 4; ++y)
            s.set16(11, x, y, int16_t((x + y) % 2 ? 2 : 1)); // a chequer of GRASS and PAVE01
    Plane* p = draw(map, node, s);
    ASSERT_NE(nullptr, p);
    Texture* grass = texture_manager.get("GRASS");
    Texture* pave = texture_manager.get("PAVE01");
    Texture* light = texture_manager.get("lightmap_default");
    ASSERT_TRUE(grass && pave && light);
    const uint32_t lm = mean_colour(light);
    // The reference: each texture's mean colour under the lightmap's and the material's ambient
    // colour (240 of 255 in every channel, lit by the white ambient light).
    auto reference = [&](Texture* t) {
        const uint32_t c = mean_colour(t);
        uint32_t out = 0xFF000000u;
        for (int k = 0; k < 3; ++k) {
            const int shift = 16 - 8 * k;
            const double v =
                double((c >> shift) & 0xFF) * double((lm >> shift) & 0xFF) / 255.0 * 240.0 / 255.0;
            out |= uint32_t(v + 0.5) << shift;
        }
        return out;
    };
    const uint32_t want_grass = reference(grass), want_pave = reference(pave);
    for (int32_t x = 0; x < 4; ++x)
        for (int32_t y = 0; y < 4; ++y) {
            SCOPED_TRACE(testing::Message() << "cell " << x << "," << y);
            const float nx = (float(x) + 0.5f) / 2 - 1, ny = (float(y) + 0.5f) / 2 - 1;
            expect_rgb(mean_pixel(nx, ny, 40), (x + y) % 2 ? channel(want_pave, 16) : channel(want_grass, 16),
                       (x + y) % 2 ? channel(want_pave, 8) : channel(want_grass, 8),
                       (x + y) % 2 ? channel(want_pave, 0) : channel(want_grass, 0), 10);
        }
    for (Texture* t : {grass, pave, light})
        texture_manager.release(t);
}

TEST_F(TerrainPixels, FourLayerCellBlendsItsLayersByTheirWeights) {
    // One colour per layer: red, green, blue and white.
    const char* names[4] = {"TLAYER1", "TLAYER2", "TLAYER3", "TLAYER4"};
    const uint32_t colours[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
    for (int k = 0; k < 4; ++k)
        texture(names[k], std::vector<uint32_t>(4, colours[k]), 2, 2);
    Texture* light = texture_manager.get("lightmap_default");
    ASSERT_NE(nullptr, light);
    const uint32_t lm = mean_colour(light);
    texture_manager.release(light);
    struct Case {
        uint8_t second, third, fourth; // the weights of layers 2 to 4 at every corner
    } cases[] = {{127, 100, 60}, {255, 0, 0}, {0, 200, 0}, {60, 0, 255}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.second) << " " << int(c.third) << " " << int(c.fourth));
        terrain_kit::BareMap map;
        CityMapNode* node = map.make_node(1, 1, {"Ground"});
        terrain_kit::GridSource s;
        s.four = true;
        s.w = s.h = 1;
        s.textures = {names[0], names[1], names[2], names[3]};
        s.init();
        s.fill_cells();
        for (int k = 0; k < 4; ++k) {
            s.set16(11 + 2 * k, 0, 0, int16_t(k + 1));
            s.set(19 + k, 0, 0, uint8_t(255 - c.second));
            s.set(23 + k, 0, 0, c.third);
            s.set(27 + k, 0, 0, c.fourth);
        }
        ASSERT_NE(nullptr, draw(map, node, s));
        // Layer 2 over layer 1, then layers 3 and 4 over that, each by its weight; all under
        // the lightmap and the material's ambient colour (240 of 255).
        double want[3];
        for (int ch = 0; ch < 3; ++ch) {
            const int shift = 16 - 8 * ch;
            const auto layer = [&](int k) { return double((colours[k] >> shift) & 0xFF); };
            const double light_factor = double((lm >> shift) & 0xFF) / 255.0 * 240.0 / 255.0;
            double v = layer(0) + (layer(1) - layer(0)) * c.second / 255.0;
            v = v * light_factor;
            v += (layer(2) * light_factor - v) * c.third / 255.0;
            v += (layer(3) * light_factor - v) * c.fourth / 255.0;
            want[ch] = v;
        }
        expect_rgb(mean_pixel(0, 0, 20), int(want[0] + 0.5), int(want[1] + 0.5), int(want[2] + 0.5), 6);
    }
}
