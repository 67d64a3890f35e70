// The game program itself, started and ended as a player's session starts and ends it: a
// second start while a copy runs says so once and leaves; a copy killed outright (kill -9)
// never stops the next start; SIGTERM ends a running copy as Quit does (settings written,
// status 0). Under a real X display (Xvfb): a message box that is up goes with the game when
// it is killed, and never holds the lock; SIGTERM with a box up still ends the game normally;
// the game answers its title menu once its box is closed, with no window manager to give the
// focus back; and a display that goes away ends the game instead of leaving it spinning.
#include "support/TestDisplay.h"
#include "support/TestPaths.h"
#include "core/FileTestDir.h"
#include "render/GameFolder.h"
#include "script/ScriptRes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Waits for `done` up to `ms`; true when it came.
template <class Done> bool wait_for(Done done, int ms) {
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    while (Clock::now() < end) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return done();
}

std::string read_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The process ids whose parent is `parent`.
std::vector<pid_t> children_of(pid_t parent) {
    std::vector<pid_t> out;
    DIR* d = opendir("/proc");
    if (!d) return out;
    while (dirent* e = readdir(d)) {
        const pid_t pid = pid_t(std::atoi(e->d_name));
        if (pid <= 0) continue;
        const std::string stat = read_text("/proc/" + std::string(e->d_name) + "/stat");
        const size_t close = stat.rfind(')');
        if (close == std::string::npos) continue;
        char state = 0;
        int ppid = 0;
        if (std::sscanf(stat.c_str() + close + 1, " %c %d", &state, &ppid) == 2 && ppid == parent && state != 'Z')
            out.push_back(pid);
    }
    closedir(d);
    return out;
}

bool alive(pid_t pid) {
    if (kill(pid, 0) != 0) return false;
    const std::string stat = read_text("/proc/" + std::to_string(pid) + "/stat");
    const size_t close = stat.rfind(')');
    return close != std::string::npos && stat.size() > close + 2 && stat[close + 2] != 'Z';
}

class SessionEnd : public ::testing::Test {
protected:
    FileTestDir home;                                      // the player's data folder
    const std::string program = std::string(MV_GAME_DIR) + "/morvanta";
    std::vector<pid_t> started;
    TestDisplay x;
    std::string display;

    void TearDown() override {
        for (pid_t p : started)
            if (kill(p, SIGKILL) == 0) waitpid(p, nullptr, 0);
        x.stop();
    }
    fs::path save_folder() const { return fs::path(home.dir) / "Morvanta 2"; }
    fs::path lock_file() const { return save_folder() / "MORVANTA.LOCK"; }
    pid_t lock_holder() const { return pid_t(std::atoi(read_text(lock_file()).c_str())); }
    std::string error_output(int n) const { return read_text(fs::path(home.dir) / ("stderr" + std::to_string(n))); }

    // Starts the game; `on_display` runs it on the test's X display with boxes shown, else
    // offscreen with boxes printed. Its stderr goes to "stderr<n>" in the data folder.
    pid_t start(int n, bool on_display = false, const std::string& data = MV_GAME_DIR) {
        const std::string err = (fs::path(home.dir) / ("stderr" + std::to_string(n))).string();
        const pid_t pid = fork();
        if (pid == 0) {
            setenv("XDG_DATA_HOME", home.dir.c_str(), 1);
            setenv("MORVANTA_DATA", data.c_str(), 1);
            setenv("ALSOFT_DRIVERS", "null", 1);
            if (on_display) {
                unsetenv("SDL_VIDEODRIVER");
                unsetenv("MORVANTA_NO_DIALOGS");
                setenv("DISPLAY", display.c_str(), 1);
            } else {
                setenv("SDL_VIDEODRIVER", "offscreen", 1);
                setenv("MORVANTA_NO_DIALOGS", "1", 1);
            }
            const int fd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(fd, 2);
            const int null_fd = open("/dev/null", O_WRONLY);
            dup2(null_fd, 1);
            execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        started.push_back(pid);
        return pid;
    }
    // The exit status of an ended start; -1 when it did not end within `ms`.
    int wait_exit(pid_t pid, int ms) {
        int status = 0;
        const bool ended = wait_for([&] { return waitpid(pid, &status, WNOHANG) == pid; }, ms);
        if (!ended) return -1;
        started.erase(std::remove(started.begin(), started.end(), pid), started.end());
        return status;
    }
    // A virtual X display of the test's own; false where none can be started.
    bool start_display() {
        if (!x.start()) return false;
        display = x.name;
        return true;
    }
    // The game is in its frame loop: its settings file of a first start is written by then.
    bool settings_written() const { return fs::exists(save_folder() / "CONFIG.DAT"); }
};

} // namespace

TEST_F(SessionEnd, AKilledGameNeverBlocksTheNextStartAndSigtermEndsItNormally) {
    const pid_t first = start(1);
    ASSERT_TRUE(wait_for([&] { return lock_holder() == first; }, 20000)) << error_output(1);

    // A second start while the first runs: one line naming the first, status 0.
    const pid_t second = start(2);
    const int second_status = wait_exit(second, 20000);
    ASSERT_TRUE(WIFEXITED(second_status)) << second_status;
    EXPECT_EQ(WEXITSTATUS(second_status), 0);
    EXPECT_EQ(error_output(2), "Morvanta 2 is already running (pid " + std::to_string(first) + ")\n");

    // kill -9: the next start takes the lock and runs.
    kill(first, SIGKILL);
    waitpid(first, nullptr, 0);
    started.erase(std::remove(started.begin(), started.end(), first), started.end());
    const pid_t third = start(3);
    ASSERT_TRUE(wait_for([&] { return lock_holder() == third; }, 20000)) << error_output(3);
    EXPECT_TRUE(alive(third)) << error_output(3);

    // SIGTERM while it runs: the normal end, settings written, status 0.
    fs::remove(save_folder() / "CONFIG.DAT");
    fs::remove(save_folder() / "VCONFIG.DAT");
    kill(third, SIGTERM);
    const int status = wait_exit(third, 60000);
    ASSERT_NE(status, -1) << "SIGTERM did not end the game";
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << error_output(3);
    EXPECT_TRUE(fs::exists(save_folder() / "CONFIG.DAT")) << "the game options";
    EXPECT_TRUE(fs::exists(save_folder() / "VCONFIG.DAT")) << "the video settings";
}

namespace {
// A game folder like the sample one whose firm-script pack lacks a member that a restaurant of
// the title's background city names: the start shows a message box and waits for the player.
class SessionEndWithBox : public SessionEnd {
protected:
    FileTestDir data;
    void SetUp() override {
        const fs::path game(MV_GAME_DIR);
        for (const auto& e : fs::directory_iterator(game))
            if (e.path().filename() != "RESOURCE" && e.path().filename() != "morvanta")
                fs::create_directory_symlink(e.path(), fs::path(data.dir) / e.path().filename());
        fs::create_directory(fs::path(data.dir) / "RESOURCE");
        for (const auto& e : fs::directory_iterator(game / "RESOURCE"))
            if (e.path().filename() != "FSCRIPT.RES")
                fs::create_symlink(e.path(), fs::path(data.dir) / "RESOURCE" / e.path().filename());
        std::string pack = read_text(game / "RESOURCE" / "FSCRIPT.RES");
        const size_t at = pack.find("GREENFRK.TXT");
        ASSERT_NE(at, std::string::npos);
        pack[at + 7] = 'X';
        std::ofstream(fs::path(data.dir) / "RESOURCE" / "FSCRIPT.RES", std::ios::binary) << pack;
        if (!start_display()) GTEST_SKIP() << "no Xvfb";
    }
    // The game with its box up: the box's helper process runs under the game.
    pid_t start_with_box_up(int n) {
        const pid_t game = start(n, true, data.dir);
        EXPECT_TRUE(wait_for([&] { return !children_of(game).empty(); }, 60000))
            << "no box came up: " << error_output(n);
        // The library's box needs the X bitmap fonts; without them it crashed the game.
        EXPECT_EQ(error_output(n).find("crashed"), std::string::npos) << error_output(n);
        return game;
    }
};
} // namespace

TEST_F(SessionEndWithBox, AKilledGameTakesItsBoxAlongAndTheNextStartRuns) {
    const pid_t game = start_with_box_up(1);
    const std::vector<pid_t> box = children_of(game);
    ASSERT_FALSE(box.empty());
    EXPECT_NE(error_output(1).find("[Morvanta 2] Script file not found - FSCRIPT.RES : GREENFRK.TXT"),
              std::string::npos)
        << error_output(1);
    kill(game, SIGKILL);
    waitpid(game, nullptr, 0);
    started.erase(std::remove(started.begin(), started.end(), game), started.end());
    for (pid_t p : box)
        EXPECT_TRUE(wait_for([&] { return !alive(p); }, 5000)) << "the box outlived the game";
    // The next start takes the lock and runs to its own box.
    const pid_t next = start(2, true, data.dir);
    EXPECT_TRUE(wait_for([&] { return lock_holder() == next; }, 20000)) << error_output(2);
    EXPECT_TRUE(alive(next)) << error_output(2);
}

TEST_F(SessionEndWithBox, SigtermWithABoxUpEndsTheGameNormally) {
    const pid_t game = start_with_box_up(1);
    fs::remove(save_folder() / "CONFIG.DAT");
    kill(game, SIGTERM);
    const int status = wait_exit(game, 60000);
    ASSERT_NE(status, -1) << "SIGTERM did not end the game with its box up";
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << error_output(1);
    EXPECT_TRUE(settings_written());
    // The report was said once.
    const std::string err = error_output(1);
    const std::string line = "Script file not found - FSCRIPT.RES : GREENFRK.TXT";
    EXPECT_EQ(err.find(line), err.rfind(line)) << err;
}

// Keys and clicks as the X server's test extension gives them (xdotool), to whatever window
// holds the focus or lies under the pointer: no window manager runs on the test's display.
static int x_input(const std::string& display, std::vector<std::string> args) {
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("DISPLAY", display.c_str(), 1);
        std::vector<char*> argv{const_cast<char*>("xdotool")};
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execvp("xdotool", argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Return closes the box; with nobody to hand the focus back (no window manager) the game's
// window takes it itself, so the title that follows draws and answers: its Exit letter ends
// the game as the menu row does.
TEST_F(SessionEndWithBox, AfterItsBoxTheTitleMenuAnswersWithNoWindowManager) {
    const pid_t game = start_with_box_up(1);
    const std::vector<pid_t> box = children_of(game);
    ASSERT_FALSE(box.empty());
    // The box's window is mapped a moment after its process starts.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    ASSERT_EQ(x_input(display, {"key", "Return"}), 0) << "xdotool is needed beside Xvfb";
    for (pid_t p : box)
        ASSERT_TRUE(wait_for([&] { return !alive(p); }, 10000)) << "Return did not close the box";
    // The logos take a click; then X is the Exit row's letter.
    int status = -1;
    for (int i = 0; i < 60 && status == -1; ++i) {
        x_input(display, {"click", "1"});
        x_input(display, {"key", "x"});
        status = wait_exit(game, 1000);
    }
    ASSERT_NE(status, -1) << "the game heard no input after its box: " << error_output(1);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << error_output(1);
}

TEST_F(SessionEndWithBox, ALostDisplayEndsTheGame) {
    const pid_t game = start(1, true);
    ASSERT_TRUE(wait_for([&] { return lock_holder() == game; }, 20000)) << error_output(1);
    // Its window is up once it drew: give it the time the title takes, then take the display.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    fs::remove(save_folder() / "CONFIG.DAT");
    x.stop();
    const int status = wait_exit(game, 30000);
    ASSERT_NE(status, -1) << "the game kept running without its display";
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << error_output(1);
    EXPECT_TRUE(settings_written());
}

// A display that cannot be opened ends the start with its reason; the game never runs unseen
// on the library's offscreen fallback.
TEST_F(SessionEnd, NoDisplayEndsTheStartWithItsReason) {
    display = ":" + std::to_string(900 + getpid() % 90); // no server there
    const pid_t game = start(1, true);
    const int status = wait_exit(game, 30000);
    ASSERT_NE(status, -1) << "the game kept running without a display";
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_NE(WEXITSTATUS(status), 0);
    EXPECT_NE(error_output(1).find("No display could be opened (DISPLAY=" + display + ")"), std::string::npos)
        << error_output(1);
}
