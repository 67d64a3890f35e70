// Values kept across games under their files' stamps: given back while the file is unchanged,
// read again once it changed, bounded in count and bytes.
#include "../render/GameFolder.h"
#include "core/KeptFiles.h"
#include "platform/PathResolve.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>

namespace {

FileStamp stamp(int64_t size, int64_t mtime) {
    FileStamp s;
    s.exists = true;
    s.size = size;
    s.mtime_ns = mtime;
    return s;
}

class KeptFileBytes : public ::testing::Test {
protected:
    GameFolder dir;
    void SetUp() override { resolve_game_path_flush(); }
    void TearDown() override { forget_kept_files(); }
};

} // namespace

TEST(KeptCache, GivesBackOnlyUnderTheSameStampAndDropsTheLeastRecentlyUsed) {
    KeptCache<int> cache(3, 100);
    cache.keep("a", stamp(1, 1), std::make_shared<int>(1), 10);
    cache.keep("b", stamp(1, 1), std::make_shared<int>(2), 10);
    cache.keep("c", stamp(1, 1), std::make_shared<int>(3), 10);
    ASSERT_NE(cache.find("a", stamp(1, 1)), nullptr);
    EXPECT_EQ(*cache.find("a", stamp(1, 1)), 1);
    cache.keep("d", stamp(1, 1), std::make_shared<int>(4), 10); // "b" is the oldest use
    EXPECT_EQ(cache.find("b", stamp(1, 1)), nullptr);
    EXPECT_EQ(cache.size(), 3u);

    // Another stamp: not given, and the value goes.
    FileStamp later = stamp(1, 2);
    later.inode = 7;
    EXPECT_EQ(cache.find("a", later), nullptr);
    EXPECT_EQ(cache.find("a", stamp(1, 1)), nullptr);
    EXPECT_EQ(cache.size(), 2u);

    // Bytes bound: room is made by the oldest; a value over the whole allowance is not kept.
    cache.keep("big", stamp(1, 1), std::make_shared<int>(5), 95);
    EXPECT_EQ(cache.bytes(), 95);
    EXPECT_EQ(cache.find("c", stamp(1, 1)), nullptr);
    EXPECT_EQ(cache.find("d", stamp(1, 1)), nullptr);
    cache.keep("huge", stamp(1, 1), std::make_shared<int>(6), 101);
    EXPECT_EQ(cache.find("huge", stamp(1, 1)), nullptr);
    EXPECT_NE(cache.find("big", stamp(1, 1)), nullptr);
    // Kept again under the same key: the old value and its bytes go.
    cache.keep("big", stamp(1, 3), std::make_shared<int>(7), 20);
    EXPECT_EQ(cache.bytes(), 20);
    EXPECT_EQ(*cache.find("big", stamp(1, 3)), 7);
    cache.clear();
    EXPECT_EQ(cache.size(), 0u);
    EXPECT_EQ(cache.bytes(), 0);
}

TEST_F(KeptFileBytes, ReadOnceWhileUnchangedAndAgainWhenChanged) {
    dir.write("MAP/TOWN/11.pln", {1, 2, 3, 4});
    const auto first = kept_file_bytes("map\\town\\11.PLN", 1000);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(*first, (std::vector<uint8_t>{1, 2, 3, 4}));
    EXPECT_EQ(kept_file_bytes("MAP\\TOWN\\11.pln", 1000), first) << "the kept bytes, not read again";

    // The same size and last-write time: still another file.
    struct stat before;
    ASSERT_EQ(stat("MAP/TOWN/11.pln", &before), 0);
    dir.write("MAP/TOWN/11.pln", {5, 6, 7, 8});
    const timespec times[2] = {before.st_mtim, before.st_mtim};
    ASSERT_EQ(utimensat(AT_FDCWD, "MAP/TOWN/11.pln", times, 0), 0);
    const auto changed = kept_file_bytes("MAP\\TOWN\\11.pln", 1000);
    ASSERT_NE(changed, nullptr);
    EXPECT_EQ(*changed, (std::vector<uint8_t>{5, 6, 7, 8}));
    EXPECT_EQ(*first, (std::vector<uint8_t>{1, 2, 3, 4})) << "a holder keeps what it had";

    // The same path from another working folder is another file.
    {
        GameFolder other;
        other.write("MAP/TOWN/11.pln", {9, 9, 9, 9});
        EXPECT_EQ(*kept_file_bytes("MAP\\TOWN\\11.pln", 1000), (std::vector<uint8_t>{9, 9, 9, 9}));
    }

    dir.write("empty", {});
    ASSERT_NE(kept_file_bytes("empty", 1000), nullptr);
    EXPECT_TRUE(kept_file_bytes("empty", 1000)->empty());
    EXPECT_EQ(kept_file_bytes("MAP\\TOWN\\11.pln", 3), nullptr) << "larger than asked for";
    EXPECT_EQ(kept_file_bytes("MAP\\TOWN", 1000), nullptr) << "a folder";
    EXPECT_EQ(kept_file_bytes("MAP\\TOWN\\12.pln", 1000), nullptr) << "missing";
    EXPECT_EQ(kept_file_bytes("", 1000), nullptr);
    std::filesystem::remove("MAP/TOWN/11.pln");
    EXPECT_EQ(kept_file_bytes("MAP\\TOWN\\11.pln", 1000), nullptr) << "gone since";
}
