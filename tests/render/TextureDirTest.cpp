// The texture directory over folders and archives the tests lay out: preference of
// extensions and folders, groups, archives, on-demand folders.
#include "support/TestPaths.h"
#include "core/FileTestDir.h"

#include "core/ResLx.h"
#include "platform/ImageLoad.h"
#include "render/TextureDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>

namespace {
// A long-name archive of the given members (names and their bytes).
std::vector<uint8_t> res_archive(const std::vector<std::pair<std::string, std::string>>& members) {
    // The layout is a 32-bit member count, then one 38-byte entry per member plus a closing one,
    // then the members' bytes back to back.
    std::vector<uint8_t> b;
    auto put32 = [&](uint32_t v) {
        // Written low byte first by shifting, so the result is the same whatever the byte order of
        // the host.
        for (int i = 0; i < 4; i++)
            b.push_back(uint8_t(v >> (8 * i)));
    };
    put32(uint32_t(members.size()));
    // Offsets count from the start of the archive. With four members the table takes 5 * 38 bytes,
    // so the first member's data begins at 4 + 190 = 194.
    uint32_t offset = 4 + uint32_t(members.size() + 1) * 38;
    // Runs one past the last member on purpose: the closing entry has an empty name and the offset
    // at which the data ends.
    for (size_t i = 0; i <= members.size(); i++) {
        char name[34] = {};
        // Copying at most 33 characters into the zeroed buffer keeps a terminating zero; a longer
        // name is cut.
        if (i < members.size()) std::strncpy(name, members[i].first.c_str(), 33);
        b.insert(b.end(), name, name + 34);
        put32(offset);
        if (i < members.size()) offset += uint32_t(members[i].second.size());
    }
    for (const auto& m : members)
        b.insert(b.end(), m.second.begin(), m.second.end());
    return b;
}

// Gives each test a fresh folder tree and a directory with its extensions and one named group set
// up, but no folders. A test writes its files, adds folders, scans, then compares the paths found.
class TextureDirTest : public ::testing::Test {
protected:
    FileTestDir tmp;
    TextureDir dir;

    void SetUp() override {
        dir.init();
        // The order is the preference: within one folder .DDS beats .TGA, and so on down to .JPG.
        for (const char* e : {".DDS", ".TGA", ".BMP", ".JPG"})
            dir.add_extension(e);
        dir.add_group("INTERFACE");
    }
    // The content is no valid image, which does not matter here because these lookups go by file
    // name.
    void file(const std::string& name) { tmp.write_text(name, "x"); }
    std::string p(const std::string& name) { return tmp.path(name); }
    // The path found for a name, "" when none; archive members as "archive#member".
    std::string find(const char* name, uint8_t on_demand = 0) {
        int32_t member = 0;
        ResLx* archive = nullptr;
        const char* path = dir.find(name, &member, &archive, on_demand);
        if (!path) return "";
        std::string s = path;
        // Member numbers start at 1, so 0 stands for a loose file. A member number without its
        // archive gets a suffix that makes the comparison fail.
        if (member) s += "#" + std::to_string(member) + (archive ? "" : "(no archive)");
        return s;
    }
};
} // namespace

TEST_F(TextureDirTest, ExtensionAndFolderPreference) {
    file("A/WALL.TGA");
    file("A/WALL.DDS");
    file("B/FLOOR.TGA");
    file("C/FLOOR.DDS");
    file("C/ROOF.jpg");
    // The trailing backslash must not show up doubled in the paths found below.
    dir.add_folder(p("A\\").c_str(), 0);
    dir.add_folder(p("B").c_str(), 0);
    dir.add_folder(p("C").c_str(), 0);
    dir.scan(true);
    EXPECT_EQ(find("WALL"), p("A") + "\\WALL.DDS");
    EXPECT_EQ(find("FLOOR"), p("B") + "\\FLOOR.TGA"); // the earlier folder beats the better extension
    // Names are found without regard to case, and a given extension is ignored.
    EXPECT_EQ(find("wall.bmp"), p("A") + "\\WALL.DDS");
    // The file was written as ROOF.jpg; a scanned name comes back in upper case.
    EXPECT_EQ(find("Roof"), p("C") + "\\ROOF.JPG");
    EXPECT_EQ(find("DOOR"), "");
}

TEST_F(TextureDirTest, ArchiveMembersWinAndPreferTheirBestExtension) {
    file("A/WALL.TGA");
    tmp.write("B/PACK.RES",
              res_archive({{"SIGN.TGA", "t"}, {"SIGN.DDS", "d"}, {"WALL.BMP", "w"}, {"NOTES.TXT", "n"}}));
    tmp.write("B/TEXT.RES", res_archive({{"README.TXT", "n"}}));
    dir.add_folder(p("A").c_str(), 0);
    dir.add_folder(p("B").c_str(), 1);
    dir.scan(true);
    // WALL.BMP is the third member. It wins over the loose WALL.TGA although folder A was added
    // first and .TGA ranks above .BMP.
    EXPECT_EQ(find("WALL"), p("B") + "\\PACK.RES#3");
    EXPECT_EQ(find("SIGN"), p("B") + "\\PACK.RES#2");
    EXPECT_EQ(find("NOTES"), "");
    // The archive without textures is closed again and indexes nothing.
    TextureDirGroup* g = dir.find_group("");
    // The two added folders come first, at 0 and 1, and each archive found takes an entry of its
    // own after them.
    ASSERT_EQ(g->folder_count, 4);
    // SIGN counts once for its two extensions and WALL once; NOTES.TXT has no listed extension.
    EXPECT_EQ(g->member_count, 2);
    EXPECT_NE(g->folders[2].archive, nullptr);
    EXPECT_TRUE(g->folders[2].is_archive);
    EXPECT_EQ(g->folders[3].archive, nullptr);
    // The member found is readable through the open archive.
    int32_t member = 0;
    ResLx* archive = nullptr;
    ASSERT_NE(dir.find("SIGN", &member, &archive, 0), nullptr);
    // The data has no terminating zero, so the length of 1 is given. A "d" proves that the .DDS
    // member was chosen, not the "t" of the .TGA.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(archive->read(member)), 1), "d");
}

TEST_F(TextureDirTest, GroupsByFolderPart) {
    file("INT/BUTTON.TGA");
    file("TEX/BUTTON.DDS");
    dir.add_folder(p("INT").c_str(), 1, "interface");
    dir.add_folder(p("TEX").c_str(), 1);
    EXPECT_EQ(dir.add_folder(p("TEX").c_str(), 1, "OTHER"), 0); // no such group
    dir.scan(true);
    // The part before the separator picks the group, in either case and with either slash. A bare
    // name looks in the unnamed group.
    EXPECT_EQ(find("INTERFACE\\BUTTON"), p("INT") + "\\BUTTON.TGA");
    EXPECT_EQ(find("Interface/Button"), p("INT") + "\\BUTTON.TGA");
    EXPECT_EQ(find("BUTTON"), p("TEX") + "\\BUTTON.DDS");
    // An unknown group finds nothing; it does not fall back to the unnamed group, which does hold
    // a BUTTON.
    EXPECT_EQ(find("OTHER\\BUTTON"), "");
}

TEST_F(TextureDirTest, RecursiveFoldersAndTheirPositions) {
    file("ROOT/TOP.TGA");
    file("ROOT/SUB/DEEP.TGA");
    file("ROOT/SUB/SHARED.TGA");
    file("NEXT/SHARED.DDS");
    file("FLAT/IN/HIDDEN.TGA");
    // Positions become ROOT 1, NEXT 2, FLAT 3, and then ROOT\SUB, which the scan finds.
    dir.add_folder(p("ROOT").c_str(), 1);
    dir.add_folder(p("NEXT").c_str(), 0);
    dir.add_folder(p("FLAT").c_str(), 0);
    dir.scan(true);
    EXPECT_EQ(find("DEEP"), p("ROOT") + "\\SUB\\DEEP.TGA");
    EXPECT_EQ(find("HIDDEN"), ""); // not recursive
    // Found folders come after every folder added before them.
    EXPECT_EQ(find("SHARED"), p("NEXT") + "\\SHARED.DDS");
    // Adding a listed folder again keeps its place and ORs its recursive flag.
    EXPECT_EQ(dir.add_folder(p("FLAT\\").c_str(), 1), 3);
    dir.scan(false);
    EXPECT_EQ(find("HIDDEN"), p("FLAT") + "\\IN\\HIDDEN.TGA");
}

TEST_F(TextureDirTest, OnDemandFolders) {
    file("SAVE/GAME1.BMP");
    file("SAVE/GAME1.TGA");
    file("SAVE/OLD/GAME0.BMP");
    dir.scan(true);
    // Added after the scan, with the last argument marking it on-demand; no further scan is needed
    // before the lookups that ask for it.
    dir.add_folder(p("SAVE\\").c_str(), 1, nullptr, 1);
    EXPECT_EQ(find("GAME1"), "");
    // The path keeps the caller's spelling of the name, unlike a scanned one, and the extension
    // order still puts .TGA before .BMP.
    EXPECT_EQ(find("game1", 1), p("SAVE") + "\\game1.TGA");
    EXPECT_EQ(find("GAME0", 1), p("SAVE") + "\\OLD\\GAME0.BMP");
    EXPECT_EQ(find("GAME2", 1), "");
    // A scan never indexes it.
    dir.scan(true);
    EXPECT_EQ(find("GAME1"), "");
}

TEST_F(TextureDirTest, ExtensionsAndLongNames) {
    // An extension already listed in another case is refused with 0, as is one that is too long; a
    // new one returns its position, here the fifth.
    EXPECT_EQ(dir.add_extension(".tga"), 0);
    EXPECT_EQ(dir.add_extension(".PCX"), 5);
    EXPECT_EQ(dir.add_extension(".TOOLONG"), 0);
    // 64 characters before the extension is the longest name indexed, so of these two files one is
    // counted.
    file("A/" + std::string(64, 'N') + ".TGA");
    file("A/" + std::string(65, 'L') + ".TGA");
    dir.add_folder(p("A").c_str(), 0);
    dir.scan(true);
    EXPECT_NE(find(std::string(64, 'n').c_str()), "");
    EXPECT_EQ(dir.find_group("")->loose_count, 1);
    dir.deinit();
    EXPECT_EQ(dir.loaded, 0);
    EXPECT_EQ(find("NNNN"), "");
}

TEST_F(TextureDirTest, SampleTexturesResolveAndDecode) {
    const std::string game = MV_GAME_DIR;
    dir.add_folder((game + "/INT8X6/INTERFACE").c_str(), 1, "INTERFACE");
    dir.add_folder((game + "/TEXTURE").c_str(), 1);
    dir.scan(true);
    for (const char* name :
         {"GRASS", "LEAVES", "ROAD", "SKY1", "ENV-REFLECTION", "CLOTH", "INTERFACE\\PANEL"}) {
        int32_t member = 0;
        ResLx* archive = nullptr;
        const char* path = dir.find(name, &member, &archive, 0);
        // Stops the test here, since the null path would be used below.
        ASSERT_NE(path, nullptr) << name;
        std::vector<uint8_t> bytes;
        if (archive) {
            const uint8_t* p = archive->read(member);
            bytes.assign(p, p + archive->get_data_size(member));
        } else {
            std::string file = path;
            // Found paths use backslashes, which a stream on a system with forward slashes would
            // not take as separators.
            std::replace(file.begin(), file.end(), '\\', '/');
            std::ifstream in(file, std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        // These two are decoded with the cube flag set, the others as plain images.
        const bool cube = !std::strcmp(name, "SKY1") || !std::strcmp(name, "ENV-REFLECTION");
        ImageData img;
        std::string error;
        EXPECT_TRUE(image_decode(bytes.data(), bytes.size(), 0, cube, &img, &error)) << name << ": " << error;
    }
    int32_t member = 0;
    ResLx* archive = nullptr;
    dir.find("CLOTH", &member, &archive, 0);
    EXPECT_NE(archive, nullptr); // the one kept in an archive
}
