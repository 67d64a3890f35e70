// The single-instance lock, the user's data folder and the bitmap writer.
#include "core/FileTestDir.h"
#include "platform/BmpWriter.h"
#include "platform/HostSystem.h"
#include "platform/InstanceLock.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// Tries the lock from another process; answers what that process got.
int acquire_in_child(const std::string& path) {
    pid_t pid = fork();
    if (pid == 0) {
        InstanceLock lock;
        // The result travels back as the exit status. _exit skips the exit handlers and
        // destructors that the child copied from the test process.
        _exit(lock.acquire(path));
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // An exit status lies between 0 and 255, so -1 cannot be mistaken for an answer from a child
    // that ended normally.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
} // namespace

TEST(InstanceLock, OneHolderAtATime) {
    FileTestDir dir;
    const std::string path = dir.path("GAME.LOCK");
    InstanceLock first;
    ASSERT_EQ(first.acquire(path), InstanceLock::TAKEN);
    EXPECT_EQ(acquire_in_child(path), InstanceLock::HELD_ELSEWHERE);
    InstanceLock second; // a second copy inside one process is refused as well
    EXPECT_EQ(second.acquire(path), InstanceLock::HELD_ELSEWHERE);
    EXPECT_FALSE(second.held());

    first.release();
    EXPECT_EQ(acquire_in_child(path), InstanceLock::TAKEN);
    // The child took the lock just before, but its hold ended with its process, so the lock is
    // free again.
    EXPECT_EQ(second.acquire(path), InstanceLock::TAKEN);
    // A lock file that cannot be created, here for want of its folder, is told apart from one held
    // by somebody else.
    EXPECT_EQ(first.acquire(dir.path("missing/GAME.LOCK")), InstanceLock::FAILED);
}

TEST(HostSystem, UserDataFolder) {
    FileTestDir dir;
    const std::string old_home = getenv("HOME") ? getenv("HOME") : "";
    setenv("XDG_DATA_HOME", dir.dir.c_str(), 1);
    EXPECT_EQ(host_user_data_folder(), dir.dir);
    // A relative XDG_DATA_HOME does not count, so the answer falls back to .local/share under
    // HOME.
    setenv("XDG_DATA_HOME", "relative/ignored", 1);
    setenv("HOME", dir.dir.c_str(), 1);
    EXPECT_EQ(host_user_data_folder(), dir.dir + "/.local/share");

    EXPECT_TRUE(host_make_folders(dir.path("a/b c/d/")));
    EXPECT_TRUE(host_make_folders(dir.path("a/b c/d"))); // already there
    dir.write_text("file", "x");
    // A plain file stands where a parent folder would be needed.
    EXPECT_FALSE(host_make_folders(dir.path("file/sub")));
    setenv("HOME", old_home.c_str(), 1);
    unsetenv("XDG_DATA_HOME");
}

TEST(BmpWriter, RowsArePaddedBottomUpAndBlueFirst) {
    FileTestDir dir;
    // 3 x 2: the bottom row red, green, blue; the top row white, black, grey.
    const uint8_t rgba[] = {255, 0,   0,   255, 0, 255, 0, 255, 0,   0,   255, 255,
                            255, 255, 255, 255, 0, 0,   0, 255, 128, 128, 128, 255};
    ASSERT_TRUE(bmp_write_rgba_bottom_up(dir.path("t.bmp").c_str(), 3, 2, rgba));
    std::vector<uint8_t> f = dir.read("t.bmp");
    // Three pixels of 3 bytes make 9, padded to 12 per row; two rows after the 54 header bytes
    // give 78.
    ASSERT_EQ(f.size(), 54u + 2 * 12);
    // Reads a little-endian word; the top byte is widened first so that shifting it by 24 cannot
    // overflow a signed int.
    auto u32 = [&](size_t at) {
        return f[at] | f[at + 1] << 8 | f[at + 2] << 16 | uint32_t(f[at + 3]) << 24;
    };
    EXPECT_EQ(f[0], 'B');
    EXPECT_EQ(f[1], 'M');
    EXPECT_EQ(u32(2), 78u);
    EXPECT_EQ(u32(10), 54u);
    EXPECT_EQ(u32(18), 3u);
    // A positive height marks the rows as stored bottom first.
    EXPECT_EQ(u32(22), 2u);
    EXPECT_EQ(f[28], 24);
    const std::vector<uint8_t> pixels(f.begin() + 54, f.end());
    // The red pixel 255, 0, 0 becomes 0, 0, 255, its alpha is dropped, and three zeros fill up
    // each row.
    const std::vector<uint8_t> expected = {0,   0,   255, 0, 255, 0, 255, 0,   0,   0, 0, 0,
                                           255, 255, 255, 0, 0,   0, 128, 128, 128, 0, 0, 0};
    EXPECT_EQ(pixels, expected);

    EXPECT_FALSE(bmp_write_rgba_bottom_up(dir.path("no/such/folder.bmp").c_str(), 3, 2, rgba));
}
