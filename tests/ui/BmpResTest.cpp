// Bitmap sets: the table of the interface data set, the binary cache beside it and the
// rules that use, rebuild or bypass the cache.
#include "support/TestPaths.h"
#include "../../tools/mvdata/Build.h"
#include "core/FileTestDir.h"
#include "core/GameSet.h"
#include "core/Mem.h"
#include "ui/BmpRes.h"
#include "ui/Button.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
// Ends in a newline so that rows can be appended directly; used alone it makes a table without
// rows.
const char* const FIELDS = "NAME:C:8,TEXTURE:C:32,X1:N:4,Y1:N:4,X2:N:4,Y2:N:4,ROT:N:1,WIDTH:N:4,HEIGHT:N:4\n";

// Gives each test a scratch directory as working directory, holding a freshly built
// RESOURCE/INTERFAC.SET with the tables PANEL and EMPTY. The set, the caches and the marker files
// are all reached by relative paths, so the change of directory has to come before anything is
// written or loaded.
class BmpSets : public ::testing::Test {
protected:
    FileTestDir dir;
    std::string old_cwd;

    void SetUp() override {
        old_cwd = fs::current_path().string();
        fs::current_path(dir.dir);
        fs::create_directories("RESOURCE");
        write_set(
            {{"PANEL", std::string(FIELDS) + "OK_U,IFACE,0,0,63,31,0,64,32\n"
                                             "ok_u,OTHER,1,1,2,2,0,5,5\n" // the first of a name wins
                                             "LONGNAME,TEXTURE_NAME_OF_32_CHARACTERS_X,-1,-1,-1,-1,1,10,12\n"
                                             "BLANK,IFACE,,,,,,,\n"},
             {"EMPTY", FIELDS}});
    }
    void TearDown() override {
        // The global game set is shut and the old directory restored here, while dir still exists:
        // members are destroyed only after TearDown.
        game_set.deinit();
        fs::current_path(old_cwd);
    }

    void write_set(const std::vector<std::pair<std::string, std::string>>& tables) {
        std::vector<mvdata::Member> members = {
            {"HEADER",
             mvdata::table_file("CODE:C:8,NAME:C:60\nINTERFAC,Interface\n", "HEADER.csv", "scratch")}};
        for (const auto& [name, csv] : tables)
            members.push_back({name, mvdata::table_file(csv, name + ".csv", "scratch")});
        // HEADER is put in first but belongs between the others by name: EMPTY, HEADER, PANEL.
        std::sort(members.begin(), members.end(), [](auto& a, auto& b) { return a.name < b.name; });
        const std::vector<uint8_t> bytes = mvdata::archive_image(members, false, "INTERFAC.SET");
        std::ofstream("RESOURCE/INTERFAC.SET", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        // The game set is global, so it is shut once the file has been replaced; a later load then
        // starts from the new file.
        game_set.deinit();
    }
    // A missing file gives an empty vector, which the size checks of the callers then report.
    static std::vector<uint8_t> read(const char* path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static void write(const char* path, const std::vector<uint8_t>& b) {
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
    }
    // Negative seconds lie in the past. Tests put the set and its cache in order of age this way
    // instead of waiting between writes.
    static void set_time(const char* path, int seconds_from_now) {
        fs::last_write_time(path, fs::file_time_type::clock::now() + std::chrono::seconds(seconds_from_now));
    }
};
} // namespace

TEST_F(BmpSets, TheTableGivesTheEntriesAndGenbinWritesTheCache) {
    BmpRes set;
    set.load("PANEL");
    ASSERT_EQ(set.loaded, 1);
    // All four rows count, the second ok_u included; it stays an entry although a search by name
    // stops at the first.
    ASSERT_EQ(set.count, 4);
    const BmpEntry* e = set.find("Ok_U");
    ASSERT_NE(e, nullptr);
    EXPECT_STREQ(e->texture, "IFACE");
    EXPECT_EQ(e->src_x2, 63);
    EXPECT_EQ(e->width, 64);
    const BmpEntry* l = set.find("longname");
    ASSERT_NE(l, nullptr);
    EXPECT_STREQ(l->name, "LONGNAME");
    EXPECT_STREQ(l->texture, "TEXTURE_NAME_OF_32_CHARACTERS_X");
    EXPECT_EQ(l->src_x1, -1);
    EXPECT_EQ(l->rotation, 1);
    EXPECT_EQ(set.find("BLANK")->src_x1, 0); // a blank number is 0, not -1
    EXPECT_EQ(set.find("NONE"), nullptr);
    EXPECT_FALSE(fs::exists("RESOURCE/BMP_PANEL.BIN")); // no marker, no cache

    // The marker is an empty file; its presence alone makes the next load write the cache.
    write("GENBIN.SYS", {});
    BmpRes again;
    again.load("PANEL");
    const std::vector<uint8_t> cache = read("RESOURCE/BMP_PANEL.BIN");
    // A 9-byte head, then 56 bytes for each entry: 9 + 4 * 56 = 233. In the head, byte 0 is 1, the
    // count starts at byte 1 and bytes 5 to 8 are 0.
    ASSERT_EQ(cache.size(), 9u + 4 * 56);
    EXPECT_EQ(cache[0], 1);
    EXPECT_EQ(cache[1], 4);
    EXPECT_EQ(std::vector<uint8_t>(cache.begin() + 5, cache.begin() + 9), std::vector<uint8_t>(4, 0));
    // The entries are stored exactly as they lie in memory, so a change to the layout of BmpEntry
    // also changes the cache format.
    EXPECT_EQ(std::memcmp(cache.data() + 9, again.entries, 4 * 56), 0);

    BmpRes empty;
    empty.load("EMPTY");
    // A table without rows still loads successfully: loaded is 1 while entries is null, so a null
    // pointer alone does not mean a failed load. Its cache is just the 9-byte head.
    EXPECT_EQ(empty.loaded, 1);
    EXPECT_EQ(empty.count, 0);
    EXPECT_EQ(empty.entries, nullptr);
    EXPECT_EQ(empty.find("OK_U"), nullptr);
    EXPECT_EQ(read("RESOURCE/BMP_EMPTY.BIN").size(), 9u);
}

TEST_F(BmpSets, TheCacheIsUsedOnlyWhileCurrentAndWhole) {
    write("GENBIN.SYS", {});
    BmpRes set;
    set.load("PANEL");
    // With the marker gone, later loads leave the cache file alone, so the edits made below
    // survive them.
    fs::remove("GENBIN.SYS");
    // Mark the cache so that a load from it shows.
    std::vector<uint8_t> cache = read("RESOURCE/BMP_PANEL.BIN");
    // Offset 9 is the first byte after the head, the first letter of the first entry's name: OK_U
    // becomes XK_U. Finding XK_U then proves a load from the cache, finding OK_U a load from the
    // table.
    cache[9] = 'X';
    write("RESOURCE/BMP_PANEL.BIN", cache);
    set_time("RESOURCE/INTERFAC.SET", -10);
    set_time("RESOURCE/BMP_PANEL.BIN", -10); // the same time counts as current
    // The two calls above each read the clock and so can differ slightly; copying the time makes
    // them exactly equal.
    fs::last_write_time("RESOURCE/BMP_PANEL.BIN", fs::last_write_time("RESOURCE/INTERFAC.SET"));
    EXPECT_TRUE(set.is_bin_current("PANEL"));
    set.load("PANEL");
    EXPECT_NE(set.find("XK_U"), nullptr);

    // A stale cache: the table is read and the cache left as it was.
    set_time("RESOURCE/INTERFAC.SET", -5);
    // The set is now 5 seconds old and the cache 10, so the cache counts as stale.
    EXPECT_FALSE(set.is_bin_current("PANEL"));
    set.load("PANEL");
    EXPECT_NE(set.find("OK_U"), nullptr);
    EXPECT_EQ(read("RESOURCE/BMP_PANEL.BIN"), cache);

    // REGENBIN.SYS bypasses a current cache.
    set_time("RESOURCE/BMP_PANEL.BIN", 0);
    EXPECT_TRUE(set.is_bin_current("PANEL"));
    write("REGENBIN.SYS", {});
    EXPECT_FALSE(set.is_bin_current("PANEL"));
    fs::remove("REGENBIN.SYS");

    // A cache cut short does not match its count: the table is read.
    cache.erase(cache.end() - 20, cache.end());
    write("RESOURCE/BMP_PANEL.BIN", cache);
    set_time("RESOURCE/BMP_PANEL.BIN", 0);
    // Being current is a matter of file times and the marker, not of content; the size is checked
    // by load itself.
    ASSERT_TRUE(set.is_bin_current("PANEL"));
    set.load("PANEL");
    EXPECT_EQ(set.count, 4);
    EXPECT_NE(set.find("OK_U"), nullptr);
}

TEST_F(BmpSets, ADamagedCacheWhoseNamesFillTheirFieldsGivesNamesThatEndThere) {
    const std::vector<uint8_t> cache = read((std::string(MV_TEST_FIXTURES) + "/damaged/bmpres/unterminated-names.bin").c_str());
    // Two entries, 9 + 2 * 56 = 121 bytes, so the size agrees with the count and load accepts the
    // file.
    ASSERT_EQ(cache.size(), size_t(BmpRes::HEADER_SIZE) + 2 * sizeof(BmpEntry));
    write("RESOURCE/BMP_PANEL.BIN", cache);
    // Newer than the set written in SetUp, so the cache is used; the count of 2 instead of the
    // table's 4 confirms it.
    set_time("RESOURCE/BMP_PANEL.BIN", 10);
    BmpRes set;
    set.load("PANEL");
    ASSERT_EQ(set.count, 2);
    for (int32_t n = 1; n <= 2; n++) {
        // Building a string reads up to the first zero, so lengths of exactly 8 and 32 show that
        // the loaded names are terminated there.
        EXPECT_EQ(std::string(set.get(n)->name), std::string(8, 'A'));
        EXPECT_EQ(std::string(set.get(n)->texture), std::string(32, 'B'));
    }
    // Both entries carry the same name, and the first one wins here too.
    EXPECT_EQ(set.find("AAAAAAAA"), set.get(1));
}

TEST_F(BmpSets, AFreedSetKeepsItsCountFindsNothingAndButtonsFailOnIt) {
    BmpRes set;
    set.load("PANEL");
    Button b;
    ASSERT_EQ(b.init(10, 20, &set, "OK_U", nullptr, nullptr, nullptr, 0, 0, 0, 1, 1, 0, 0, 0), 1);
    // The far corner is inclusive: a 64 x 32 picture at (10, 20) ends at (73, 51).
    EXPECT_EQ(b.x2, 10 + 63);
    EXPECT_EQ(b.y2, 20 + 31);
    EXPECT_STREQ(b.sound_name, "I_BUTTON");
    set.free();
    // After free the count still says 4, so it must not be taken as proof that entries can be
    // read.
    EXPECT_EQ(set.count, 4);
    EXPECT_EQ(set.find("OK_U"), nullptr);
    Button c;
    EXPECT_EQ(c.init(10, 20, &set, "OK_U", nullptr, nullptr, nullptr, 0, 0, 0, 1, 1, 0, 0, 0), 0);
    EXPECT_EQ(c.created, 0);
    // A null set is refused in the same way as a freed one, with a result of 0.
    EXPECT_EQ(c.init(10, 20, nullptr, "OK_U", nullptr, nullptr, nullptr, 0, 0, 0, 1, 1, 0, 0, 0), 0);
}

// A large set is searched by its names' hash: every name is found at its own entry in any
// case, a name no entry has (or one longer than a name can be) is not, and a set filled again
// with other entries of the same count is searched afresh, not by its old names.
TEST_F(BmpSets, EveryNameOfALargeSetIsFoundAndARefilledSetByItsNewNames) {
    BmpRes set;
    // Fills the set by hand in place of load, releasing the previous entries first. The block
    // starts zeroed, so fields other than the name are 0, and a four-letter prefix with three
    // digits makes 7 characters, which fit a name.
    const auto fill = [&set](const char* prefix) {
        set.free();
        set.count = 300;
        set.entries = static_cast<BmpEntry*>(mem_alloc_zero(sizeof(BmpEntry) * 300));
        for (int i = 0; i < 300; ++i)
            std::snprintf(set.entries[i].name, sizeof set.entries[i].name, "%s%03d", prefix, i);
        set.loaded = 1;
    };
    fill("Btn_");
    for (int i = 0; i < 300; ++i) {
        char upper[16], lower[16];
        std::snprintf(upper, sizeof upper, "BTN_%03d", i);
        std::snprintf(lower, sizeof lower, "btn_%03d", i);
        // The stored names are in mixed case, so neither spelling equals them byte for byte. get
        // counts from 1, hence i + 1.
        ASSERT_EQ(set.find(upper), set.get(i + 1)) << upper;
        ASSERT_EQ(set.find(lower), set.get(i + 1)) << lower;
    }
    EXPECT_EQ(set.find("BTN_300"), nullptr);
    // It begins with the existing BTN_001, so a comparison of only the leading characters would
    // wrongly find it.
    EXPECT_EQ(set.find("BTN_0010"), nullptr);
    EXPECT_EQ(set.find(""), nullptr);
    // The count stays 300 and the new block may even land at the old address, so neither can be
    // relied on to reveal the change.
    fill("Pic_");
    EXPECT_EQ(set.find("BTN_007"), nullptr);
    EXPECT_EQ(set.find("pic_007"), set.get(8));
}
