// Terrain grid files, the mesh builders and the plane cache, over grid files made in memory.
#include "TerrainKit.h"

#include "city/Terrain.h"
#include "city/TerrainCache.h"
#include "core/FileMem.h"
#include "core/FileTestDir.h"
#include "mesh/Plane.h"
#include "platform/MessageBox.h"
#include "render/Sys3D.h"
#include "render/VertexFormat.h"
#include "render/Texture.h"
#include "render/TextureManager.h"
#include "scene/LightSys.h"
#include "scene/Sector.h"
#include "shell/GameOption.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

using namespace terrain_kit;

namespace {

class TerrainTest : public ::testing::Test {
protected:
    FileTestDir tmp;
    BareMap map;
    std::vector<uint8_t> bytes;
    FileMem mem;

    void SetUp() override {
        platform_message_box_reset_log();
        // The grids' texture table names these; a name the manager lacks keeps a build uncached.
        for (const char* name : {"GRASS", "PAVE01"})
            if (!texture_manager.find(name)) texture_manager.new_texture_2d()->set_name(name);
        sys3d.caps.max_simultaneous_textures = 0;
        sys3d.caps.fvf_caps = 0;
        game_option.reflective_terrain = 0;
        std::strcpy(light_sys.sky_name, "none");
    }
    void TearDown() override { CityMap::free_grid_pool(); }

    FileMem& open(const GridSource& s) {
        bytes = grid_file(s);
        mem.file_open_mem(bytes.data(), int32_t(bytes.size()), 0);
        return mem;
    }
    static void lightmaps(bool on) {
        sys3d.caps.max_simultaneous_textures = on ? 8 : 1;
        sys3d.caps.fvf_caps = on ? 8 : 1;
    }
    // Reads and builds a node from the source; the node's sector 1 then holds the plane.
    Plane* build(CityMapNode* node, const GridSource& s, const char* cache = "") {
        TerrainGrid g;
        g.init(s.w, s.h, s.four);
        EXPECT_EQ(1, s.four ? node->read_grid4(open(s), g) : node->read_grid(open(s), g));
        s.four ? node->build_terrain4(g, cache) : node->build_terrain(g, cache);
        CityMap::free_grid_pool();
        return node->get_sector(1)->geometry;
    }
    static GridSource flat(int32_t w, int32_t h, bool four = false) {
        GridSource s;
        s.four = four;
        s.w = w, s.h = h;
        s.init();
        s.fill_cells();
        return s;
    }
};

VertexLit vertex1(const Plane* p, int32_t i) {
    return static_cast<const VertexLit*>(p->get_vertices(nullptr))[i];
}

TEST_F(TerrainTest, ReaderFillsGridsNodesAndTables) {
    CityMapNode* node = map.make_node(2, 2, {"Ground", "Default scene sector"});
    GridSource s = flat(2, 2);
    s.set16(7, 1, 0, 300); // x-major: point (1, 0) is byte 3 of the plane
    s.set(4, 1, 0, 77);
    s.set16(13, 0, 1, 2); // a blended cell
    s.set(0, 1, 1, 0);    // no terrain, still a height
    s.set16(7, 1, 1, -5);
    s.set16(9, 0, 0, 0); // sector 0: the default sector
    s.repeat = 0;
    TerrainGrid g;
    g.init(2, 2, false);
    ASSERT_EQ(1, node->read_grid(open(s), g));
    EXPECT_EQ(1, node->texture_repeat);
    ASSERT_EQ(2, node->texture_count);
    EXPECT_STREQ("PAVE01", node->texture_names[1]); // the entry's second half is dropped
    EXPECT_EQ(300, g.heights.get_height(1, 0));
    EXPECT_EQ(-5, g.heights.get_height(1, 1));
    EXPECT_EQ(77, g.weights.get_height(1, 0));
    EXPECT_STREQ("GRASS", g.cells[size_t(g.index(0, 1))].texture1_name);
    EXPECT_STREQ("PAVE01", g.cells[size_t(g.index(0, 1))].texture2_name);
    ASSERT_EQ(3, grid_node_count()); // (0,0), (0,1), (1,0); (1,1) has no flag
    EXPECT_EQ(node->get_sector(2), grid_node_get(1)->sector);
    EXPECT_EQ(node->get_sector(1), grid_node_get(2)->sector);
    EXPECT_EQ(1, grid_node_get(3)->x);
    EXPECT_EQ(nullptr, grid_node_get(4));
    EXPECT_EQ(nullptr, grid_node_get(0));
    EXPECT_EQ(-1, node->ground_texture_grid[0][1]);
    EXPECT_EQ(0, node->ground_texture_grid[0][0]);

    // The texture reader names the dominant texture of a blended cell.
    s.set(4, 0, 1, 0), s.set(4, 1, 1, 0), s.set(4, 0, 2, 0), s.set(4, 1, 2, 0);
    ASSERT_EQ(1, node->read_grid_textures(open(s)));
    EXPECT_EQ(1, node->ground_texture_grid[0][1]);
    EXPECT_EQ(0, node->ground_texture_grid[2][2]); // last corner: neighbours clamped
}

// The texture readers against the plain rule on whole cells (the dominant texture of a
// blended two-texture point, by the weights of its cell's corners with the far neighbours
// clamped; the first layer of a four-layer point with no second), over grids of odd sizes
// whose planes hold every kind of value.
TEST_F(TerrainTest, TextureReadersFollowTheCellsOfEveryPoint) {
    uint32_t seed = 99;
    const auto next = [&] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 8;
    };
    for (bool four : {false, true})
        for (auto [w, h] : {std::pair{0, 0}, {1, 4}, {5, 2}, {7, 7}}) {
            SCOPED_TRACE(testing::Message() << (four ? "gr2 " : "gri ") << w << " x " << h);
            CityMapNode* node = map.make_node(w, h, {"Ground"});
            GridSource s = flat(w, h, four);
            for (std::vector<uint8_t>& plane : s.planes)
                for (uint8_t& b : plane) {
                    const uint32_t r = next();
                    b = r % 4 == 0 ? 0 : r % 4 == 1 ? 255 : uint8_t(r >> 4); // zeros and full weights often
                }
            ASSERT_EQ(1, four ? node->read_grid4_textures(open(s)) : node->read_grid_textures(open(s)));
            const auto cell = [&](int32_t x, int32_t y) {
                TerrainCell c;
                TerrainCell4 c4;
                for (int p = 0; p < (four ? 32 : 16); ++p)
                    (four ? c4.b[p] : c.b[p]) = s.planes[size_t(p)][s.at(std::min(x, w), std::min(y, h))];
                return std::pair{c, c4};
            };
            for (int32_t x = 0; x <= w; ++x)
                for (int32_t y = 0; y <= h; ++y) {
                    const auto [c, c4] = cell(x, y);
                    int32_t want;
                    if (four) {
                        want = c4.layer(1) ? -1 : c4.layer(0) - 1;
                    } else {
                        const int32_t sum = c.weight() + cell(x + 1, y).first.weight() +
                                            cell(x, y + 1).first.weight() + cell(x + 1, y + 1).first.weight();
                        want = c.texture2() && sum / 1020.0 < 0.5 ? c.texture2() - 1 : c.texture1() - 1;
                    }
                    ASSERT_EQ(int16_t(want), node->ground_texture_grid[x][y]) << x << ", " << y;
                }
        }
}

TEST_F(TerrainTest, RefusedFilesLeaveNoTerrainAndOneMessage) {
    struct Case {
        const char* what;
        int32_t node_w, file_w;
        bool cut;
        bool message;
    } cases[] = {
        {"size differs", 2, 3, false, true},
        {"too large", 600, 600, false, true},
        {"short stream", 2, 2, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform_message_box_reset_log();
        BareMap m;
        CityMapNode* node = m.make_node(c.node_w, 2, {"Ground"});
        GridSource s = flat(c.file_w, 2);
        bytes = grid_file(s);
        if (c.cut) bytes.resize(bytes.size() - 20);
        mem.file_open_mem(bytes.data(), int32_t(bytes.size()), 0);
        TerrainGrid g;
        g.init(c.node_w, 2, false);
        EXPECT_EQ(0, node->read_grid(mem, g));
        EXPECT_EQ(0, grid_node_count());
        EXPECT_EQ(1, platform_message_box_shown_count());
        EXPECT_NE(std::string::npos, platform_message_box_last_text().find("11.GRI"));
    }
}

TEST_F(TerrainTest, FourLayerHeaderAndEmptyGrid) {
    CityMapNode* node = map.make_node(0, 0, {"Ground"});
    GridSource s = flat(0, 0, true);
    s.header_size = 9;
    TerrainGrid g;
    g.init(0, 0, true);
    EXPECT_EQ(0, node->read_grid4(open(s), g));
    EXPECT_EQ(0, node->texture_count); // nothing read
    EXPECT_EQ(0, platform_message_box_shown_count());
    s.header_size = 14;
    EXPECT_EQ(1, node->read_grid4(open(s), g));
    EXPECT_EQ(0, grid_node_count()); // W = H = 0: no cell inside
}

TEST_F(TerrainTest, EmptyLayersAreRemovedLayerOneIncluded) {
    TerrainCell4 c;
    c.set_layer(0, 1), c.set_layer(1, 2), c.set_layer(2, 3);
    for (int k = 0; k < 4; ++k)
        c.b[19 + k] = 0, c.b[23 + k] = 40; // layer 2 full: layer 1 disappears
    c.normalise_layers();
    EXPECT_EQ(2, c.layer(0));
    EXPECT_EQ(3, c.layer(1));
    EXPECT_EQ(0, c.layer(2));
    EXPECT_EQ(215, c.layer2_inverse(0)); // former layer 3 weight 40 as layer 2
    EXPECT_EQ(0, c.layer3_weight(0));
}

TEST_F(TerrainTest, FlatGridCountsDiagonalsAndBorderNormals) {
    CityMapNode* node = map.make_node(2, 2, {"Ground"});
    GridSource s = flat(2, 2);
    s.set16(7, 1, 1, 64); // a hill in the middle
    Plane* p = build(node, s);
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(9, p->vertex_count);
    EXPECT_EQ(8, p->face_count);
    EXPECT_EQ(1, p->material_count); // equal cells share one material
    EXPECT_EQ(TERRAIN_STAGE_PLAIN, p->materials[0].stage_mode);
    EXPECT_EQ(1, p->vertex_format);
    EXPECT_EQ(10, p->owner_kind);
    EXPECT_EQ(node, p->owner);
    // Cell (0, 0) even: (p0, p1, p3); cell (1, 0) odd: (p0, p1, p2). Indices y * 3 + x.
    std::vector<std::array<int, 3>> faces;
    for (int32_t f = 0; f < p->face_count; ++f)
        faces.push_back({p->faces[f].v[0], p->faces[f].v[1], p->faces[f].v[2]});
    EXPECT_NE(faces.end(), std::find(faces.begin(), faces.end(), std::array<int, 3>{0, 1, 4}));
    EXPECT_NE(faces.end(), std::find(faces.begin(), faces.end(), std::array<int, 3>{1, 2, 4}));
    EXPECT_FLOAT_EQ(0.7f, vertex1(p, 0).nz);
    EXPECT_FLOAT_EQ(64, vertex1(p, 4).z);
    EXPECT_FLOAT_EQ(128, vertex1(p, 4).x);
    EXPECT_EQ(0xC8u, vertex1(p, 4).diffuse & 0xFF);
    EXPECT_EQ(0u, vertex1(p, 4).diffuse >> 24); // weight 255: alpha 0
}

TEST_F(TerrainTest, DetailCellsSplitTwoAndFour) {
    for (int level : {1, 2}) {
        SCOPED_TRACE(level);
        BareMap m;
        CityMapNode* node = m.make_node(1, 1, {"Ground"});
        GridSource s = flat(1, 1);
        s.set(15, 0, 0, uint8_t(level));
        const int n = level == 1 ? 9 : 25;
        for (int k = 0; k < 5; ++k)
            s.detail_streams.push_back(
                std::vector<uint8_t>(size_t(n), uint8_t(k == 3 ? 12 : (k == 4 ? 0 : 100))));
        Plane* p = build(node, s);
        ASSERT_NE(nullptr, p);
        const int E = level == 1 ? 2 : 4;
        EXPECT_EQ((E + 1) * (E + 1), p->vertex_count); // the flat grid is not merged
        EXPECT_EQ(2 * E * E, p->face_count);
        EXPECT_FLOAT_EQ(12, vertex1(p, 1).z);
        EXPECT_FLOAT_EQ(float(128 / E), vertex1(p, 1).x);
    }
}

TEST_F(TerrainTest, LightmapModeNamesAndSpecularVariants) {
    lightmaps(true);
    EXPECT_TRUE(terrain_lightmap_mode());
    CityMapNode* node = map.make_node(1, 1, {"Ground"});
    GridSource s = flat(1, 1);
    Plane* p = build(node, s);
    ASSERT_NE(nullptr, p);
    // Neither "11_Ground" nor "lightmap_default" exists here: the sector has no lightmap.
    EXPECT_EQ(1, p->vertex_format);
    EXPECT_EQ(TERRAIN_STAGE_PLAIN, p->materials[0].stage_mode);
    lightmaps(false);
    EXPECT_FALSE(terrain_lightmap_mode());

    struct Case {
        int32_t from, to;
    } table[] = {{24, 27}, {25, 28}, {26, 29}, {34, 36}, {35, 37}, {TERRAIN_STAGE_PLAIN, 22}};
    for (const Case& c : table) {
        EXPECT_EQ(c.to, terrain_specular_variant(c.from));
        EXPECT_EQ(c.from, terrain_plain_variant(c.to));
    }
    game_option.reflective_terrain = 1;
    EXPECT_FALSE(terrain_specular_on()); // sky "none"
    std::strcpy(light_sys.sky_name, "SKY1");
    EXPECT_TRUE(terrain_specular_on());
    BareMap m2;
    Plane* q = build(m2.make_node(1, 1, {"Ground"}), s);
    EXPECT_EQ(22, q->materials[0].stage_mode);
    EXPECT_FLOAT_EQ(20.0f, q->materials[0].power);
    EXPECT_TRUE(q->flags_a & PLANE_SPECULAR);
}

TEST_F(TerrainTest, FourLayerPassesAndOverlayOrder) {
    CityMapNode* node = map.make_node(1, 1, {"Ground"});
    node->texture_count = 0;
    GridSource s = flat(1, 1, true);
    s.textures = {"GRASS", "WALLTILE", "WALLBRICK", "FLOORWOOD"}; // sample textures
    Plane* one = build(node, s);
    ASSERT_NE(nullptr, one);
    EXPECT_EQ(1, one->material_count);
    EXPECT_EQ(2, one->face_count);
    EXPECT_EQ(4, one->vertex_count); // no copies

    BareMap m2;
    CityMapNode* n2 = m2.make_node(1, 1, {"Ground"});
    for (int k = 0; k < 4; ++k) {
        s.set16(11 + 2 * k, 0, 0, int16_t(k + 1));
        s.set(19 + k, 0, 0, 128);
        s.set(23 + k, 0, 0, 100);
        s.set(27 + k, 0, 0, 60);
    }
    Plane* four = build(n2, s);
    ASSERT_NE(nullptr, four);
    // Base and two overlays; without texture files here both overlays are equal materials
    // and share one, after the opaque base.
    EXPECT_EQ(6, four->face_count);
    ASSERT_EQ(2, four->material_count);
    EXPECT_EQ(24, four->materials[0].stage_mode);
    EXPECT_EQ(0, four->materials[0].blend_mode);
    EXPECT_EQ(10, four->materials[1].blend_mode);
    EXPECT_TRUE(four->materials[1].lighting_word & 0x100);
    // Corner copies: base alpha 127 at c1-c3, the overlays 100 and 60 at all four corners.
    EXPECT_EQ(4 + 3 + 4 + 4, four->vertex_count);
    EXPECT_EQ(0, four->face_materials[0]);
    EXPECT_EQ(1, four->face_materials[5]);
}

TEST_F(TerrainTest, CacheReadsBackAndFollowsTheOptions) {
    CityMapNode* node = map.make_node(2, 2, {"Ground", "Park"});
    GridSource s = flat(2, 2);
    s.sectors = {"Ground", "Park"};
    s.set16(9, 1, 1, 2);
    const std::string cache = tmp.path("11.pln");
    build(node, s, cache.c_str());
    const Plane* built = node->get_sector(1)->geometry;
    ASSERT_NE(nullptr, built);
    const int32_t vertices = built->vertex_count, faces = built->face_count;
    const VertexLit v4 = vertex1(built, 4);
    // The fuzz corpus of the cache reader is this cache (scripts write it with the variable set).
    if (const char* corpus = std::getenv("MV_TERRAIN_CORPUS"))
        std::filesystem::copy_file(cache, std::string(corpus) + "/two_sectors.pln",
                                   std::filesystem::copy_options::overwrite_existing);

    // Sectors swapped in the stage file: still found by name.
    BareMap m2;
    CityMapNode* moved = m2.make_node(2, 2, {"Park", "ground"});
    ASSERT_EQ(1, moved->load_plane_cache(cache.c_str()));
    const Plane* read = moved->get_sector(2)->geometry;
    ASSERT_NE(nullptr, read);
    EXPECT_EQ(vertices, read->vertex_count);
    EXPECT_EQ(faces, read->face_count);
    const VertexLit r4 = vertex1(read, 4);
    EXPECT_EQ(0, std::memcmp(&v4, &r4, sizeof v4));
    EXPECT_EQ(10, read->owner_kind);
    ASSERT_NE(nullptr, moved->get_sector(1)->geometry);

    // A sector the node lost brings nothing; the specular option applies at load.
    game_option.reflective_terrain = 1;
    std::strcpy(light_sys.sky_name, "SKY1");
    BareMap m3;
    CityMapNode* fewer = m3.make_node(2, 2, {"Ground"});
    ASSERT_EQ(1, fewer->load_plane_cache(cache.c_str()));
    EXPECT_EQ(22, fewer->get_sector(1)->geometry->materials[0].stage_mode);

    // The other lightmap mode refuses it without a word.
    lightmaps(true);
    BareMap m4;
    EXPECT_EQ(0, m4.make_node(2, 2, {"Ground"})->load_plane_cache(cache.c_str()));
    EXPECT_EQ(0, platform_message_box_shown_count());
}

TEST_F(TerrainTest, DamagedCachesAreRefused) {
    CityMapNode* node = map.make_node(1, 1, {"Ground"});
    const std::string cache = tmp.path("11.pln");
    build(node, flat(1, 1), cache.c_str());
    std::ifstream in(cache, std::ios::binary);
    const std::vector<char> good((std::istreambuf_iterator<char>(in)), {});
    ASSERT_GT(good.size(), 100u);
    struct Case {
        const char* what;
        size_t at;
        int32_t value;
        const char* message;
    } cases[] = {
        {"version", 4, 2, "invalid pln format"},
        {"count over N", 12, 5, "damaged"},
        {"N at the largest count", 8, INT32_MAX, "damaged"},
        {"offset outside", 16 + 36, 1 << 30, "damaged"},
        {"end offset short", 16 + 40 + 36, 16 + 80 + 40, "damaged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform_message_box_reset_log();
        std::vector<char> bad = good;
        std::memcpy(bad.data() + c.at, &c.value, 4);
        std::ofstream(cache, std::ios::binary).write(bad.data(), std::streamsize(bad.size()));
        BareMap m;
        CityMapNode* n = m.make_node(1, 1, {"Ground"});
        EXPECT_EQ(0, n->load_plane_cache(cache.c_str()));
        EXPECT_EQ(nullptr, n->get_sector(1)->geometry);
        EXPECT_NE(std::string::npos, platform_message_box_last_text().find(c.message));
    }
    // Truncated plane record.
    std::ofstream(cache, std::ios::binary).write(good.data(), std::streamsize(good.size() - 30));
    BareMap m;
    EXPECT_EQ(0, m.make_node(1, 1, {"Ground"})->load_plane_cache(cache.c_str()));
}

TEST_F(TerrainTest, BuildWithAMissingTextureWritesNoCache) {
    // Kept, such a build would stay untextured after the texture is back.
    GridSource s = flat(2, 2);
    s.textures = {"NOSUCHTEX", "PAVE01"};
    const std::string cache = tmp.path("11.pln");
    ASSERT_NE(nullptr, build(map.make_node(2, 2, {"Ground"}), s, cache.c_str()));
    EXPECT_FALSE(std::filesystem::exists(cache));
    EXPECT_TRUE(std::filesystem::is_empty(tmp.dir));
    // With every texture there the same grid is cached.
    BareMap m2;
    ASSERT_NE(nullptr, build(m2.make_node(2, 2, {"Ground"}), flat(2, 2), cache.c_str()));
    EXPECT_TRUE(std::filesystem::exists(cache));
}

// Two programs building one map's terrain at once each write the cache under a name of their
// own: the cache left is one of them, whole, and no temporary file stays. (Under one temporary
// name the second truncated the first's file while the first went on writing into it.)
TEST_F(TerrainTest, TwoWritersAtOnceLeaveOneWholeCache) {
    const std::string cache = tmp.path("11.pln");
    const auto alone = [&](int32_t sectors) {
        { TerrainCacheWriter w; w.open(cache.c_str(), 0, sectors); }
        return tmp.read("11.pln");
    };
    const std::vector<uint8_t> one = alone(1), three = alone(3);
    ASSERT_NE(one, three);
    std::filesystem::remove(cache);
    {
        TerrainCacheWriter first, second;
        first.open(cache.c_str(), 0, 1);
        second.open(cache.c_str(), 0, 3);
        EXPECT_TRUE(first.finish());
        EXPECT_EQ(tmp.read("11.pln"), one);
        EXPECT_TRUE(second.finish());
    }
    EXPECT_EQ(tmp.read("11.pln"), three);
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(tmp.dir)) names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"11.pln"});
}

TEST_F(TerrainTest, UnwritableCacheLeavesTheTerrainBuilt) {
    CityMapNode* node = map.make_node(1, 1, {"Ground"});
    const std::string cache = tmp.path("no/such/folder/11.pln");
    EXPECT_NE(nullptr, build(node, flat(1, 1), cache.c_str()));
    EXPECT_EQ(0, platform_message_box_shown_count());
    // Without a cache path nothing is written, not even a temporary file.
    const std::string here = std::filesystem::current_path().string();
    std::filesystem::current_path(tmp.dir);
    BareMap m2;
    EXPECT_NE(nullptr, build(m2.make_node(1, 1, {"Ground"}), flat(1, 1), ""));
    EXPECT_TRUE(std::filesystem::is_empty(tmp.dir));
    std::filesystem::current_path(here);
}

} // namespace

namespace {

// The sample cities: their node grids build terrain, and the second load reads the cache.
TEST(TerrainSample, SampleCitiesStandOnTheirGround) {
    FileTestDir tmp;
    const std::string old = std::filesystem::current_path().string();
    for (const char* city : {"BAYTOWN", "NORTHBAY"}) {
        SCOPED_TRACE(city);
        std::filesystem::create_directories(tmp.dir + "/MAP");
        std::filesystem::copy(std::string(MV_GAME_DIR) + "/MAP/" + city, tmp.dir + "/MAP/" + city,
                              std::filesystem::copy_options::recursive);
        std::filesystem::current_path(tmp.dir);
        platform_message_box_reset_log();
        const std::string cache = tmp.dir + "/MAP/" + city + "/11.pln";
        std::filesystem::file_time_type written;
        for (int pass = 0; pass < 2; ++pass) {
            CityMap map;
            map.init(0, city, nullptr, nullptr);
            map.create_scene();
            CityMapNode* node = map.get_node(1);
            node->load(1);
            ASSERT_NE(nullptr, node->get_sector(1)->geometry) << pass;
            EXPECT_EQ(33 * 33, node->get_sector(1)->geometry->vertex_count - 9) << pass; // + the detail cell
            EXPECT_EQ(2, node->texture_count);
            ASSERT_TRUE(std::filesystem::exists(cache));
            if (pass == 0) written = std::filesystem::last_write_time(cache);
            EXPECT_EQ(written, std::filesystem::last_write_time(cache)) << "the second load reads the cache";
            map.free();
        }
        EXPECT_EQ(0, platform_message_box_shown_count());
        std::filesystem::current_path(old);
    }
}

} // namespace
