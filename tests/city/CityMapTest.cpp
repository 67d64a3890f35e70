#include "city/CityMap.h"

#include "core/FileTxt.h"
#include "platform/MessageBox.h"
#include "render/Light.h"
#include "scene/Scene.h"
#include "scene/Sector.h"
#include "scene/Water.h"
#include "scene/WaterArray.h"
#include "traffic/NodePathGraph.h"

#include "../render/GameFolder.h"

#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <filesystem>
#include <string>

namespace {

std::string node_entry(const char* name, float x, float y, float heading, float sx, float sy) {
    char buf[512];
    std::snprintf(
        buf, sizeof buf,
        "CreateNode Node 1 {\r\nName = %s;\r\nType = node\r\nFlags = 0\r\nX = %g\r\nY = %g\r\nZ = 0\r\n"
        "HD %g\r\nSX %g\r\nSY %g\r\nSZ 1\r\n}\r\n",
        name, x, y, heading, sx, sy);
    return buf;
}

std::string world(float sx, float sy, const std::string& entries) {
    char buf[128];
    std::snprintf(buf, sizeof buf, "World v1 SizeX %g\r\nSizeY %g\r\nNodes\r\n", sx, sy);
    return buf + entries;
}

const std::string stage_header = "Stage v1 GridX 32\r\nGridY 16\r\nWidth 128\r\nDepth 0\r\n";

std::string sector_entry(const char* name, int x1, int x2, int y1, int y2) {
    char buf[512];
    std::snprintf(buf, sizeof buf,
                  "CreateSceneSector Sector 1 %s;\r\nX1 %d\r\nX2 %d\r\nY1 %d\r\nY2 %d\r\nZ1 0\r\nZ2 10\r\n"
                  "a\r\nb\r\nc\r\nd\r\ne\r\nf\r\n",
                  name, x1, x2, y1, y2);
    return buf;
}

std::string light_entry(const char* name, int kind, float x, float y, float range) {
    char buf[512];
    std::snprintf(buf, sizeof buf,
                  "CreateLight Light 1 %s;\r\nInfo x\r\nKind %d\r\nB 10\r\nG 20\r\nR 30\r\nA 255\r\nHD 0\r\n"
                  "VD 0\r\nX %g\r\nY %g\r\nZ 10\r\nA0 1\r\nA1 0\r\nA2 0\r\nRange %g\r\nTag t;\r\n{\r\n"
                  "Group 1\r\nModifyRate 0.5\r\n}\r\n",
                  name, kind, x, y, range);
    return buf;
}

const std::string water_entry =
    "CreateWater Water 1 x\r\nName = Pond;\r\nKind lake\r\nCX 30\r\nCY 20\r\nCZ 5\r\n"
    "N 0\r\nTexSize 256\r\nTexture = water;\r\nM 0\r\nFlag 3\r\nSX 20\r\nSY 10\r\n"
    "List1 = ripple;\r\nList2 = ;\r\n}\r\n";

class CityMapTest : public ::testing::Test {
protected:
    GameFolder game;

    void SetUp() override { platform_message_box_reset_log(); }
    void TearDown() override { water_array.delete_all(); }

    void write_map(const std::string& map, const std::string& wor,
                   const std::vector<std::pair<std::string, std::string>>& stages) {
        game.write_archive("MAP/" + map + "/" + map + "_" + map + ".res", {{map + ".WOR", wor}});
        for (const auto& [node, text] : stages)
            game.write_archive("MAP/" + map + "/" + map + "_" + node + ".res", {{node + ".STG", text}});
    }
};

void expect_box(const BoundBox& b, float x0, float y0, float z0, float x1, float y1, float z1) {
    EXPECT_FLOAT_EQ(b.min.x, x0);
    EXPECT_FLOAT_EQ(b.min.y, y0);
    EXPECT_FLOAT_EQ(b.min.z, z0);
    EXPECT_FLOAT_EQ(b.max.x, x1);
    EXPECT_FLOAT_EQ(b.max.y, y1);
    EXPECT_FLOAT_EQ(b.max.z, z1);
}

} // namespace

// The stage scan passes over tokens in place: it must stop at the same tokens, at the same
// places in the text, as reading every token and keeping those of "cr" would, whatever the
// separators, line ends (CR LF, CR alone, LF as a plain character), one-letter tokens, tokens
// longer than the token buffer and the end of the text around them.
TEST(CityMapStage, TheCommandScanStopsWhereEveryTokenReadWould) {
    const std::string long_token(300, 'x');
    const std::vector<std::string> texts{
        "CreateLight { 1, 2 }\r\nCreateObject\r\n",
        "  ,=:\tc r cR Cr cr CR crx\rcreate\r\n\r\n  \r CREATEWATER",
        "c\r\nr\rC\n r" + long_token + " Cr" + long_token + "\r\n" + long_token + "CreateSceneSector",
        "a b,c:d=e\tf\r\n\r\n\r\n",
        "",
        "cr",
        "x\x1a CreateLight after the end",
        "\ncr\n cr\n\tCR=\r\n",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(testing::PrintToString(text));
        FileTxt plain, scanned;
        ASSERT_EQ(plain.file_open_mem(text.data(), int32_t(text.size())), 1);
        ASSERT_EQ(scanned.file_open_mem(text.data(), int32_t(text.size())), 1);
        for (int step = 0;; ++step) {
            const char* want = nullptr;
            while ((want = plain.get_token()) && !((want[0] | 0x20) == 'c' && (want[1] | 0x20) == 'r')) {
            }
            const char* got = CityMapNode::next_command_token(scanned);
            // The scan may hand back a token that is no command after a line's end: the
            // caller passes over it, as it passes over the plain reader's.
            while (got && !((got[0] | 0x20) == 'c' && (got[1] | 0x20) == 'r'))
                got = CityMapNode::next_command_token(scanned);
            ASSERT_EQ(want == nullptr, got == nullptr) << step;
            ASSERT_EQ(scanned.read_pos - scanned.text, plain.read_pos - plain.text) << step;
            if (!want) break;
            EXPECT_STREQ(got, want) << step;
        }
    }
}

TEST(CityMapStage, WidthComesFromTheStageHeader) {
    struct Case {
        const char* text;
        int16_t width;
    } cases[] = {
        {"Stage v1 GridX 32\r\nGridY 32\r\nWidth 64\r\nDepth 0\r\n", 64},
        {"Stage v1 GridX 32\r\nGridY 32\r\nwIDTH 96\r\n", 96},
        {"Stage v1 GridX 32\r\nGridY 32\r\nCreateSceneSector\r\n", 128},
        {"", 128},
    };
    for (const Case& c : cases) {
        FileTxt f;
        f.file_open_mem(c.text, int32_t(std::strlen(c.text)));
        EXPECT_EQ(CityMap::read_stage_width(f), c.width) << c.text;
    }
}

TEST_F(CityMapTest, InitReadsWorldBoxAndNodes) {
    write_map("TOWN", world(1.5f, 2, node_entry("11", 0, 0, 0, 4, 2) + node_entry("12", 10, 10, 90, 4, 2)),
              {{"11", stage_header}, {"12", stage_header}});
    CityMap map;
    map.init(0, "TOWN", nullptr, nullptr);
    EXPECT_EQ(map.loaded, 1);
    EXPECT_EQ(map.get_width(), 128);
    expect_box(map.world_box, 0, 0, -5000, 6144, 8192, 5000);
    ASSERT_EQ(map.node_count, 2);
    CityMapNode* a = map.get_node(1);
    EXPECT_STREQ(a->name, "11");
    expect_box(a->box, -64, -32, -5000, 64, 32, 10000);
    EXPECT_EQ(a->origin_x, -64);
    EXPECT_EQ(a->origin_y, -32);
    // Turned a quarter: the half extents swap.
    CityMapNode* b = map.get_node(2);
    EXPECT_NEAR(b->box.min.x, 320 - 32, 1e-3);
    EXPECT_NEAR(b->box.max.y, 320 + 64, 1e-3);
    EXPECT_EQ(map.get_node(0), nullptr);
    EXPECT_EQ(map.get_node(3), nullptr);

    map.remove_node(0);
    map.remove_node(3);
    EXPECT_EQ(map.node_count, 2);
    map.remove_node(1);
    ASSERT_EQ(map.node_count, 1);
    EXPECT_STREQ(map.get_node(1)->name, "12");
}

TEST_F(CityMapTest, GivenBoxSkipsTheWorldFile) {
    game.write_archive("MAP/TOWN/TOWN_11.res", {{"11.STG", "S v 1 G 4\r\nG 4\r\nwidth 64\r\n"}});
    const BoundBox given{{1, 2, 3}, {4, 5, 6}};
    CityMap map;
    map.init(0, "TOWN", "Town", &given);
    EXPECT_EQ(map.node_count, 0);
    expect_box(map.world_box, 1, 2, 3, 4, 5, 6);
    EXPECT_EQ(map.get_width(), 64);
    EXPECT_STREQ(map.title, "Town");
    EXPECT_EQ(map.find_sector({2, 3, 4}), nullptr);
    EXPECT_EQ(map.find_path_point(0, 2, 3, 4), nullptr);
}

TEST_F(CityMapTest, MissingMemberIsReportedAndReadsEmpty) {
    game.write_archive("MAP/TOWN/TOWN_11.res", {{"OTHER", "x"}});
    game.write_archive("MAP/TOWN/TOWN_TOWN.res", {{"OTHER", "x"}});
    CityMap map;
    map.init(0, "TOWN", nullptr, nullptr);
    EXPECT_EQ(map.get_width(), 128);
    EXPECT_EQ(map.node_count, 0);
    EXPECT_EQ(platform_message_box_shown_count(), 2);
    EXPECT_NE(platform_message_box_last_text().find("TOWN.WOR"), std::string::npos);
}

TEST_F(CityMapTest, LoadFillsTheSceneAndReleaseEmptiesIt) {
    // Origin (-64, -32): every stage x and y is relative to it.
    const std::string stage = stage_header + sector_entry("Default scene sector", 0, 100, 0, 50) +
                              sector_entry("Far", 2000, 2100, 0, 50) +
                              light_entry("Main scene", 1, 0, 0, 10) + light_entry("Lamp", 3, 50, 20, 30) +
                              light_entry("Odd", 7, 50, 20, 30) + water_entry + "CreateParticle\r\n";
    write_map("TOWN", world(1, 1, node_entry("11", 0, 0, 0, 4, 2)), {{"11", stage}});
    CityMap map;
    map.init(0, "TOWN", nullptr, nullptr);
    map.create_scene();
    Scene* scene = map.scene;
    map.create_scene();
    ASSERT_EQ(map.scene, scene);
    CityMapNode* node = map.get_node(1);
    node->load(-1);
    node->load(-1);

    EXPECT_EQ(node->grid_width, 32);
    EXPECT_EQ(node->grid_height, 16);
    ASSERT_EQ(node->sector_count, 3);
    EXPECT_EQ(scene->get_sector_count(), 3);
    Sector* s = node->get_sector(1);
    EXPECT_STREQ(node->get_sector_name(1), "Default scene sector");
    expect_box(s->bounds, -64, -32, -5000, 36, 18, 10010);
    expect_box(s->box, -320, -288, -5000, 292, 274, 10010); // two cells of W 128 around it
    EXPECT_EQ(node->find_sector_by_name("water"), node->get_sector(3));
    EXPECT_EQ(node->get_sector_name(4), nullptr);

    // Only the lamp's copy survives, in the sector it reaches; the scene keeps no light.
    EXPECT_EQ(scene->light_count, 0);
    EXPECT_EQ(s->light_count, 2); // the lamp, and the light of unknown kind left as added
    EXPECT_EQ(node->get_sector(2)->light_count, 0);
    Light* lamp = s->get_light(0);
    EXPECT_FLOAT_EQ(lamp->position[0], 50 - 64);
    EXPECT_FLOAT_EQ(lamp->range, 30);
    EXPECT_EQ(lamp->colour[0], 30);
    EXPECT_EQ(lamp->colour[2], 10);

    ASSERT_EQ(water_array.size(), 1);
    Water* w = water_array.get(1);
    EXPECT_EQ(w->city_map, node);
    EXPECT_EQ(w->sector, node->get_sector(3));
    EXPECT_EQ(w->map_flag, 1);
    EXPECT_FLOAT_EQ(w->offset.x, -64);
    ASSERT_NE(node->path_graph, nullptr);

    map.release_scene();
    EXPECT_EQ(map.scene, nullptr);
    EXPECT_EQ(node->loaded, 0u);
    EXPECT_EQ(node->sector_count, 0);
    EXPECT_EQ(water_array.get(1), nullptr);
    EXPECT_EQ(node->path_graph, nullptr);

    // The same load again gives the same contents.
    map.create_scene();
    node->load(-9 & ~4);
    EXPECT_EQ(node->sector_count, 3);
    EXPECT_EQ(node->get_sector(1)->light_count, 0);
}

TEST_F(CityMapTest, SectorBoxIsRelativeToTheNodeOrigin) {
    // Node at origin (1000, 1000): x 0..100 -> box 1000..1100.
    write_map("TOWN", world(1, 1, node_entry("11", 1064.0f / 32, 1032.0f / 32, 0, 4, 2)),
              {{"11", stage_header + sector_entry("S", 0, 100, 0, 10)}});
    CityMap map;
    map.init(0, "TOWN", nullptr, nullptr);
    ASSERT_EQ(map.get_node(1)->origin_x, 1000);
    map.create_scene();
    map.get_node(1)->load(2);
    Sector* s = map.get_node(1)->get_sector(1);
    expect_box(s->bounds, 1000, 1000, -5000, 1100, 1010, 10010);
    expect_box(s->box, 744, 744, -5000, 1356, 1266, 10010); // widened by 2 W on each side
    // The scene finds it by its extent, the map by its bounds.
    int32_t n = 0;
    Sector** found = map.scene->find_sectors_at(BoundBox{{800, 1005, 0}, {800, 1005, 0}}, &n);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(found[0], s);
    CityMapNode* node = nullptr;
    Sector* sector = nullptr;
    EXPECT_EQ(map.find_sector_cached(node, sector, {800, 1005, 0}), 0);
    EXPECT_EQ(map.find_sector_cached(node, sector, {1100, 1005, 0}), 2);
    EXPECT_EQ(sector, s);
}

TEST_F(CityMapTest, ALightLivesInEveryOverlappingSector) {
    // Origin (-64, -32); two sectors overlapping in stage x 50..100, a third far off.
    const std::string stage = stage_header + sector_entry("A", 0, 100, 0, 50) +
                              sector_entry("B", 50, 150, 0, 50) + sector_entry("C", 400, 500, 0, 50) +
                              light_entry("main SCENE", 1, 75, 20, 10) + light_entry("Lamp", 3, 75, 20, 10);
    write_map("TOWN", world(1, 1, node_entry("11", 0, 0, 0, 40, 20)), {{"11", stage}});
    CityMap map;
    map.init(0, "TOWN", nullptr, nullptr);
    map.create_scene();
    CityMapNode* node = map.get_node(1);
    node->load(-1);
    ASSERT_EQ(node->sector_count, 3);
    EXPECT_EQ(map.scene->light_count, 0);
    for (int i : {1, 2}) {
        ASSERT_EQ(node->get_sector(i)->light_count, 1) << i;
        EXPECT_FLOAT_EQ(node->get_sector(i)->get_light(0)->range, 10) << i;
    }
    EXPECT_NE(node->get_sector(1)->get_light(0), node->get_sector(2)->get_light(0)); // copies
    EXPECT_EQ(node->get_sector(3)->light_count, 0);
}

TEST_F(CityMapTest, UnknownObjectIsReportedAndSkipped) {
    const std::string obj = "CreateObject Obj 1 x\r\nC y\r\nB = house;\r\nA = town/;\r\nX 1\r\nY 2\r\nZ 3\r\n"
                            "HD 90\r\nVD 5\r\nRD 2\r\nSA 10\r\nSB 40\r\nSC 20\r\nT x;\r\nU y\r\n"
                            "TreasureLevel 3\r\n{\r\nScale 2.0\r\nInitState on\r\n}\r\n";
    write_map(
        "TOWN", world(1, 1, node_entry("11", 0, 0, 0, 4, 2)),
        {{"11", stage_header + sector_entry("S", 0, 100, 0, 50) + obj + light_entry("Lamp", 3, 5, 5, 3)}});
    CityMap map;
    map.init(0, "TOWN", nullptr, nullptr);
    map.create_scene();
    map.get_node(1)->load(-1);
    EXPECT_EQ(platform_message_box_shown_count(), 1);
    EXPECT_NE(platform_message_box_last_text().find("town/house"), std::string::npos);
    EXPECT_EQ(map.get_node(1)->first_map_item, nullptr);
    // Reading stayed in step: the light after the object is made.
    EXPECT_EQ(map.get_node(1)->get_sector(1)->light_count, 1);
}

// ---------------------------------------------------------------- look-ups

namespace {
CityMapNode* add_node(CityMap& map, float x0, float y0, float x1, float y1) {
    CityMapNode* n = map.get_node(map.add_nodes(1));
    n->box = BoundBox{{x0, y0, 0}, {x1, y1, 10}};
    n->origin_x = int32_t(x0);
    n->origin_y = int32_t(y0);
    return n;
}
} // namespace

TEST(CityMapLookUp, TreeHoldsEveryNodeOnce) {
    CityMap map;
    for (int i = 0; i < 4; ++i)
        add_node(map, 0, 0, 10, 10); // coincident centres
    for (int i = 0; i < 5; ++i)
        add_node(map, 100.0f * i, 50, 100.0f * i + 100, 150);
    int32_t n = 0;
    CityMapNode** found = map.find_nodes_at(BoundBox{{-1, -1, 0}, {1000, 1000, 0}}, &n);
    EXPECT_EQ(n, 9);
    ASSERT_NE(map.node_tree, nullptr);
    int leaves = 0;
    for (int i = 0; i < 2 * 9 - 1; ++i)
        if (map.node_tree[i].map_node) {
            ++leaves;
            EXPECT_EQ(map.node_tree[i].map_node->tree_leaf, &map.node_tree[i]);
        }
    EXPECT_EQ(leaves, 9);
    EXPECT_EQ(map.node_tree[0].parent, nullptr);
    (void)found;
    // Bounds are inclusive; the face between two nodes answers the first found.
    EXPECT_EQ(map.find_sector({500, 150, 10}), map.get_node(9));
    EXPECT_NE(map.find_sector({200, 100, 5}), nullptr);
    EXPECT_EQ(map.find_sector({501, 100, 5}), nullptr);
    map.add_nodes(1);
    EXPECT_EQ(map.node_tree, nullptr);
}

TEST(CityMapLookUp, CachedSectorLookUp) {
    CityMap map;
    map.scene = new Scene;
    map.scene->init();
    map.scene_created = 1;
    CityMapNode* a = add_node(map, 0, 0, 100, 100);
    CityMapNode* b = add_node(map, 100, 0, 200, 100);
    a->get_sector(a->add_sector())->reset(BoundBox{{0, 0, 0}, {100, 100, 10}});
    b->get_sector(b->add_sector())->reset(BoundBox{{150, 0, 0}, {200, 100, 10}});
    Sector* sa = a->get_sector(1);
    Sector* sb = b->get_sector(1);
    sa->bounds = BoundBox{{0, 0, 0}, {50, 50, 10}}; // its extent reaches further: not asked
    sb->bounds = sb->box;

    CityMapNode* node = nullptr;
    Sector* sector = nullptr;
    EXPECT_EQ(map.find_sector_cached(node, sector, {160, 10, 5}), 2);
    EXPECT_EQ(node, b);
    EXPECT_EQ(sector, sb);
    // A cached sector holding the point answers 1 whatever the cached node.
    node = a;
    EXPECT_EQ(map.find_sector_cached(node, sector, {170, 10, 5}), 1);
    EXPECT_EQ(node, a);
    // The cached node holds the point but none of its sectors: the results are searched, then
    // the cached node is kept as the fallback with the sector unchanged.
    node = a;
    sector = sb;
    EXPECT_EQ(map.find_sector_cached(node, sector, {80, 80, 5}), 0);
    EXPECT_EQ(node, a);
    EXPECT_EQ(sector, sb);
    sector = nullptr;
    EXPECT_EQ(map.find_sector_cached(node, sector, {10, 10, 5}), 2);
    EXPECT_EQ(sector, sa);
    node = nullptr;
    sector = nullptr;
    EXPECT_EQ(map.find_sector_cached(node, sector, {500, 500, 5}), 0);
    EXPECT_EQ(node, nullptr);
    EXPECT_EQ(map.find_path_point(0, 500, 500, 5), nullptr);
    EXPECT_EQ(map.find_path_point(0, 10, 10, 5), nullptr); // no path graph yet
}

TEST(CityMapArrayTest, FindsTheHigherIndexAndRefusesEmptySlots) {
    CityMapArray maps;
    maps.init();
    const int32_t one = maps.add(), two = maps.add();
    EXPECT_EQ(maps.get(two)->array_index, uint32_t(two));
    std::strcpy(maps.get(one)->name, "Bay");
    std::strcpy(maps.get(two)->name, "BAY");
    EXPECT_EQ(maps.find("bay"), two);
    EXPECT_EQ(maps.find("none"), 0);
    maps.del(two);
    EXPECT_TRUE(maps.is_deleted(two));
    EXPECT_TRUE(maps.is_deleted(0));
    EXPECT_EQ(maps.find("bay"), one);
    EXPECT_EQ(maps.add(), two); // the emptied slot is used again
    EXPECT_DEATH(maps.del(7), "CityMapArray\\[\\]");
}

TEST(CityMapSample, BaytownLoadsItsNodeSectorsLightsAndPond) {
    const char* data = MV_GAME_DIR;
    const std::string here = std::filesystem::current_path().string();
    std::filesystem::current_path(data);
    {
        CityMap map;
        map.init(0, "BAYTOWN", "Baytown", nullptr);
        expect_box(map.world_box, 0, 0, -5000, 4096, 4096, 5000);
        ASSERT_EQ(map.node_count, 1);
        CityMapNode* node = map.get_node(1);
        expect_box(node->box, 0, 0, -5000, 4096, 4096, 10000);
        map.create_scene();
        node->load(-1);
        EXPECT_EQ(node->sector_count, 2); // the default sector and the pond's
        EXPECT_EQ(map.scene->light_count, 0);
        EXPECT_EQ(node->get_sector(1)->light_count, 1); // the lamp; the sun leaves nothing
        EXPECT_EQ(water_array.size(), 1);
        EXPECT_EQ(map.find_sector({2048, 2048, 0}), node);
        map.free();
        EXPECT_EQ(water_array.get(1), nullptr);
    }
    for (const char* m : {"NORTHBAY", "Menu1", "Menu2", "Menu3"}) {
        CityMap map;
        map.init(0, m, nullptr, nullptr);
        EXPECT_EQ(map.node_count, 1) << m;
        map.create_scene();
        map.get_node(1)->load(-1);
        EXPECT_EQ(map.get_node(1)->sector_count, 1) << m;
    }
    std::filesystem::current_path(here);
    water_array.delete_all();
}

// The archives of a map's folder opened since `watch` began, by name.
static std::map<std::string, int> opens_seen(int watch) {
    std::map<std::string, int> opens;
    alignas(inotify_event) char buf[4096];
    for (ssize_t n; (n = read(watch, buf, sizeof buf)) > 0;)
        for (char* p = buf; p < buf + n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(p);
            if (e->len) ++opens[e->name];
            p += sizeof(inotify_event) + e->len;
        }
    return opens;
}

// Whether the process holds a file of this name open.
static bool holds_open(const std::string& name) {
    for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        const std::string target = std::filesystem::read_symlink(fd.path(), ec).string();
        if (!ec && target.size() >= name.size() && target.compare(target.size() - name.size(), name.size(), name) == 0)
            return true;
    }
    return false;
}

// The map's first step looks into every node's archive, so that a missing one stops the game
// while the map loads. A map of one node, as the game's are, opens each of its archives once
// from its making to its loaded node, reading it whole: no archive stays open. The next map
// of the same city (the next game's) opens none again while the archives are unchanged; a
// changed one is read again.
TEST_F(CityMapTest, EachArchiveOpensOnceWhileTheMapLoads) {
    write_map("TOWN", world(1, 1, node_entry("11", 0, 0, 0, 4, 2) + node_entry("12", 9, 9, 0, 4, 2)),
              {{"11", stage_header}, {"12", stage_header}});
    write_map("ONE", world(1, 1, node_entry("11", 0, 0, 0, 4, 2)), {{"11", stage_header}});
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, (game.dir + "/MAP/TOWN").c_str(), IN_OPEN), 0);
    ASSERT_GE(inotify_add_watch(watch, (game.dir + "/MAP/ONE").c_str(), IN_OPEN), 0);
    {
        CityMap map;
        map.init(0, "TOWN", nullptr, nullptr);
        EXPECT_EQ(opens_seen(watch),
                  (std::map<std::string, int>{{"TOWN_11.res", 1}, {"TOWN_12.res", 1}, {"TOWN_TOWN.res", 1}}));
        EXPECT_EQ(map.node_count, 2);
    }
    CityMap map;
    map.init(0, "ONE", nullptr, nullptr);
    map.create_scene();
    map.get_node(1)->load(2);
    EXPECT_EQ(opens_seen(watch), (std::map<std::string, int>{{"ONE_11.res", 1}, {"ONE_ONE.res", 1}}));
    EXPECT_EQ(map.get_node(1)->grid_width, 32);
    EXPECT_FALSE(holds_open("ONE_11.res"));
    map.close_node_archive();
    const auto next_map = [] {
        auto next = std::make_unique<CityMap>();
        next->init(0, "ONE", nullptr, nullptr);
        next->create_scene();
        next->get_node(1)->load(2);
        return next;
    };
    EXPECT_EQ(next_map()->get_node(1)->grid_width, 32);
    EXPECT_EQ(opens_seen(watch), (std::map<std::string, int>{}));
    // The same size and names, another grid.
    std::string changed = stage_header;
    changed.replace(changed.find("32"), 2, "24");
    write_map("ONE", world(1, 1, node_entry("11", 0, 0, 0, 4, 2)), {{"11", changed}});
    opens_seen(watch); // the writes' own opens
    EXPECT_EQ(next_map()->get_node(1)->grid_width, 24);
    EXPECT_EQ(opens_seen(watch), (std::map<std::string, int>{{"ONE_11.res", 1}, {"ONE_ONE.res", 1}}));
    close(watch);
}

TEST_F(CityMapTest, MissingNodeArchiveStopsTheGame) {
    game.write_archive(
        "MAP/TOWN/TOWN_TOWN.res",
        {{"TOWN.WOR", world(1, 1, node_entry("11", 0, 0, 0, 4, 2) + node_entry("12", 9, 9, 0, 4, 2))}});
    game.write_archive("MAP/TOWN/TOWN_11.res", {{"11.STG", stage_header}});
    CityMap map;
    EXPECT_DEATH(map.init(0, "TOWN", nullptr, nullptr), "Error opening file.*TOWN_12");
}

TEST(CityMapObjects, ReachOfAPlacedObject) {
    struct Case {
        int32_t a, b, c;
        float scale;
        bool enlarge;
        int32_t reach;
    } cases[] = {
        {10, 40, 20, 2.0f, false, 56}, // trunc(trunc(20 x 1.414) x 2.0)
        {10, 40, 20, 2.0f, true, 79},  // and once more along the diagonal
        {41, 0, 0, 1.0f, false, 28},   // halves by integer division first
        {0, 0, 0, 3.0f, true, 0},      {-10, -40, -1, 1.0f, false, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CityMapNode::object_reach(c.a, c.b, c.c, c.scale, c.enlarge), c.reach)
            << c.a << " " << c.b << " " << c.c << " " << c.scale << " " << c.enlarge;
}

TEST(CityMapObjects, OnlyTheFirstSectorHoldingTheObjectIsWidened) {
    CityMap map;
    map.scene = new Scene;
    map.scene->init();
    map.scene_created = 1;
    CityMapNode* node = map.get_node(map.add_nodes(1));
    node->box = BoundBox{{0, 0, 0}, {1000, 1000, 100}};
    for (const BoundBox& b : {BoundBox{{0, 0, 0}, {100, 100, 10}}, BoundBox{{50, 50, 0}, {200, 200, 10}}}) {
        Sector* s = node->get_sector(node->add_sector());
        s->reset(b);
        s->bounds = b;
    }
    Sector *first = node->get_sector(1), *second = node->get_sector(2);

    node->widen_sector_at({60, 60, 5}, 0); // no reach: nothing
    expect_box(first->box, 0, 0, 0, 100, 100, 10);
    map.scene->build_sector_tree();
    node->widen_sector_at({60, 60, 5}, 56);
    expect_box(first->box, 0, 0, 0, 116, 116, 10); // z kept; the smaller minimum kept
    expect_box(second->box, 50, 50, 0, 200, 200, 10);
    EXPECT_EQ(map.scene->sector_tree, nullptr); // rebuilt at the next query
    // The widened sector is found where it did not reach before.
    int32_t n = 0;
    Sector** found = map.scene->find_sectors_at(BoundBox{{110, 20, 5}, {110, 20, 5}}, &n);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(found[0], first);
    node->widen_sector_at({500, 500, 5}, 10); // outside every sector
    expect_box(second->box, 50, 50, 0, 200, 200, 10);
    expect_box(first->bounds, 0, 0, 0, 100, 100, 10); // the cell itself stays
    // In the first's widened extent but past its cell: the sector whose cell holds it widens.
    node->widen_sector_at({110, 110, 5}, 100);
    expect_box(first->box, 0, 0, 0, 116, 116, 10);
    expect_box(second->box, 10, 10, 0, 210, 210, 10);
}

TEST(CityMapLookUp, PathPointsAreFoundRelativeToTheNodeOrigin) {
    CityMap map;
    map.scene = new Scene;
    map.scene->init();
    map.scene_created = 1;
    CityMapNode* node = add_node(map, 1000, 1000, 2000, 2000);
    node->get_sector(node->add_sector())->reset(node->box);
    node->path_graph = new NodePathGraph;
    node->path_graph->init();
    // A point near the first node's corner, and one where the asked position would fall if it
    // were taken as relative to the graph as it stands.
    for (const D3DVECTOR& p : {D3DVECTOR{10, 10, 0}, D3DVECTOR{1012, 1009, 0}}) {
        PathNode* n = node->path_graph->get_node(node->path_graph->create_node());
        n->position = p;
        n->radius = 5;
        n->spawn_type = 1;
    }
    EXPECT_EQ(map.find_path_point(1, 1012, 1009, 0), node->path_graph->get_node(1));
    EXPECT_EQ(map.find_path_point(2, 1012, 1009, 0), nullptr); // no walker point
}
