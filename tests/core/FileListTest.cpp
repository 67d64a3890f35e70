#include "core/FileList.h"
#include "core/FileTestDir.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <sys/stat.h>

namespace {
std::vector<std::string> names(const FileList& list) {
    std::vector<std::string> out;
    for (int32_t i = 1; i <= list.count; ++i)
        out.emplace_back(list.get_entry(i)->name);
    return out;
}
} // namespace

TEST(FileList, ScansByWildcardAndSortsWithoutCase) {
    FileTestDir tmp;
    tmp.write_text("Save/b.txt", "bb");
    tmp.write_text("Save/A.txt", "a");
    tmp.write_text("Save/c.TXT", "ccc");
    tmp.write_text("Save/notes", "");
    tmp.write_text("Save/sub.txt/inner.txt", ""); // a folder is not a file
    const std::string folder = tmp.dir + "/SAVE\\";

    FileList list;
    EXPECT_EQ(list.scan((folder + "*.none").c_str(), 1), 0);
    EXPECT_EQ(list.scan((folder + "*.txt").c_str(), 0), 3);
    EXPECT_EQ(list.scan((folder + "B.*").c_str(), 1), 4); // the list is not emptied first
    EXPECT_EQ(names(list), (std::vector<std::string>{"A.txt", "b.txt", "b.txt", "c.TXT"}));
    EXPECT_EQ(list.get_entry(4)->size, 3u);
    const uint64_t now = (uint64_t(std::time(nullptr)) + 11644473600ull) * 10000000ull;
    EXPECT_NEAR(double(list.get_entry(1)->last_write), double(now), 600.0 * 1e7);

    FileList all;
    EXPECT_EQ(all.scan((folder + "*.*").c_str(), 1), 4); // names without a dot too
    EXPECT_EQ(all.get_entry(4)->name, std::string("notes"));
    FileList one;
    EXPECT_EQ(one.scan((folder + "?.TXT").c_str(), 0), 3);
    EXPECT_EQ(one.scan((tmp.dir + "/nowhere/*.*").c_str(), 0), 3);
}

// The one-pass name listing gives, for each of its wildcards, the names a scan of that wildcard
// gives: folders, pipes and dangling links are left out, links to files are followed, and
// letter case neither hides a name nor changes its place.
TEST(FileList, NameListingMatchesAScanPerWildcard) {
    FileTestDir tmp;
    for (const char* name : {"b.sav", "A.SAV", "c.Sav", "d.AUT", "E.aut", "notes.txt", "SAV", "x.SAVE"})
        tmp.write_text(std::string("S/") + name, "x");
    tmp.write_text("S/DIR.SAV/inner.SAV", "");
    ASSERT_EQ(mkfifo(tmp.path("S/PIPE.SAV").c_str(), 0644), 0);
    std::filesystem::create_symlink(tmp.path("S/b.sav"), tmp.path("S/LINK.SAV"));
    std::filesystem::create_symlink(tmp.path("S/gone.sav"), tmp.path("S/DEAD.AUT"));

    const std::vector<std::vector<std::string>> found = list_file_names(tmp.path("S"), {"*.SAV", "*.AUT"});
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0], (std::vector<std::string>{"A.SAV", "b.sav", "c.Sav", "LINK.SAV"}));
    EXPECT_EQ(found[1], (std::vector<std::string>{"d.AUT", "E.aut"}));
    const char* wildcards[] = {"*.SAV", "*.AUT"};
    for (size_t k = 0; k < 2; ++k) {
        FileList list;
        list.scan((tmp.dir + "/S\\" + wildcards[k]).c_str(), 1);
        EXPECT_EQ(found[k], names(list)) << wildcards[k];
    }

    const auto none = list_file_names(tmp.path("nowhere"), {"*.SAV", "*.AUT"});
    EXPECT_EQ(none, (std::vector<std::vector<std::string>>{{}, {}}));
}
