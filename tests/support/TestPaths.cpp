#include "support/TestPaths.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>

namespace {

namespace fs = std::filesystem;

// The variable that hands a program's copy to the children its death tests start again.
constexpr const char* COPY_VARIABLE = "MV_TEST_GAME_COPY";

struct GameCopy {
    std::mutex lock;
    std::string dir;
    pid_t owner = 0;
    // 0 until the main says otherwise: a global of a test unit asks before the main runs.
    pid_t main_pid = 0;
    bool death_test_child = false;
};

GameCopy& game_copy() {
    static GameCopy* copy = new GameCopy;
    return *copy;
}

// Copies the folder with its files' modification times: the game compares them (a city's road
// cache is used only while it is newer than the map's archive).
bool copy_tree(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::create_directories(to, ec);
    if (ec) return false;
    for (const fs::directory_entry& entry : fs::directory_iterator(from, ec)) {
        const fs::path target = to / entry.path().filename();
        if (entry.is_directory(ec)) {
            if (!copy_tree(entry.path(), target)) return false;
        } else {
            if (!fs::copy_file(entry.path(), target, fs::copy_options::overwrite_existing, ec)) return false;
            fs::last_write_time(target, fs::last_write_time(entry.path(), ec), ec);
        }
    }
    return !ec;
}

// A process of its own removes the copy once this program has ended, however it ends (a
// crash, a kill, an abort): it waits on a pipe whose other end only this program holds, and
// the system closes that end with the program. The runner's temporary folder goes with its
// run, but a program run by hand makes its copy in /tmp, where a crash would leave 115 MB.
void watch_copy(const std::string& dir) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[0], 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // It ignores the signals that stop the program with it (a Ctrl-C reaches the whole
    // foreground group, a kill of the run its every process), or it would go first.
    const char* argv[] = {"sh", "-c", "trap '' INT TERM HUP; read -r _; rm -rf -- \"$0\"", dir.c_str(), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, "/bin/sh", &actions, nullptr, const_cast<char* const*>(argv), environ) != 0)
        std::fprintf(stderr, "No watcher for the game folder copy %s: a crash leaves it behind.\n", dir.c_str());
    posix_spawn_file_actions_destroy(&actions);
    close(ends[0]);
    // The writing end stays open, unseen by the programs this one starts, until it ends.
}

void remove_copy() {
    GameCopy& c = game_copy();
    // A forked child leaves its parent's copy alone.
    if (c.dir.empty() || c.owner != getpid()) return;
    std::error_code ec;
    fs::remove_all(c.dir, ec);
}

} // namespace

void mv_test_note_entry(bool death_test_child) {
    GameCopy& c = game_copy();
    std::lock_guard<std::mutex> hold(c.lock);
    c.main_pid = getpid();
    c.death_test_child = death_test_child;
}

const char* mv_test_game_dir() {
    GameCopy& c = game_copy();
    std::lock_guard<std::mutex> hold(c.lock);
    if (!c.dir.empty()) return c.dir.c_str();
    const bool child = c.death_test_child || (c.main_pid != 0 && c.main_pid != getpid());
    if (child) {
        const char* parents = std::getenv(COPY_VARIABLE);
        return parents && *parents ? parents : MV_TEST_PATH_GAME_DIR;
    }
    std::string templ = (fs::temp_directory_path() / "mvgameXXXXXX").string();
    if (!mkdtemp(templ.data()) || !copy_tree(MV_TEST_PATH_GAME_DIR, templ)) {
        std::fprintf(stderr, "Cannot copy the game folder %s into %s.\n", MV_TEST_PATH_GAME_DIR, templ.c_str());
        std::abort();
    }
    c.dir = templ;
    c.owner = getpid();
    watch_copy(c.dir);
    std::atexit(remove_copy);
    setenv(COPY_VARIABLE, c.dir.c_str(), 1);
    setenv("MORVANTA_DATA", c.dir.c_str(), 1);
    return c.dir.c_str();
}

const char* mv_test_fixtures_dir() { return MV_TEST_PATH_FIXTURES; }
const char* mv_test_built_fixtures_dir() { return MV_TEST_PATH_BUILT_FIXTURES; }
