// The texture cache: sharing by name, parking and purging, background reads and their
// per-frame budget, renaming, the quality and interface folders, damaged files.
#include "support/TestPaths.h"
#include "render/TextureTestDevice.h"

#include "core/DamagedFixture.h"

#include "render/Texture.h"
#include "shell/DisplayMode.h"
#include "shell/GameOption.h"

#include <filesystem>
#include <unistd.h>

namespace {
const std::vector<uint8_t> OPAQUE_TGA = texfile::tga(4, 4, 24, {0xFF336699});

class TextureManagerTest : public TextureTestDevice {
protected:
    TextureManager& tm = texture_manager;

    // Names whose files are all read: the loader runs them at once, so every read is done.
    std::vector<Texture*> background(std::initializer_list<const char*> names) {
        std::vector<Texture*> out;
        for (const char* n : names) {
            write(std::string(n) + ".TGA", OPAQUE_TGA);
        }
        index();
        for (const char* n : names)
            out.push_back(tm.get(n, 1, true));
        return out;
    }
    int ready(const std::vector<Texture*>& ts) {
        int n = 0;
        for (Texture* t : ts)
            n += t->is_ready();
        return n;
    }
};
} // namespace

TEST_F(TextureManagerTest, SharedByNameWhateverTheCase) {
    write("WALL.TGA", OPAQUE_TGA);
    index();
    EXPECT_EQ(tm.get(nullptr), nullptr);
    Texture* a = tm.get("WALL");
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->is_ready());
    EXPECT_EQ(a->refcount, 1);
    EXPECT_EQ(tm.get("Wall"), a);
    EXPECT_EQ(a->refcount, 2);
    // A cached name gives its texture whatever kind is asked for.
    EXPECT_EQ(tm.get("wall", Texture::KIND_CUBE), a);
    EXPECT_EQ(a->kind, Texture::KIND_2D);
    EXPECT_EQ(tm.named.count, 1);
    // Unknown names and kinds give nothing and leave nothing behind.
    EXPECT_EQ(tm.get("DOOR"), nullptr);
    write("DOOR.TGA", OPAQUE_TGA);
    EXPECT_EQ(tm.get("FLOOR", 4), nullptr);
    EXPECT_EQ(tm.named.count, 1);
    index(); // the door is found once the directory knows it
    Texture* door = tm.get("DOOR");
    EXPECT_NE(door, nullptr);
    for (Texture* t : {a, a, a, door})
        tm.release(t);
}

// Pictures are asked for every frame: a name without a file is remembered, so the next ask
// searches nothing (a file put into the on-demand folder since stays unseen), until the
// directory's folders change. A miss of the index alone does not hide the on-demand folders.
TEST_F(TextureManagerTest, MissingNamesAreRememberedUntilTheFoldersChange) {
    const std::string on_demand = tmp.path("D");
    std::filesystem::create_directories(on_demand);
    texture_dir.add_folder(on_demand.c_str(), 0, nullptr, 1);
    index();
    EXPECT_EQ(tm.get("GHOST", 1, false, true), nullptr);
    EXPECT_EQ(tm.get("CHAIR"), nullptr); // the index alone
    tmp.write("D/GHOST.TGA", OPAQUE_TGA);
    tmp.write("D/CHAIR.TGA", OPAQUE_TGA);
    EXPECT_EQ(tm.get("ghost", 1, false, true), nullptr) << "remembered whatever the case: no search";
    EXPECT_EQ(tm.get("GHOST"), nullptr);
    Texture* chair = tm.get("CHAIR", 1, false, true);
    EXPECT_NE(chair, nullptr) << "a deeper search than the one that failed still runs";

    write("SUB/WALL.TGA", OPAQUE_TGA);
    index(); // a new folder is indexed: the misses are forgotten
    Texture* ghost = tm.get("GHOST", 1, false, true);
    EXPECT_NE(ghost, nullptr);
    tm.deinit();
    EXPECT_TRUE(tm.missing.empty());
}

TEST_F(TextureManagerTest, ParkedTexturesComeBackOrGoOnTheThirdPurge) {
    write("SIGN.TGA", OPAQUE_TGA);
    index();
    Texture* t = tm.get("SIGN");
    tm.release(t);
    EXPECT_EQ(tm.find("SIGN"), t); // parked, alive with the list's reference
    EXPECT_EQ(t->refcount, 1);
    EXPECT_EQ(tm.delayed.count, 1);
    // Asked for again it comes back without its file.
    std::filesystem::remove(tmp.path("T/SIGN.TGA"));
    EXPECT_EQ(tm.purge_delayed(2), 1);
    EXPECT_EQ(tm.get("SIGN"), t);
    EXPECT_EQ(t->age, 1);
    tm.release(t); // parked again (already listed: not twice)
    EXPECT_EQ(tm.delayed.count, 1);
    // Left alone: kept by two purges, gone with the third.
    t->age = 1;
    EXPECT_EQ(tm.purge_delayed(2), 1);
    EXPECT_EQ(tm.purge_delayed(2), 1);
    EXPECT_EQ(tm.purge_delayed(2), 0);
    EXPECT_EQ(tm.find("SIGN"), nullptr);
    EXPECT_EQ(tm.named.count, 0);
}

TEST_F(TextureManagerTest, PurgeWithoutLimitDropsOnlyUnheldTextures) {
    write("A.TGA", OPAQUE_TGA);
    write("B.TGA", OPAQUE_TGA);
    index();
    Texture* a = tm.get("A");
    Texture* b = tm.get("B");
    tm.add_ref(b);
    tm.release(a);
    tm.release(b); // b is still held: not parked
    EXPECT_EQ(tm.delayed.count, 1);
    EXPECT_EQ(tm.purge_delayed(0), 0);
    EXPECT_EQ(tm.find("A"), nullptr);
    EXPECT_EQ(tm.find("B"), b);
    // A parked texture whose user takes it back survives the purge with the user's reference.
    tm.release(b);
    tm.add_ref(b);
    EXPECT_EQ(tm.purge_delayed(0), 0);
    EXPECT_EQ(b->refcount, 1);
    // With delayed release off the last release destroys at once.
    tm.delayed_release = 0;
    tm.release(b);
    EXPECT_EQ(tm.named.count, 0);
}

TEST_F(TextureManagerTest, BackgroundReadsBecomeReadyThroughThePump) {
    std::vector<Texture*> ts = background({"A", "B", "C", "D", "E"});
    for (Texture* t : ts) {
        ASSERT_NE(t, nullptr);
        EXPECT_FALSE(t->is_ready());
        EXPECT_EQ(t->refcount, 2); // the user's and the read's
    }
    EXPECT_EQ(tm.loading.count, 5);
    tm.pump_loads(false);
    EXPECT_EQ(ready(ts), 2);
    tm.pump_loads(false);
    EXPECT_EQ(ready(ts), 4);
    tm.pump_loads(false);
    EXPECT_EQ(ready(ts), 5);
    EXPECT_EQ(tm.loading.count, 0);
    for (Texture* t : ts) {
        EXPECT_EQ(t->refcount, 1);
        EXPECT_EQ(t->pending_read, nullptr);
        tm.release(t);
    }
}

TEST_F(TextureManagerTest, UrgentReadsHaveTheirOwnShare) {
    std::vector<Texture*> ts = background({"A", "B", "C", "D"});
    EXPECT_EQ(ts[2]->raise_priority(50), 50);
    tm.pump_loads(false);
    EXPECT_TRUE(ts[2]->is_ready());
    EXPECT_EQ(ready(ts), 2);
    // A flush completes the rest.
    tm.flush_loads();
    EXPECT_EQ(ready(ts), 4);
    EXPECT_EQ(ts[0]->raise_priority(50), 0); // nothing pending any more
    for (Texture* t : ts)
        tm.release(t);
}

TEST_F(TextureManagerTest, ACompletionMayDestroyItsTexture) {
    // Held only by its read, with delayed release off: the completion's release destroys it
    // and the pump goes on with the next read.
    std::vector<Texture*> ts = background({"GONE", "KEPT"});
    tm.release(ts[0]);
    tm.delayed_release = 0;
    tm.pump_loads(false);
    tm.delayed_release = 1;
    EXPECT_EQ(tm.find("GONE"), nullptr);
    EXPECT_TRUE(ts[1]->is_ready());
    EXPECT_EQ(tm.loading.count, 0);
    tm.release(ts[1]);
}

TEST_F(TextureManagerTest, DamagedBackgroundReadStaysNotReadyAndQuiet) {
    write("BAD.TGA", std::vector<uint8_t>(30, 0xEE));
    index();
    Texture* t = tm.get("BAD", 1, true);
    ASSERT_NE(t, nullptr);
    tm.flush_loads();
    EXPECT_FALSE(t->is_ready());
    EXPECT_EQ(t->base_texture, nullptr);
    EXPECT_EQ(t->refcount, 1);
    tm.release(t);
}

TEST_F(TextureManagerTest, DamagedFileReadAtOnceIsFatal) {
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    write("BAD.TGA", std::vector<uint8_t>(30, 0xEE));
    index();
    EXPECT_EXIT(tm.get("BAD"), ::testing::ExitedWithCode(254), "Cannot read texture BAD .*BAD.TGA");
    // A JPEG whose scan data is damaged names its file and the reason.
    write("SCAN.JPG", damaged_fixture("imageload/jpeg-scan-1.jpg"));
    index();
    EXPECT_EXIT(tm.get("SCAN"), ::testing::ExitedWithCode(254),
                "Cannot read texture SCAN .*SCAN.JPG.: image file is (damaged|truncated)");
}

TEST_F(TextureManagerTest, SameNamesAreRemovedEachAsItself) {
    Texture* a = tm.new_texture_2d();
    Texture* b = tm.new_texture_2d();
    EXPECT_EQ(tm.unnamed.count, 2);
    a->set_name("TWIN");
    b->set_name("twin");
    EXPECT_EQ(tm.named.count, 2);
    EXPECT_EQ(tm.unnamed.count, 0);
    tm.delayed_release = 0;
    tm.release(b);
    EXPECT_EQ(tm.named.count, 1);
    EXPECT_EQ(tm.find("TWIN"), a);
    a->set_name(""); // back to the unnamed list
    EXPECT_EQ(tm.named.count, 0);
    EXPECT_EQ(tm.unnamed.count, 1);
    tm.release(a);
    EXPECT_EQ(tm.unnamed.count, 0);
}

TEST_F(TextureManagerTest, DeinitReleasesOnlyTheManagersReferences) {
    write("KEPT.TGA", OPAQUE_TGA);
    index();
    Texture* t = tm.get("KEPT");
    tm.add_ref(t);
    tm.deinit();
    EXPECT_EQ(t->refcount, 1);
    EXPECT_EQ(tm.named.count, 0);
    tm.release(t);
}

TEST_F(TextureManagerTest, ArchiveMembersAndCubeMaps) {
    // A DDS with three levels inside an archive, and a cube map.
    std::vector<uint8_t> payload(texfile::payload_size(GFX_FMT_A8R8G8B8, 4, 4, 3, 1), 0x80);
    std::vector<uint8_t> dds = texfile::dds(GFX_FMT_A8R8G8B8, 4, 4, 3, false, payload);
    std::vector<uint8_t> res;
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; i++)
            res.push_back(uint8_t(v >> (8 * i)));
    };
    put32(1);
    char name[34] = "PACKED.DDS";
    res.insert(res.end(), name, name + 34);
    put32(4 + 2 * 38);
    char end[34] = {};
    res.insert(res.end(), end, end + 34);
    put32(uint32_t(4 + 2 * 38 + dds.size()));
    res.insert(res.end(), dds.begin(), dds.end());
    write("PACK.RES", res);
    write("SKY1.DDS", texfile::dds(GFX_FMT_A8R8G8B8, 2, 2, 1, true, std::vector<uint8_t>(6 * 16, 0x40)));
    index();

    Texture* p = tm.get("PACKED");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->mip_levels, 3u);
    EXPECT_EQ(p->width, 4);
    Texture* sky = tm.get("SKY1", Texture::KIND_CUBE);
    ASSERT_NE(sky, nullptr);
    EXPECT_EQ(sky->kind, Texture::KIND_CUBE);
    EXPECT_TRUE(sky->is_ready());
    EXPECT_EQ(sky->get_memory_size(), 6 * 16);
    EXPECT_EQ(p->get_memory_size(), (16 + 4 + 1) * 4);
    tm.release(p);
    tm.release(sky);
}

TEST_F(TextureManagerTest, FileAlphaByExtensionAndPixelFormat) {
    write("A.TGA", OPAQUE_TGA);
    write("B.DDS", texfile::dds(GFX_FMT_DXT5, 4, 4, 1, false, std::vector<uint8_t>(16)));
    write("C.DDS", texfile::dds(GFX_FMT_DXT1, 4, 4, 1, false, std::vector<uint8_t>(8)));
    write("D.DDS", texfile::dds(GFX_FMT_A4R4G4B4, 1, 1, 1, false, std::vector<uint8_t>(2)));
    write("E.DDS", texfile::dds(GFX_FMT_R5G6B5, 1, 1, 1, false, std::vector<uint8_t>(2)));
    write("F.BMP", texfile::bmp(1, 1, {0}));
    const std::pair<const char*, bool> cases[] = {{"A.TGA", true},       {"B.DDS", true},  {"C.DDS", false},
                                                  {"D.DDS", true},       {"E.DDS", false}, {"F.BMP", false},
                                                  {"MISSING.DDS", false}};
    for (const auto& [file, alpha] : cases)
        EXPECT_EQ(tm.file_has_alpha(tmp.path("T/" + std::string(file)).c_str()), alpha) << file;
    char found[261];
    write("SUB/DEEP/G.BMP", texfile::bmp(1, 1, {0}));
    ASSERT_TRUE(tm.find_file("G", tmp.path("T").c_str(), found));
    EXPECT_EQ(std::string(found), tmp.path("T") + "\\SUB\\DEEP\\G.BMP");
    EXPECT_FALSE(tm.find_file("H", tmp.path("T").c_str(), found));
}

TEST_F(TextureManagerTest, InitOrdersQualityAndInterfaceFolders) {
    for (const char* f : {"TEXTURE/ITEM/CHAIR.TGA", "TEXTUREH/ITEM/CHAIR.TGA", "TEXTUREH/ROOF.TGA",
                          "TEXTURE/ROOF.TGA", "TEXTUREL/ROOF.TGA", "INT8X6/BAR.TGA", "INT6X4/BAR.TGA",
                          "INT8X6/INTERFACE/PANEL.TGA", "INT6X4/INTERFACE/PANEL.TGA"})
        tmp.write(f, OPAQUE_TGA);
    char old_dir[4096];
    ASSERT_NE(getcwd(old_dir, sizeof(old_dir)), nullptr);
    ASSERT_EQ(chdir(tmp.dir.c_str()), 0);
    const int32_t saved_mode = cur_display_mode.mode_id;
    const uint8_t saved_detail = game_option.texture_detail;

    auto resolve = [](const char* name) {
        int32_t member = 0;
        ResLx* archive = nullptr;
        const char* p = texture_dir.find(name, &member, &archive, 0);
        return std::string(p ? p : "");
    };
    game_option.texture_detail = 2;
    cur_display_mode.mode_id = 2;
    texture_dir.init(); // as the engine start-up does, before the manager
    tm.init();
    EXPECT_EQ(resolve("CHAIR"), "TEXTUREH\\ITEM\\CHAIR.TGA");
    EXPECT_EQ(resolve("ROOF"), "TEXTUREH\\ROOF.TGA");
    EXPECT_EQ(resolve("BAR"), "INT6X4\\BAR.TGA");
    EXPECT_EQ(resolve("INTERFACE\\PANEL"), "INT6X4\\INTERFACE\\PANEL.TGA");
    game_option.texture_detail = 0;
    cur_display_mode.mode_id = 1;
    texture_dir.init();
    tm.init();
    EXPECT_EQ(resolve("CHAIR"), "TEXTURE\\ITEM\\CHAIR.TGA");
    EXPECT_EQ(resolve("ROOF"), "TEXTUREL\\ROOF.TGA");
    EXPECT_EQ(resolve("BAR"), "INT8X6\\BAR.TGA");
    EXPECT_EQ(resolve("INTERFACE\\PANEL"), "INT8X6\\INTERFACE\\PANEL.TGA");

    cur_display_mode.mode_id = saved_mode;
    game_option.texture_detail = saved_detail;
    ASSERT_EQ(chdir(old_dir), 0);
}

TEST_F(TextureManagerTest, SampleTexturesLoadFromTheGameFolder) {
    char old_dir[4096];
    ASSERT_NE(getcwd(old_dir, sizeof(old_dir)), nullptr);
    ASSERT_EQ(chdir(MV_GAME_DIR), 0);
    texture_dir.init();
    tm.init();
    struct Case {
        const char* name;
        int32_t kind;
        int32_t alpha_kind;
    } cases[] = {{"GRASS", 1, 0},          {"LEAVES", 1, 1}, {"ROAD", 1, -2},           {"SKY1", 2, 0},
                 {"ENV-REFLECTION", 2, 0}, {"CLOTH", 1, 0},  {"INTERFACE\\PANEL", 1, 1}};
    for (const Case& c : cases) {
        Texture* t = tm.get(c.name, c.kind);
        ASSERT_NE(t, nullptr) << c.name;
        EXPECT_TRUE(t->is_ready()) << c.name;
        EXPECT_EQ(t->kind, c.kind) << c.name;
        EXPECT_EQ(t->get_alpha_kind(), c.alpha_kind) << c.name;
        tm.release(t);
    }
    Texture* road = tm.get("ROAD");
    EXPECT_EQ(road->mip_levels, 7u); // 64 x 64 down to 1 x 1, as the file holds them
    EXPECT_EQ(road->get_alpha_bits(), 1);
    tm.release(road);
    ASSERT_EQ(chdir(old_dir), 0);
}

TEST(TextureDecode, FileBytesBecomeAnImageWithoutADevice) {
    ImageData img;
    ASSERT_TRUE(
        TextureManager::decode_image(Texture::KIND_2D, OPAQUE_TGA.data(), OPAQUE_TGA.size(), 0, &img));
    EXPECT_EQ(img.width, 4u);
    EXPECT_EQ(img.levels, 3u); // a full chain
    ASSERT_TRUE(
        TextureManager::decode_image(Texture::KIND_CUBE, OPAQUE_TGA.data(), OPAQUE_TGA.size(), 1, &img));
    EXPECT_EQ(img.faces, 6u);
    EXPECT_EQ(img.levels, 1u);

    // A DDS file keeps its own level count.
    const std::vector<uint8_t> dds =
        texfile::dds(GFX_FMT_A8R8G8B8, 4, 4, 2, false, std::vector<uint8_t>(4 * 4 * 4 + 2 * 2 * 4, 7));
    ASSERT_TRUE(TextureManager::decode_image(Texture::KIND_2D, dds.data(), dds.size(), 0, &img));
    EXPECT_EQ(img.levels, 2u);

    const uint8_t junk[] = {1, 2, 3};
    EXPECT_FALSE(TextureManager::decode_image(Texture::KIND_2D, junk, sizeof junk, 0, &img));
    EXPECT_FALSE(TextureManager::decode_image(Texture::KIND_2D, nullptr, 0, 0, &img));
}
