#include "core/FileTestDir.h"
#include "platform/PathResolve.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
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

// The case-blind look-up in a folder's listing, over names that differ only in case, share a
// prefix, or hold bytes past ASCII (which the C locale's strcasecmp does not fold).
TEST(PathResolve, CaseBlindLookUpMatchesStrcasecmp) {
    FileTestDir tmp;
    for (const char* n : {"abc", "ABC", "aBc.txt", "ab", "abcd", "caf\xc3\xa9.TXT", "CAF\xc3\x89.txt",
                          "Z\xc3\xa9", "z\xc3\xa9", "x_Y-1"})
        tmp.write(std::string("F/") + n, {1});
    const std::string base = tmp.dir + "/F/";
    const struct {
        const char* asked;
        const char* found; // "" none
    } cases[] = {
        {"abc", "abc"}, // the exact name
        {"Abc", "ABC"}, // else the first twin in byte order
        {"ABC.TXT", "aBc.txt"},
        {"AB", "ab"},
        {"ABCD", "abcd"},
        {"ABCDE", ""},
        {"A", ""},
        {"CAF\xc3\xa9.txt", "caf\xc3\xa9.TXT"}, // bytes past ASCII compared as they are
        {"caf\xc3\x89.TXT", "CAF\xc3\x89.txt"},
        {"Z\xc3\xa9", "Z\xc3\xa9"},
        {"z\xc3\x89", ""},
        {"X_y-1", "x_Y-1"},
        {"X_Y_1", ""},
    };
    for (const auto& c : cases) {
        const std::string want = base + (c.found[0] ? c.found : c.asked);
        EXPECT_EQ(resolve_game_path((base + c.asked).c_str()), want) << c.asked;
        struct stat st;
        EXPECT_EQ(stat_game_path((base + c.asked).c_str(), st), c.found[0] != 0) << c.asked;
    }
}

// In a batch a folder's listing, once proven current, answers for the names missing from it
// and for the kind of the names it shows; what changed meanwhile is seen once the batch ends.
TEST(PathResolve, ABatchAnswersFromTheListingItProved) {
    FileTestDir tmp;
    tmp.write("F/file", {1, 2});
    tmp.write("F/Sub/inner", {3});
    const std::string base = tmp.dir + "/F/";
    ASSERT_EQ(symlink("file", (base + "link").c_str()), 0);
    ASSERT_EQ(symlink("Sub", (base + "dirlink").c_str()), 0);
    ASSERT_EQ(symlink("nowhere", (base + "dangling").c_str()), 0);
    const struct {
        const char* name;
        bool is_file;
    } kinds[] = {{"file", true},     {"FILE", true},      {"Sub", false},   {"sub", false}, {"link", true},
                 {"dirlink", false}, {"dangling", false}, {"missing", false}};
    const auto check_kinds = [&](const char* when) {
        for (const auto& k : kinds)
            EXPECT_EQ(game_path_is_file((base + k.name).c_str()), k.is_file) << k.name << " " << when;
    };
    check_kinds("outside a batch");
    {
        const PathLookupBatch batch;
        EXPECT_EQ(resolve_game_path((base + "NEW").c_str()), base + "NEW"); // proves the listing
        check_kinds("in a batch");
        struct stat st;
        std::string out;
        ASSERT_TRUE(stat_game_path((base + "FILE").c_str(), st, &out));
        EXPECT_EQ(st.st_size, 2);
        EXPECT_EQ(out, base + "file");

        tmp.write("F/new", {4});
        ASSERT_EQ(std::remove((base + "file").c_str()), 0);
        {
            const PathLookupBatch inner;
        }
        EXPECT_EQ(resolve_game_path((base + "NEW").c_str()), base + "NEW") << "as the batch proved it";
        EXPECT_TRUE(game_path_is_file((base + "file").c_str())) << "as the batch proved it";
    }
    EXPECT_EQ(resolve_game_path((base + "NEW").c_str()), base + "new");
    EXPECT_FALSE(game_path_is_file((base + "file").c_str()));
    EXPECT_FALSE(game_path_is_file((base + "link").c_str())) << "its file gone";
    {
        const PathLookupBatch batch; // a new batch proves the listing again
        EXPECT_EQ(resolve_game_path((base + "NEW").c_str()), base + "new");
        EXPECT_EQ(resolve_game_path((base + "FILE").c_str()), base + "FILE");
        EXPECT_FALSE(game_path_is_file((base + "file").c_str()));
    }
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
    std::string out;

    EXPECT_EQ(resolved("OLD/A.TXT"), base + "Old/a.txt");
    EXPECT_EQ(resolved("Old/B.TXT"), base + "Old/B.TXT");
    EXPECT_EQ(stat_of("Old/e.txt", nullptr), -1);
    tmp.write("Old/e.txt", {1});
    EXPECT_EQ(stat_of("Old/e.txt", &out), 1) << "a file made after the listing, as named";
    EXPECT_EQ(out, base + "Old/e.txt");
    tmp.write("Old/b.txt", {4, 5, 6});
    EXPECT_EQ(resolved("Old/B.TXT"), base + "Old/b.txt") << "a file made after the listing";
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
