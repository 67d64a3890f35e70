#include "core/FileTestDir.h"
#include "platform/PathResolve.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <thread>

TEST(PathResolve, ComponentsResolveWithoutCase) {
    FileTestDir tmp;
    tmp.write("Save/Game1.sav", {1});
    const std::string base = tmp.dir + "/";
    EXPECT_EQ(resolve_game_path((base + "SAVE\\GAME1.SAV").c_str()), base + "Save/Game1.sav");
    EXPECT_EQ(resolve_game_path((base + "save/./game1.SAV").c_str()), base + "Save/./Game1.sav");
    EXPECT_EQ(resolve_game_path((base + "Save/GAME1.SAV").c_str()), base + "Save/Game1.sav");
    EXPECT_EQ(resolve_game_path((base + "Save/./GAME1.SAV").c_str()), base + "Save/./Game1.sav");
    EXPECT_EQ(resolve_game_path((base + "SAVE\\").c_str()), base + "Save/");
    // Missing parts keep their spelling, from the first one that exists in no case.
    EXPECT_EQ(resolve_game_path((base + "SAVE\\NEW\\X.SAV").c_str()), base + "Save/NEW/X.SAV");
    EXPECT_EQ(resolve_game_path(""), "");
    EXPECT_EQ(resolve_game_path(nullptr), "");

    // A cached folder listing notices files that appear later.
    EXPECT_EQ(resolve_game_path((base + "SAVE\\GAME2.SAV").c_str()), base + "Save/GAME2.SAV");
    tmp.write("Save/game2.sav", {2});
    EXPECT_EQ(resolve_game_path((base + "SAVE\\GAME2.SAV").c_str()), base + "Save/game2.sav");

    // An exact name wins over its case twins; otherwise the pick is stable.
    tmp.write("Save/TWIN", {3});
    tmp.write("Save/twin", {4});
    EXPECT_EQ(resolve_game_path((base + "Save/twin").c_str()), base + "Save/twin");
    EXPECT_EQ(resolve_game_path((base + "Save/Twin").c_str()), base + "Save/TWIN");
}

// A folder that had not changed for a while when it was listed keeps its listing; every change
// to it after that is seen at once: a new file is found, a removed one is not.
TEST(PathResolve, AKeptListingNeverHidesAChange) {
    FileTestDir tmp;
    tmp.write("Old/a.txt", {1, 2});
    tmp.write("Old/Sub/c.txt", {3});
    const std::string base = tmp.dir + "/";
    // Past the times' coarsest grain, so the listing read next is kept.
    std::this_thread::sleep_for(std::chrono::milliseconds(2200));
    const auto resolved = [&](const char* name) { return resolve_game_path((base + name).c_str()); };
    const auto stat_of = [&](const char* name, std::string* out) {
        struct stat st;
        return stat_game_path((base + name).c_str(), st, out) ? int64_t(st.st_size) : int64_t(-1);
    };

    EXPECT_EQ(resolved("OLD/A.TXT"), base + "Old/a.txt");
    EXPECT_EQ(resolved("Old/B.TXT"), base + "Old/B.TXT");
    tmp.write("Old/b.txt", {4, 5, 6});
    EXPECT_EQ(resolved("Old/B.TXT"), base + "Old/b.txt") << "a file made after the listing";
    std::string out;
    EXPECT_EQ(stat_of("Old/B.TXT", &out), 3);
    EXPECT_EQ(out, base + "Old/b.txt");

    ASSERT_EQ(std::remove((base + "Old/a.txt").c_str()), 0);
    EXPECT_EQ(resolved("Old/A.TXT"), base + "Old/A.TXT") << "a removed file";
    EXPECT_EQ(stat_of("Old/A.TXT", &out), -1);
    ASSERT_EQ(std::rename((base + "Old/b.txt").c_str(), (base + "Old/a.TXT").c_str()), 0);
    EXPECT_EQ(resolved("Old/A.txt"), base + "Old/a.TXT") << "a renamed file";
    EXPECT_EQ(resolved("Old/B.TXT"), base + "Old/B.TXT");

    // A folder made inside a listed one, and one removed from it.
    tmp.write("Old/New/d.txt", {7});
    EXPECT_EQ(resolved("OLD/NEW/D.TXT"), base + "Old/New/d.txt");
    std::filesystem::remove_all(base + "Old/Sub");
    EXPECT_EQ(resolved("OLD/SUB/C.TXT"), base + "Old/SUB/C.TXT");

    // What exists as given, or in another case, is found with its status.
    EXPECT_EQ(stat_of("Old/a.TXT", nullptr), 3);
    EXPECT_EQ(stat_of("old/new/D.txt", &out), 1);
    EXPECT_EQ(out, base + "Old/New/d.txt");
}
