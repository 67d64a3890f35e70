// The model directory over a scratch game folder: which archive members it indexes under
// which keys, which archive answers for a name, and what it leaves to the loose files.
#include "core/FileTestDir.h"
#include "core/ResLx.h"
#include "mesh/ModelDir.h"
#include "../../tools/mvdata/Archive.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Works inside a scratch folder made the current one, because the directory is given relative
// paths such as model\.
class ModelDirScan : public ::testing::Test {
protected:
    FileTestDir dir;
    std::string old_cwd;
    ModelDir md;

    void SetUp() override {
        old_cwd = std::filesystem::current_path().string();
        std::filesystem::current_path(dir.dir);
    }
    void TearDown() override {
        // The directory is released while the scratch folder is still the current one, before the
        // old folder comes back.
        md.deinit();
        std::filesystem::current_path(old_cwd);
    }
    // Writes an archive in which the content of each member is its own name as spelled here.
    // Reading a member back therefore tells which archive answered.
    void archive(const std::string& path, const std::vector<std::string>& members) {
        std::vector<mvdata::Member> list;
        for (const std::string& m : members)
            list.push_back({m, std::vector<uint8_t>(m.begin(), m.end())});
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        const std::vector<uint8_t> bytes = mvdata::archive_image(list, true, path);
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    // Indexes the model folder with its sub-folders. It may be called again in the same test,
    // because init starts the directory afresh.
    void scan() {
        md.init();
        md.add_folder("model\\", 1, nullptr);
        md.rescan(1);
    }
    // The member bytes that the entry names for extension number k.
    std::string member(const ModelEntry* e, int k) {
        // Extension numbers count from 1 in the order init registers them, while the arrays count
        // from 0: k = 2 means .am1 and reads folder[1] and member[1].
        ResLx* a = md.get_archive(e->folder[k - 1]);
        if (!a) return "";
        const int32_t n = e->member[k - 1];
        const uint8_t* p = a->read(n);
        return p ? std::string(reinterpret_cast<const char*>(p), size_t(a->get_data_size(n))) : "";
    }
};

} // namespace

TEST_F(ModelDirScan, InitRegistersTheSixExtensionsInOrder) {
    md.init();
    // The order is part of the contract, since an extension's place selects its slot in an entry's
    // arrays.
    EXPECT_EQ(md.extensions, (std::vector<std::string>{".smo", ".am1", ".am2", ".am3", ".amt", ".spr"}));
    EXPECT_EQ(md.add_extension(".SMO"), 0) << "already there, whatever the case";
    ASSERT_EQ(md.groups.size(), 1u);
    EXPECT_EQ(md.find_group(""), 0);
    EXPECT_EQ(md.find_group("other"), -1);
    EXPECT_EQ(md.add_folder("model\\", 0, "other"), -1) << "an unknown group";
    EXPECT_EQ(md.add_folder("model\\", 0, nullptr), 0);
    // Case and the trailing backslash do not make a different folder. The second call returns
    // place 0 again and only updates the recursive flag, from 0 to 1.
    EXPECT_EQ(md.add_folder("MODEL", 1, nullptr), 0) << "the same folder keeps its place";
    EXPECT_EQ(md.groups[0].folders[0].path, "model");
    EXPECT_EQ(md.groups[0].folders[0].recursive, 1);
}

TEST_F(ModelDirScan, ArchivesBelowTheFoldersAnswerForTheirMembers) {
    archive("MODEL/ITEM/A.RES", {"chair.smo", "table.smo", "readme.txt"});
    archive("MODEL/ITEM/B.RES", {"CHAIR.SMO", "sub\\chair.am1"});
    archive("MODEL/ITEM/DEEP/C.RES", {"lamp.spr"});
    archive("MODEL/ITEM/TEXTS.RES", {"a.txt", "b.tga"});
    std::ofstream("MODEL/ITEM/sofa.smo") << "loose";
    scan();

    const ModelEntry* chair = md.find("model\\item\\chair.smo");
    ASSERT_NE(chair, nullptr);
    EXPECT_STRCASEEQ(chair->name, "model\\item\\chair");
    EXPECT_EQ(member(chair, 1), "CHAIR.SMO") << "the archive scanned later answers";
    EXPECT_EQ(chair->present[1], 1);
    EXPECT_EQ(member(chair, 2), "sub\\chair.am1") << "two extensions of two archives share one entry";
    EXPECT_EQ(md.find("MODEL\\ITEM\\CHAIR.AM1"), chair) << "keys ignore case";
    EXPECT_EQ(md.find("model/item/chair.smo"), chair);
    EXPECT_EQ(md.find("model\\item\\chair"), chair) << "no extension: the entry";
    // An unknown extension finds nothing, unlike a name with no extension at all, which gives the
    // entry.
    EXPECT_EQ(md.find("model\\item\\chair.xyz"), nullptr);
    EXPECT_EQ(md.find("model\\item\\chair.spr"), nullptr) << "no member of that extension";
    EXPECT_EQ(member(md.find("model\\item\\table.smo"), 1), "table.smo");
    EXPECT_EQ(member(md.find("model\\item\\deep\\lamp.spr"), 6), "lamp.spr") << "sub-folders are scanned";
    EXPECT_EQ(md.find("model\\item\\sofa.smo"), nullptr) << "loose files are not indexed";
    EXPECT_EQ(md.find("model\\item\\readme"), nullptr);
    EXPECT_EQ(md.find("model\\item\\a"), nullptr);

    // The archive without model members was closed again and answers nothing.
    bool texts_seen = false;
    // Archives stand in the folder list beside plain folders. The texts_seen flag keeps the loop
    // from passing without having met the archive.
    for (const ModelFolder& f : md.groups[0].folders)
        if (f.path.find("TEXTS.RES") != std::string::npos) {
            texts_seen = true;
            EXPECT_EQ(f.is_archive, 1);
            EXPECT_EQ(f.archive, nullptr);
        }
    EXPECT_TRUE(texts_seen);
    EXPECT_EQ(md.get_archive(0), nullptr) << "a plain folder has no archive";

    // Init again: the first directory is released and the next scan sees what is there now.
    std::filesystem::remove("MODEL/ITEM/B.RES");
    scan();
    // With B.RES gone, A.RES answers for the chair again, as the lower-case content shows, and the
    // .am1 that only B.RES held has disappeared.
    EXPECT_EQ(member(md.find("model\\item\\chair.smo"), 1), "chair.smo");
    EXPECT_EQ(md.find("model\\item\\chair.am1"), nullptr);
    md.rescan(1);
    // The three entries are chair, table and deep\lamp.
    EXPECT_EQ(md.groups[0].entries.size(), 3u) << "a rescan with reset builds the same entries";
}

// The limit counts the key without its extension. The folder part is 6 + 240 + 1 = 247 characters,
// so nine more give 256, which is indexed, and ten give 257, which is not.
TEST_F(ModelDirScan, MemberKeysOf257CharactersAreNotIndexed) {
    const std::string deep = "MODEL/" + std::string(240, 'd');
    archive(deep + "/K.RES", {std::string(9, 'n') + ".smo", std::string(10, 'm') + ".smo"});
    scan();
    const std::string folder = "model\\" + std::string(240, 'd') + "\\";
    EXPECT_NE(md.find((folder + std::string(9, 'n') + ".smo").c_str()), nullptr);
    EXPECT_EQ(md.find((folder + std::string(10, 'm') + ".smo").c_str()), nullptr);
}
