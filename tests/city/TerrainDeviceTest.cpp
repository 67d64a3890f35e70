// Terrain on the device: lightmap mode follows the device's texture limits, and the sample
// textures fill the material slots.
#include "TerrainKit.h"

#include "city/Terrain.h"
#include "city/TerrainCache.h"
#include "core/FileMem.h"
#include "mesh/Plane.h"
#include "platform/PathResolve.h"
#include "render/GameFolderDevice.h"
#include "render/Texture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

class TerrainDevice : public GameFolderDevice {
protected:
    Plane* build(terrain_kit::BareMap& map) {
        CityMapNode* node = map.make_node(1, 1, {"Ground"});
        terrain_kit::GridSource s;
        s.w = s.h = 1;
        s.init();
        s.fill_cells();
        s.set16(13, 0, 0, 2); // GRASS blended with PAVE01
        const std::vector<uint8_t> bytes = terrain_kit::grid_file(s);
        FileMem f;
        f.file_open_mem(bytes.data(), int32_t(bytes.size()), 0);
        TerrainGrid g;
        g.init(1, 1, false);
        EXPECT_EQ(1, node->read_grid(f, g));
        node->build_terrain(g, "");
        // No cache asked for: not even a temporary file appears.
        EXPECT_FALSE(std::filesystem::exists(resolve_game_path(".tmp")));
        EXPECT_FALSE(std::filesystem::exists(".tmp"));
        CityMap::free_grid_pool();
        return node->get_sector(1)->geometry;
    }
};

TEST_F(TerrainDevice, LightmapModeFollowsTheTextureLimits) {
    ASSERT_TRUE(terrain_lightmap_mode()); // our device always has the stages
    terrain_kit::BareMap with;
    const Plane* lit = build(with);
    ASSERT_NE(nullptr, lit);
    EXPECT_EQ(2, lit->vertex_format);
    EXPECT_EQ(26, lit->materials[0].stage_mode);
    ASSERT_NE(nullptr, lit->materials[0].textures[2]);
    EXPECT_STREQ("lightmap_default", lit->materials[0].textures[2]->name); // no "11_Ground"
    ASSERT_NE(nullptr, lit->materials[0].textures[1]);

    sys3d.device->simulate_texture_limits(2, 8);
    EXPECT_FALSE(terrain_lightmap_mode());
    terrain_kit::BareMap without;
    const Plane* plain = build(without);
    ASSERT_NE(nullptr, plain);
    EXPECT_EQ(1, plain->vertex_format);
    EXPECT_EQ(24, plain->materials[0].stage_mode);
    sys3d.device->simulate_texture_limits(0, 0);
}

} // namespace
