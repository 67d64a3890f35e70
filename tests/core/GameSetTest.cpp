/*
 * Builds small set archives with the mvdata tools, writes them under RESOURCE in a scratch folder
 * and checks how GameSet lists, finds, opens and reads them. The working folder is state that the
 * tests share: it has to point at the scratch or sample data before init() runs, and it is put
 * back afterwards. The usual order of calls is init, find_set, open_set, open_db, where the number
 * from find_set is handed to open_set. The death tests take the same steps in a child process and
 * check exit code 254 and the message.
 */
#include "support/TestPaths.h"
#include "core/DamagedFixture.h"
#include "core/FileTestDir.h"
#include "core/GameSet.h"

#include "../../tools/mvdata/Archive.h"
#include "../../tools/mvdata/Table.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {
namespace fs = std::filesystem;

std::vector<uint8_t> set_table(const std::string& csv) {
    return mvdata::table_image(mvdata::parse_table(csv, "test.csv"));
}

// The tables come by value so that HEADER can be added behind the caller's own. Its single row
// holds the code and "Set " plus the code as the name.
std::vector<uint8_t> set_file(const std::string& code, std::vector<mvdata::Member> tables) {
    tables.push_back({"HEADER", set_table("CODE:C:8,NAME:C:60\n\"" + code + "\",Set " + code + "\n")});
    return mvdata::archive_image(tables, false, code);
}

// Runs the test inside a scratch game folder: the sets are found under RESOURCE there.
class GameSetTest : public ::testing::Test {
protected:
    FileTestDir tmp;
    // Initialised when the fixture is built, so before SetUp() changes the folder that TearDown()
    // has to return to.
    fs::path here = fs::current_path();
    GameSet set;
    void SetUp() override { fs::current_path(tmp.dir); }
    void TearDown() override {
        set.deinit();
        fs::current_path(here);
    }
};
} // namespace

TEST_F(GameSetTest, SetsAreListedByFileNameAndFoundByExactCode) {
    tmp.write("RESOURCE/std.set", set_file("STD     ", {{"CITY", set_table("NAME:C:8\nLakeside\nHarbor\n")}}));
    tmp.write("RESOURCE/INTERFAC.SET", set_file("INTERFAC", {}));
    set.init();
    EXPECT_EQ(set.is_init, 1);
    ASSERT_EQ(set.set_count, 2);
    // INTERFAC was written second yet comes first: the order follows the file names, not the order
    // of creation.
    EXPECT_STREQ(set.sets[0].code, "INTERFAC");
    EXPECT_STREQ(set.sets[1].code, "STD"); // trailing blanks cut
    EXPECT_STREQ(set.sets[1].name, "Set STD");
    // The number is the index in sets plus one, so sets[1] is number 2 and 0 is left to mean "not
    // found". The compare is case sensitive.
    EXPECT_EQ(set.find_set("STD"), 2);
    EXPECT_EQ(set.find_set("std"), 0);
    EXPECT_EQ(set.find_set("INTERFAC"), 1);

    set.open_set(set.find_set("STD"));
    EXPECT_EQ(set.set_open, 1);
    EXPECT_EQ(set.open_set_no, 2);
    Database* db = set.open_db("CITY");
    EXPECT_EQ(db, set.get_db());
    EXPECT_EQ(db->rec_count(), 2);
    // Record numbers start at 1. The field is 8 bytes wide, so "Harbor" comes back with two blanks
    // behind it, and the length is given to avoid relying on a terminator.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(db->read(2)), 8), "Harbor  ");
    db->close();
    set.close_set();
    EXPECT_EQ(set.set_open, 0);
}

TEST_F(GameSetTest, OpeningAnotherTableReplacesTheRecordsOfTheFirst) {
    tmp.write("RESOURCE/STD.SET",
              set_file("STD", {{"A", set_table("V:C:4\naaaa\n")}, {"B", set_table("V:C:4\nbbbb\n")}}));
    set.init();
    set.open_set(set.find_set("STD"));
    uint8_t* a = set.open_db("A")->read(1);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(a), 4), "aaaa");
    set.open_db("B");
    EXPECT_EQ(std::string(reinterpret_cast<char*>(a), 4), "bbbb"); // the member buffer was reused
}

TEST_F(GameSetTest, TheSampleDataSetsAreFound) {
    fs::current_path(MV_GAME_DIR);
    set.init();
    int32_t std_no = set.find_set("STD");
    // Stops the test here, because open_set() with a number that is no set ends the whole process.
    ASSERT_GT(std_no, 0);
    EXPECT_GT(set.find_set("INTERFAC"), 0);
    set.open_set(std_no);
    Database* header = set.open_db("HEADER");
    EXPECT_EQ(std::string(reinterpret_cast<char*>(header->read(1)), 8), "STD     ");
}

TEST(GameSetDeath, MissingTablesAndSetsStopWithTheirName) {
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    FileTestDir tmp;
    tmp.write("RESOURCE/STD.SET", set_file("STD", {}));
    // Built without set_file(), which would add the HEADER table this case must lack.
    tmp.write("NOHEAD/RESOURCE/STD.SET", mvdata::archive_image({{"CITY", set_table("A:C:1\n")}}, false, "x"));
    fs::path here = fs::current_path();
    fs::current_path(tmp.dir);
    auto run = [](void (*body)(GameSet&)) {
        GameSet set;
        set.init();
        body(set);
    };
    EXPECT_EXIT(run([](GameSet& s) {
                    s.open_set(s.find_set("STD"));
                    s.open_db("RECIPE");
                }),
                ::testing::ExitedWithCode(254), "Error Loading RECIPE");
    EXPECT_EXIT(run([](GameSet& s) {
                    s.open_set(s.find_set("STD"));
                    s.open_db("RELEASE");
                }),
                ::testing::ExitedWithCode(254), "Open Beta Version Resource Incompatible !");
    EXPECT_EXIT(run([](GameSet& s) { s.open_db("RECIPE"); }), ::testing::ExitedWithCode(254),
                "Error Loading RECIPE");
    EXPECT_EXIT(run([](GameSet& s) { s.open_set(s.find_set("SCENARIO")); }), ::testing::ExitedWithCode(254),
                "Error Loading data set RESOURCE.SCENARIO.SET");
    EXPECT_EXIT(run([](GameSet& s) { s.open_set(7); }), ::testing::ExitedWithCode(254),
                "Error Loading data set number 7");
    fs::current_path(tmp.path("NOHEAD"));
    // The body is empty because init() alone must already fail: it needs the HEADER of each set it
    // lists.
    EXPECT_EXIT(run([](GameSet&) {}), ::testing::ExitedWithCode(254),
                "Error Loading HEADER in RESOURCE.STD.SET");
    fs::current_path(here);
}

TEST(GameSetDeath, TablesShorterThanAHeaderAreDamage) {
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    FileTestDir tmp;
    tmp.write("RESOURCE/STD.SET", damaged_fixture("gameset/openmem-member-shorter-than-header.bin"));
    // HEADER is sound here, so init() and open_set() pass and only opening the five-byte CITY
    // table fails.
    tmp.write("SHORT/RESOURCE/STD.SET", set_file("STD", {{"CITY", {3, 1, 2, 3, 4}}}));
    fs::path here = fs::current_path();
    fs::current_path(tmp.dir);
    EXPECT_EXIT(GameSet().init(), ::testing::ExitedWithCode(254), "Damaged table HEADER in RESOURCE.STD.SET");
    fs::current_path(tmp.path("SHORT"));
    EXPECT_EXIT(
        {
            GameSet set;
            set.init();
            set.open_set(set.find_set("STD"));
            set.open_db("CITY");
        },
        ::testing::ExitedWithCode(254), "Damaged table CITY in RESOURCE.STD.SET");
    fs::current_path(here);
}
