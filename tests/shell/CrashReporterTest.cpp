// The crash reporter: processes that crash with the reporter armed, the report file they
// leave, the reporter process and its send to a loopback server.
#include "LoopbackPeer.h"
#include "support/Sanitizer.h"
#include "core/FileTestDir.h"
#include "core/ThreadSignalStack.h"
#include "platform/InstanceLock.h"
#include "platform/MessageBox.h"
#include "shell/CrashReporter.h"
#include "shell/GameOption.h"
#include "shell/ProgramEntry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

namespace {
volatile int sink = 0;
int* volatile bad_pointer = nullptr;

// The faults are the processor's own, not the sanitizers' reports of them: those would end the
// process before the crash reporter sees a signal.
[[gnu::noinline, gnu::no_sanitize("address", "undefined")]] void read_null() {
    sink = *bad_pointer;
}

[[gnu::noinline, gnu::no_sanitize("address", "undefined")]] void write_bad() {
    bad_pointer = reinterpret_cast<int*>(0x10);
    *bad_pointer = 1;
}

[[gnu::noinline]] int recurse_then_crash(int depth) {
    if (depth == 0)
        read_null();
    else
        sink = sink + recurse_then_crash(depth - 1);
    return sink;
}

// Uses up the thread's stack.
[[gnu::noinline]] int overflow(int depth) {
    if (depth == INT32_MAX) return 0;
    volatile char pad[512];
    pad[0] = char(depth);
    return overflow(depth + 1) + pad[0];
}

// A saved-game folder of the test's own; the crashing child of a death test shares it.
class CrashRun : public ::testing::Test {
protected:
    FileTestDir home;
    void SetUp() override {
        ::testing::FLAGS_gtest_death_test_style = "fast";
        setenv("XDG_DATA_HOME", home.dir.c_str(), 1);
    }
    std::string folder() const { return home.dir + "/Morvanta 2"; }

    // The text of the one report file in the saved-game folder, with its terminating zero.
    std::string report() const {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(folder()))
            if (entry.path().extension() == ".dmz") found.push_back(entry.path().string());
        EXPECT_EQ(found.size(), 1u);
        if (found.size() != 1) return {};
        EXPECT_NE(found[0].find("/test_shell-"), std::string::npos) << found[0];
        std::ifstream in(found[0], std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
};

// The lines of a report, split at "\r\n".
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    for (;;) {
        const std::size_t end = text.find("\r\n", at);
        lines.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
        if (end == std::string::npos) return lines;
        at = end + 2;
    }
}

// Each prefix must start a line, in this order.
void expect_in_order(const std::vector<std::string>& lines, const std::vector<std::string>& prefixes) {
    std::size_t at = 0;
    for (const std::string& prefix : prefixes) {
        while (at < lines.size() && lines[at].rfind(prefix, 0) != 0)
            ++at;
        EXPECT_LT(at, lines.size()) << "missing or out of order: " << prefix;
    }
}

// The call-stack frame lines: "  +offset" under a module, or a bare address.
int frame_lines(const std::vector<std::string>& lines) {
    int frames = 0;
    bool in_stack = false;
    for (const std::string& line : lines) {
        if (line == "Call Stack:")
            in_stack = true;
        else if (in_stack && (line.rfind("  +", 0) == 0 || line.size() == 16))
            ++frames;
    }
    return frames;
}

bool has_line(const std::vector<std::string>& lines, const std::string& prefix) {
    for (const std::string& line : lines)
        if (line.rfind(prefix, 0) == 0) return true;
    return false;
}
} // namespace

TEST_F(CrashRun, NullDereferenceLeavesAReportAndEndsBySignalWithoutSettings) {
    EXPECT_EXIT(
        {
            crash_reporter.init();
            create_save_folder(nullptr);
            // The normal way out would write the settings.
            exit_is_normal = 1;
            std::atexit([] { game_option.save_default(); });
            read_null();
        },
        ::testing::KilledBySignal(SIGSEGV), "the report is in");
    const std::string text = report();
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\0');
    EXPECT_EQ(text.rfind("System:  ", 0), 0u);
    const std::vector<std::string> lines = lines_of(text.substr(0, text.size() - 1));
    expect_in_order(lines, {"System:  Linux", "Process:  ", "Module:  ", "Date Modified:  ",
                            "Exception Code:  11 (SIGSEGV), code 1", "Read Address:  0000000000000000",
                            "Instruction:  ", "Registers:", "RAX: ", "RSI: ", "R8:  ", "R12: ", "RIP: ",
                            "Call Stack:", "  +"});
    EXPECT_NE(text.find("  Exception Offset"), std::string::npos);
    // A module's line stands once per run of frames in it.
    int module_lines = 0;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        if (lines[i].find("  /") == 16) {
            ++module_lines;
            EXPECT_NE(lines[i - 1].find("  /"), 16u) << "two module lines in a row";
        }
    }
    EXPECT_GE(module_lines, 1);
    EXPECT_LT(module_lines, frame_lines(lines));
    EXPECT_FALSE(has_line(lines, "Exception Addr:"));
    EXPECT_FALSE(std::filesystem::exists(folder() + "/CONFIG.DAT"));
}

TEST_F(CrashRun, WritesThreadsAndDeepStacksAreReported) {
    EXPECT_EXIT(
        {
            crash_reporter.init();
            write_bad();
        },
        ::testing::KilledBySignal(SIGSEGV), "");
    std::vector<std::string> lines = lines_of(report());
    EXPECT_TRUE(has_line(lines, "Write Address:  0000000000000010"));
    std::filesystem::remove_all(folder());

    EXPECT_EXIT(
        {
            crash_reporter.init();
            std::thread([] { read_null(); }).join();
        },
        ::testing::KilledBySignal(SIGSEGV), "");
    lines = lines_of(report());
    EXPECT_TRUE(has_line(lines, "Read Address:  0000000000000000"));
    EXPECT_GE(frame_lines(lines), 2);
    std::filesystem::remove_all(folder());

    EXPECT_EXIT(
        {
            crash_reporter.init();
            recurse_then_crash(30);
        },
        ::testing::KilledBySignal(SIGSEGV), "");
    EXPECT_EQ(frame_lines(lines_of(report())), CrashReporter::MAX_FRAMES);
}

// A thread the game starts makes its own alternate signal stack, so that its stack overflow
// is still reported; without one the process dies without a report.
TEST_F(CrashRun, StackOverflowOnAStartedThreadStillLeavesItsReport) {
    EXPECT_EXIT(
        {
            crash_reporter.init();
            std::thread([] {
                const ThreadSignalStack signal_stack;
                overflow(0);
            }).join();
        },
        ::testing::KilledBySignal(SIGSEGV), "");
    EXPECT_TRUE(has_line(lines_of(report()), "Call Stack:"));
    std::filesystem::remove_all(folder());

    if (UNDER_ADDRESS_SANITIZER) {
        GTEST_SKIP() << "the sanitizer's run-time gives every thread an alternate signal stack";
    }
    EXPECT_EXIT(
        {
            crash_reporter.init();
            std::thread([] { overflow(0); }).join();
        },
        ::testing::KilledBySignal(SIGSEGV), "");
    EXPECT_FALSE(std::filesystem::exists(folder()) &&
                 std::any_of(std::filesystem::directory_iterator(folder()),
                             std::filesystem::directory_iterator(),
                             [](const auto& e) { return e.path().extension() == ".dmz"; }));
}

// A jump to an address nothing maps, and a map that cannot be read, still give a report.
TEST_F(CrashRun, UnknownAddressesAndAnUnreadableMapGiveExceptionAddressLines) {
    EXPECT_EXIT(
        {
            crash_reporter.init();
            auto jump = reinterpret_cast<void (*)()>(reinterpret_cast<uintptr_t>(bad_pointer) + 0x40);
            jump();
        },
        ::testing::KilledBySignal(SIGSEGV), "");
    std::vector<std::string> lines = lines_of(report());
    EXPECT_TRUE(has_line(lines, "Exception Addr:  0000000000000040"));
    EXPECT_TRUE(has_line(lines, "Instruction:  ?? ?? ?? ?? ?? ?? ?? ?? ?? ?? ?? ?? ?? ?? ?? ??"));
    EXPECT_FALSE(has_line(lines, "Module:"));
    EXPECT_TRUE(has_line(lines, "0000000000000040"));
    std::filesystem::remove_all(folder());

    EXPECT_EXIT(
        {
            crash_reporter.init();
            std::strcpy(crash_reporter.maps_path, "/nonexistent/maps");
            read_null();
        },
        ::testing::KilledBySignal(SIGSEGV), "");
    lines = lines_of(report());
    EXPECT_TRUE(has_line(lines, "Exception Addr:  "));
    EXPECT_FALSE(has_line(lines, "Module:"));
    EXPECT_GE(frame_lines(lines), 1);
}

TEST_F(CrashRun, AnUnwritableReportIsSaidAndTheProcessStillEndsBySignal) {
    // The data folder is a file: no saved-game folder can be made under it.
    std::ofstream(home.dir + "/file") << "x";
    setenv("XDG_DATA_HOME", (home.dir + "/file").c_str(), 1);
    EXPECT_EXIT(
        {
            crash_reporter.init();
            read_null();
        },
        ::testing::KilledBySignal(SIGSEGV), "could not be written");
}

namespace {
// A crash-report server on loopback: takes one connection and reads until the reporter
// closes it.
struct ReportServer {
    LoopbackPeer peer;
    Bytes received;
    std::thread thread;
    ReportServer() {
        setenv("MORVANTA_CRASH_SERVER", ("127.0.0.1:" + std::to_string(peer.port)).c_str(), 1);
        thread = std::thread([this] {
            if (peer.accept_one(5000)) received = peer.read_bytes(1 << 16, {}, 5000);
        });
    }
    ~ReportServer() {
        if (thread.joinable()) thread.join();
        unsetenv("MORVANTA_CRASH_SERVER");
    }
    Bytes record() {
        thread.join();
        EXPECT_EQ(received.size(), received.empty() ? 0u : get16(received, 0) + 4u) << "one frame";
        return unscrambled_payload(received);
    }
};
} // namespace

TEST(CrashReport, TheSendDeliversOneRecordOnlyToAConfiguredServer) {
    unsetenv("MORVANTA_CRASH_SERVER");
    EXPECT_EQ(crash_reporter.send_report("nothing to send"), 0);
    EXPECT_EQ(crash_report_client.get_state(), -2);

    std::string text(3000, 'x');
    text[0] = 'S';
    text[1900] = 'E';
    ReportServer server;
    EXPECT_EQ(crash_reporter.send_report(text.c_str()), 1);
    const Bytes record = server.record();
    ASSERT_EQ(record.size(), 200u + CRASH_RECORD_TEXT);
    EXPECT_EQ(record[0], 1);
    EXPECT_EQ(std::string(record.begin() + 1, record.begin() + 34),
              std::string("MV") + std::string(31, '\0'));
    EXPECT_EQ(Bytes(record.begin() + 34, record.begin() + 200), Bytes(166, 0)); // no details, no e-mail
    EXPECT_EQ(std::string(record.begin() + 200, record.end()), text.substr(0, CRASH_RECORD_TEXT));
}

// The reporter process starts while the crashed run still holds the lock, shows the dialog
// (here: view the report, then send it) and sends.
TEST(CrashReport, TheReporterRunsWhileTheCrashedRunHoldsTheLock) {
    FileTestDir home;
    setenv("XDG_DATA_HOME", home.dir.c_str(), 1);
    std::filesystem::create_directories(home.dir + "/Morvanta 2");
    InstanceLock crashed;
    ASSERT_EQ(crashed.acquire(home.dir + "/Morvanta 2/MORVANTA.LOCK"), InstanceLock::TAKEN);
    const std::string report = "System:  Linux\r\nCall Stack:";
    home.write("crash.dmz", Bytes(report.c_str(), report.c_str() + report.size() + 1));

    ReportServer server;
    platform_message_box_reset_log();
    platform_message_box_script({1007, 1, 1});
    std::string path = home.path("crash.dmz");
    char* argv[] = {const_cast<char*>("morvanta"), const_cast<char*>("CRASHREPORT"), path.data(), nullptr};
    EXPECT_EQ(win_main(3, argv), EXIT_CODE_NORMAL);
    EXPECT_EQ(platform_message_box_shown_count(), 3);
    const Bytes record = server.record();
    ASSERT_EQ(record.size(), 200u + report.size());
    EXPECT_EQ(std::string(record.begin() + 200, record.end()), report);

    // Nobody to ask: the answer is Cancel and nothing is sent.
    platform_message_box_reset_log();
    EXPECT_EQ(win_main(3, argv), EXIT_CODE_NORMAL);
    EXPECT_EQ(platform_message_box_shown_count(), 1);
}
