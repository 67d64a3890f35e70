// The program's entry: command line, developer tools, saved-game folder, exit codes and
// the single running copy.
#include "SysTestReset.h"
#include "core/FileTestDir.h"
#include "platform/InstanceLock.h"
#include "platform/MessageBox.h"
#include "shell/ProgramEntry.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

TEST(CommandLine, TokensAreBlankDelimited) {
    struct Case {
        const char* text;
        int length, start, end;
    };
    const Case cases[] = {
        {"  abc def", 3, 2, 5}, {"x", 1, 0, 1}, {"", 0, 0, 0}, {" \t\r\n", 0, 4, 4}, {"\tgenbin\n", 6, 1, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        int start = -1, end = -1;
        EXPECT_EQ(read_command_token(c.text, start, end), c.length);
        EXPECT_EQ(start, c.start);
        EXPECT_EQ(end, c.end);
    }
}

TEST(CommandLine, GenbinSwitchIsConsumed) {
    struct Case {
        const char* text;
        int genbin;
    };
    const Case cases[] = {
        {"-genbin 12", 12},      {"/GENBIN 7", 7}, {"-genbin 123", 12}, {"foo -GenBin 5 bar", 5},
        {"xgenbin 3", 3},        {"-genbin", -1},  {"foogenbin 4", -1}, {"", -1},
        {"a b c -genbin 9x", 9}, {"-genbinX", 0}, // the token behind the switch need not be apart from it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(scan_command_line(c.text), c.genbin);
    }
}

TEST(DeveloperTools, KeywordsEndTheProgramWhateverTheirCase) {
    platform_message_box_reset_log();
    const char* words[] = {"intro", "Opinion", "SCRIPT", "script_diff", "CheckLocalize", "testscript"};
    for (const char* word : words) {
        SCOPED_TRACE(word);
        char* argv[] = {const_cast<char*>("morvanta"), const_cast<char*>(word), nullptr};
        EXPECT_EQ(run_developer_tool(2, argv), 0);
        EXPECT_NE(platform_message_box_last_text().find("not available"), std::string::npos);
    }
    char* game[] = {const_cast<char*>("morvanta"), const_cast<char*>("-genbin"), const_cast<char*>("1"),
                    nullptr};
    EXPECT_EQ(run_developer_tool(3, game), 1);
    EXPECT_EQ(run_developer_tool(1, game), 1);
}

TEST(StartUp, SaveFolderIsUnderTheUsersDataFolder) {
    FileTestDir home;
    setenv("XDG_DATA_HOME", home.dir.c_str(), 1);
    create_save_folder(nullptr);
    EXPECT_EQ(std::string(save_folder), home.dir + "/Morvanta 2/");
    EXPECT_TRUE(std::filesystem::is_directory(save_folder));
}

// Whole runs of the program, each in a process of its own.
namespace {
class StartUpRun : public ::testing::Test {
protected:
    FileTestDir home;
    FileTestDir game_folder;
    std::filesystem::path old_cwd;
    void SetUp() override {
        ::testing::FLAGS_gtest_death_test_style = "threadsafe";
        setenv("XDG_DATA_HOME", home.dir.c_str(), 1);
        old_cwd = std::filesystem::current_path();
        copy_cursor_files(game_folder.dir);
        std::filesystem::current_path(game_folder.dir);
    }
    void TearDown() override { std::filesystem::current_path(old_cwd); }

    // A close request waits in the queue, so a run that opens the window ends by itself.
    static int run_until_closed(int argc, char** argv) {
        SDL_InitSubSystem(SDL_INIT_VIDEO);
        SDL_Event ev{};
        ev.type = SDL_QUIT;
        SDL_PushEvent(&ev);
        return win_main(argc, argv);
    }
};

char* program_args[] = {const_cast<char*>("morvanta"), const_cast<char*>("TestScript"), nullptr};
} // namespace

TEST_F(StartUpRun, NormalGameEndsWithOne) {
    EXPECT_EXIT(std::exit(run_until_closed(1, program_args)), ::testing::ExitedWithCode(EXIT_CODE_NORMAL),
                "");
}

TEST_F(StartUpRun, DeveloperToolEndsWithZero) {
    EXPECT_EXIT(std::exit(run_until_closed(2, program_args)), ::testing::ExitedWithCode(EXIT_CODE_OTHER),
                "not available");
}

TEST_F(StartUpRun, SecondCopyEndsAtOnceWithZero) {
    InstanceLock first;
    ASSERT_TRUE(std::filesystem::create_directories(home.dir + "/Morvanta 2"));
    ASSERT_EQ(first.acquire(home.dir + "/Morvanta 2/MORVANTA.LOCK"), InstanceLock::TAKEN);
    platform_message_box_reset_log();
    EXPECT_EXIT(std::exit(run_until_closed(1, program_args) + 10 * platform_message_box_shown_count()),
                ::testing::ExitedWithCode(EXIT_CODE_OTHER), "");
}

// A process that ends while the engine runs (the display went away, a library called exit)
// tears the globals down in reverse order: the system object's shutdown must still find
// every object it releases alive.
TEST_F(StartUpRun, ExitWhileTheEngineRunsTearsDownCleanly) {
    EXPECT_EXIT(
        {
            SDL_InitSubSystem(SDL_INIT_VIDEO);
            create_save_folder(nullptr);
            if (!sys.init(nullptr)) std::exit(9);
            std::exit(3);
        },
        ::testing::ExitedWithCode(3), "");
}
