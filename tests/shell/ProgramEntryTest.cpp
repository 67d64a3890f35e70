// The program's entry: command line, developer tools, saved-game folder, exit codes and
// the single running copy.
#include "support/TestPaths.h"
#include "ProgramRun.h"
#include "SdlClick.h"
#include "SysTestReset.h"
#include "core/CallLog.h"
#include "core/FileList.h"
#include "render/GameFolder.h"
#include "render/Sys3D.h"
#include "render/VgaBuf.h"
#include "script/DialogTextRes.h"
#include "script/ScriptPacks.h"
#include "script/ScriptRes.h"
#include "core/ErrorReport.h"
#include "platform/gfx/GfxDevice.h"
#include "core/FileTestDir.h"
#include "platform/InstanceLock.h"
#include "platform/MessageBox.h"
#include "shell/CrashReporter.h"
#include "screens/front/GameOpEx.h"
#include "screens/front/LoadingProgress.h"
#include "shell/GameOption.h"
#include "shell/InputDevice.h"
#include "shell/MouseCursor.h"
#include "shell/ProgramEntry.h"
#include "shell/Sys.h"
#include "screens/front/MainMenu.h"
#include "shell/DisplayMode.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <stdexcept>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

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

namespace {
char* arg(const char* text) {
    return const_cast<char*>(text);
}

// Runs the tool named by the words behind the program's name; the tool's answer and the
// exit code it leaves.
std::pair<int, int> run_tool(std::vector<const char*> words) {
    std::vector<char*> argv = {arg("morvanta")};
    for (const char* w : words)
        argv.push_back(arg(w));
    argv.push_back(nullptr);
    int exit_code = -1;
    const int result = run_developer_tool(int(argv.size()) - 1, argv.data(), &exit_code);
    return {result, exit_code};
}

// A scratch folder as the current folder, with the call record on.
class DeveloperTool : public ::testing::Test {
protected:
    GameFolder dir;
    void SetUp() override {
        platform_message_box_reset_log();
        call_log.start();
    }
    void TearDown() override { call_log.stop(); }

    // Three sources and their texts in the event pack: one that talks, one that answers, and
    // one that does not compile.
    void write_sources() {
        const PackMembers members = {
            {"ALPHA.TXT",
             R"("Alpha" { DIALOG("add_dialog", 0, "Hello")  WAIT { DIALOG("add_dialog", 0, "Bye") } })"},
            {"BETA.TXT", R"("Beta" { DIALOG("add_choice_dialog", 0, "Good evening", "Table for two?", 1) })"},
            {"BROKEN.TXT", R"("Broken" { IF (a==1) { } })"}};
        for (const auto& [name, text] : members) {
            std::string file = name;
            for (char& c : file)
                c = char(std::tolower(static_cast<unsigned char>(c)));
            dir.write_text("SCRIPT/RPG/" + file, text);
        }
        write_script_packs(dir, {{ScriptRes::EVENT, members}});
    }
    // The script sources in the order the folder lists them.
    static std::vector<std::string> listed_scripts() {
        FileList list;
        list.scan("SCRIPT\\RPG\\*.txt", 0);
        std::vector<std::string> names;
        for (int32_t i = 1; i <= list.count; ++i)
            names.push_back(list.get_entry(i)->name);
        return names;
    }
    std::string text(const std::string& name) const {
        std::vector<uint8_t> bytes = dir.read(name);
        return std::string(bytes.begin(), bytes.end());
    }
};
} // namespace

TEST_F(DeveloperTool, KeywordsWhateverTheirCaseRunTheirToolAndEnd) {
    struct Case {
        std::vector<const char*> words;
        const char* call; // the tool's first recorded call, or null
        int exit_code;
    };
    const Case cases[] = {
        // Without the script sources the script tools end at once, leaving nothing.
        {{"SCRIPT"}, nullptr, 0},
        {{"script_diff"}, nullptr, 0},
        {{"CheckLocalize"}, nullptr, 0},
        {{"testscript"}, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words[0]);
        call_log.start();
        EXPECT_EQ(run_tool(c.words), std::make_pair(0, c.exit_code));
        if (c.call) {
            EXPECT_EQ(call_log.lines(), std::vector<std::string>{c.call});
        } else {
            EXPECT_TRUE(call_log.lines().empty());
        }
    }
    EXPECT_EQ(platform_message_box_shown_count(), 0);
    EXPECT_FALSE(std::filesystem::exists(dir.path("SCRIPT")));
    EXPECT_FALSE(std::filesystem::exists(dir.path("Extracted Script.log")));

    // The opinion compiler's answer is the program's: 0 compiled, 1 after its message.
    dir.write_text("opinion.txt", "[ID]1\r\n[CLASS]PRICE\r\n[TYPE]PRICE\r\n[STR]Too dear\r\n"
                                  "[COND]CUR_FOOD_PRICE > 20\r\n[SERIOUS]3\r\n");
    EXPECT_EQ(run_tool({"Opinion", "opinion.txt", "opinion.res"}), std::make_pair(0, 0));
    EXPECT_TRUE(std::filesystem::exists(dir.path("opinion.res")));
    testing::internal::CaptureStderr();
    EXPECT_EQ(run_tool({"OPINION", "missing.txt", "other.res"}), std::make_pair(0, 1));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(platform_message_box_last_text(), "Error: Input file \"missing.txt\" does not exist.");
    EXPECT_FALSE(std::filesystem::exists(dir.path("other.res")));

    EXPECT_EQ(run_tool({"-genbin", "1"}).first, 1);
    EXPECT_EQ(run_tool({}).first, 1);
}

// The extraction writes the dialogue lines of every source that compiles as numbered records,
// one sequence over all scripts (the last listed first), and logs the count and the failures.
TEST_F(DeveloperTool, ExtractionWritesTheRecordsOfEverySource) {
    write_sources();
    dir.write_text("SCRIPT/RPG/notes.doc", "x");
    dir.write_text("Extracted Script.log", "an old log that is replaced");
    EXPECT_EQ(run_tool({"SCRIPT"}), std::make_pair(0, 0));
    EXPECT_EQ(text("Extracted Script.log"),
              "3 txt file(s) in the directory.\r\nbroken.txt\t\t: Complie Script Error\r\n");
    EXPECT_EQ(text("SCRIPT/EXTRACTED/temp.res"),
              "001\r\nGood evening\r\nGood evening\r\n~\r\n002\r\nTable for two?\r\nTable for two?\r\n~\r\n"
              "003\r\nHello\r\nHello\r\n~\r\n004\r\nBye\r\nBye\r\n~\r\n");
    EXPECT_EQ(script_res.loaded, 0); // the packs were opened for the step and closed again
    EXPECT_EQ(platform_message_box_last_text(), "Extraction Completed~!");
}

TEST_F(DeveloperTool, ComparisonNeedsBothExtractedFiles) {
    dir.write_text("SCRIPT/RPG/one.txt", "x");
    dir.write_text("SCRIPT/EXTRACTED/extracted_script_1.res", "x");
    EXPECT_EQ(run_tool({"SCRIPT_DIFF"}).first, 0);
    EXPECT_EQ(platform_message_box_shown_count(), 0); // silently

    dir.write_text("SCRIPT/EXTRACTED/extracted_script_2.res", "x");
    EXPECT_EQ(run_tool({"SCRIPT_DIFF"}).first, 0);
    EXPECT_EQ(platform_message_box_last_text(), "Extraction Completed~!");
}

// Every source is compiled from the packs, from the last listed to the first; a script that
// does not compile is named in the log (the localisation check) or in a box (the test).
TEST_F(DeveloperTool, ScriptChecksCompileEverySourceLastFirst) {
    write_sources();
    dir.write_text("SCRIPT/EXTRACTED/extracted_script.res",
                   "1\r\nhello\r\nBonjour\r\n~\r\n2~Good Evening~Bonsoir~");
    EXPECT_EQ(run_tool({"CHECKLOCALIZE"}), std::make_pair(0, 0));
    EXPECT_EQ(text("localized script.log"),
              "broken.txt\t\t: Complie Script Error\r\nTable for two?\r\n~\r\nBye\r\n~\r\n");
    EXPECT_EQ(platform_message_box_last_text(), "Checking Completed~!");
    EXPECT_EQ(script_res.loaded, 0);

    platform_message_box_reset_log();
    EXPECT_EQ(run_tool({"TESTSCRIPT"}), std::make_pair(0, 0));
    EXPECT_EQ(platform_message_box_shown_count(), 2); // the compile report, then its file
    EXPECT_EQ(platform_message_box_last_text(), "File Name:\tbroken.txt");

    // A source the event pack lacks is reported by the pack, then fails like any other.
    dir.write_text("SCRIPT/RPG/zzz.txt", "x");
    platform_message_box_reset_log();
    EXPECT_EQ(run_tool({"TESTSCRIPT"}), std::make_pair(0, 0));
    EXPECT_EQ(platform_message_box_shown_count(), 2 + 3);
    EXPECT_EQ(platform_message_box_last_text(), "File Name:\tbroken.txt");
    EXPECT_EQ(script_res.loaded, 0);
}

namespace {
// A copy of the sample game's script packs, sources and dialogue texts as the current folder.
class SampleScripts : public DeveloperTool {
protected:
    void SetUp() override {
        DeveloperTool::SetUp();
        namespace fs = std::filesystem;
        fs::create_directories(dir.path("RESOURCE"));
        for (const char* pack : ScriptRes::PACK_FILES)
            fs::copy_file(fs::path(MV_GAME_DIR) / "RESOURCE" / pack,
                          dir.path(std::string("RESOURCE/") + pack));
        fs::copy(fs::path(MV_GAME_DIR) / "SCRIPT", dir.path("SCRIPT"), fs::copy_options::recursive);
    }
};
} // namespace

// The sample scripts all compile and know all their dialogue texts; the extraction gives the
// same codes, in the same order, as the sample's dialogue texts. A broken copy is named.
TEST_F(SampleScripts, CompileAndAreLocalized) {
    ASSERT_GE(listed_scripts().size(), 2u);
    EXPECT_EQ(run_tool({"TESTSCRIPT"}), std::make_pair(0, 0));
    EXPECT_EQ(platform_message_box_shown_count(), 0);

    EXPECT_EQ(run_tool({"CHECKLOCALIZE"}), std::make_pair(0, 0));
    EXPECT_TRUE(std::filesystem::exists(dir.path("localized script.log")));
    EXPECT_EQ(text("localized script.log"), "");
    EXPECT_EQ(platform_message_box_last_text(), "Checking Completed~!");

    // The extraction finds the sample's codes and no others (a sub-script's lines come again
    // with the script that includes it).
    EXPECT_EQ(run_tool({"SCRIPT"}), std::make_pair(0, 0));
    DialogTextRes sample, extracted;
    ASSERT_EQ(sample.load("SCRIPT\\EXTRACTED\\extracted_script.res"), 1);
    ASSERT_EQ(extracted.load("SCRIPT\\EXTRACTED\\temp.res"), 1);
    auto code = [](const DialogTextRes& res, int32_t i) {
        return std::string(res.get_entry(i)->code, size_t(res.get_entry(i)->code_length));
    };
    for (int32_t i = 1; i <= int32_t(sample.entries.size()); ++i)
        EXPECT_NE(extracted.find_code(code(sample, i).c_str()), 0) << code(sample, i);
    for (int32_t i = 1; i <= int32_t(extracted.entries.size()); ++i)
        EXPECT_NE(sample.find_code(code(extracted, i).c_str()), 0) << code(extracted, i);

    // A copy whose game script is cut short: its closing brace is gone.
    PackMembers members;
    for (const std::string& name : listed_scripts()) {
        std::string member = name, source = text("SCRIPT/RPG/" + name);
        for (char& c : member)
            c = char(std::toupper(static_cast<unsigned char>(c)));
        if (member == "GAME.TXT") source.erase(source.rfind('}'));
        members.emplace_back(member, source + '\0');
    }
    write_script_packs(dir, {{ScriptRes::EVENT, members}});
    platform_message_box_reset_log();
    EXPECT_EQ(run_tool({"TESTSCRIPT"}), std::make_pair(0, 0));
    EXPECT_EQ(platform_message_box_shown_count(), 2);
    EXPECT_EQ(platform_message_box_last_text(), "File Name:\tGAME.TXT");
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
class StartUpRun : public ProgramRun {
protected:
    // A close request waits in the queue, so a run that opens the window ends by itself.
    static int run_until_closed(int argc, char** argv) {
        SDL_InitSubSystem(SDL_INIT_VIDEO);
        SDL_Event ev{};
        ev.type = SDL_QUIT;
        SDL_PushEvent(&ev);
        return win_main(argc, argv);
    }
};

char* entry_args[] = {const_cast<char*>("morvanta"), const_cast<char*>("TestScript"), nullptr};
} // namespace

TEST_F(StartUpRun, ClosingTheWindowEndsWithZero) {
    EXPECT_EXIT(std::exit(run_until_closed(1, entry_args)), ::testing::ExitedWithCode(0), "");
}

// The morph merge as a run of its own: its errors in a message box (on stderr with nobody to
// answer) end the run with 1; the merged "INTRO.TXT" with two-decimal times and CR LF, with 0.
TEST_F(StartUpRun, TheIntroToolMergesTwoMorphScriptsOrEndsWithItsError) {
    const auto intro = [](std::vector<const char*> names) {
        std::vector<char*> argv = {const_cast<char*>("morvanta"), const_cast<char*>("INTRO")};
        for (const char* n : names)
            argv.push_back(const_cast<char*>(n));
        argv.push_back(nullptr);
        std::exit(win_main(int(argv.size()) - 1, argv.data()));
    };
    EXPECT_EXIT(intro({"one"}), ::testing::ExitedWithCode(1),
                "Error: Illegal number of arguments: 1");
    game_folder.write_text("A.TXT", "1s,A\r\n3s,B\r\n");
    EXPECT_EXIT(intro({"A", "B"}), ::testing::ExitedWithCode(1), "Error: File not found: B.TXT");
    game_folder.write_text("b.txt", "2s,EXSMILE\r\n");
    EXPECT_EXIT(intro({"A", "b.txt"}), ::testing::ExitedWithCode(0), "");
    // The run above wrote into its own copy of the folder: the file is checked from here.
    char* words[] = {const_cast<char*>("morvanta"), const_cast<char*>("INTRO"), const_cast<char*>("A"),
                     const_cast<char*>("b.txt"), nullptr};
    int exit_code = -1;
    run_developer_tool(4, words, &exit_code);
    EXPECT_EQ(exit_code, 0);
    EXPECT_FALSE(std::filesystem::exists(game_folder.dir + "/INTRO.TXT.tmp"));
    const std::vector<uint8_t> out = game_folder.read("INTRO.TXT");
    EXPECT_EQ(std::string(out.begin(), out.end()), "1.00s,A\r\n2.00s,A[50]|B[50]|EXSMILE\r\n3.00s,B\r\n");
}

TEST_F(StartUpRun, DeveloperToolEndsWithZero) {
    EXPECT_EXIT(std::exit(run_until_closed(2, entry_args)), ::testing::ExitedWithCode(0), "");
}

namespace {
// The player of a whole run: from a timer of its own it watches the title menu and clicks, as
// a player would, first to settle the logo, then on the Exit row. It also notes the pointer's
// shape once the menu is there.
std::atomic<int> pointer_at_title{-1};

Uint32 play_to_exit(Uint32 interval, void*) {
    if (sys.quit || !main_menu.is_visible() || !main_menu.drawn) return interval;
    const int x = MainMenu::column_x(cur_display_mode.width) + 100;
    if (main_menu.logo_stage != 0) {
        push_sdl_click(x, 10);
    } else {
        if (pointer_at_title < 0) pointer_at_title = mouse_cursor.current_shape;
        push_sdl_click(x, MainMenu::row_top(cur_display_mode.height, MainMenu::ROW_EXIT + 1) + 10);
    }
    return interval;
}

// A start that cannot open its window.
void run_without_display() {
    setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    SDL_Quit();
    static char* args[] = {const_cast<char*>("morvanta"), nullptr};
    std::exit(win_main(1, args));
}

// A whole run ended by the title menu's Exit, then the pointer noted at the title menu.
void run_to_exit() {
    std::filesystem::current_path(MV_GAME_DIR); // where `scripts/play` starts it
    SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_TIMER);
    SDL_AddTimer(300, play_to_exit, nullptr);
    static char* args[] = {const_cast<char*>("morvanta"), nullptr};
    const int code = win_main(1, args);
    std::fprintf(stderr, "pointer at the title menu: %d\n", pointer_at_title.load());
    std::exit(code);
}
} // namespace

// A start that fails (no display the window can open on) is no normal end.
TEST_F(StartUpRun, AFailedStartEndsNonZero) {
    EXPECT_EXIT(run_without_display(), ::testing::ExitedWithCode(EXIT_CODE_FAILED), "");
}

// The game as `scripts/play` starts it, ended by the title menu's Exit: status 0, and the
// pointer at the title menu is the arrow, not the wait shape of the loading.
TEST_F(StartUpRun, ExitOnTheTitleMenuEndsWithZeroUnderTheArrow) {
    EXPECT_EXIT(run_to_exit(), ::testing::ExitedWithCode(0), "pointer at the title menu: 1");
}

namespace {
// The call record of a run in a child process, on one line of the error output, where the
// parent's expectation reads it.
void print_call_log() {
    std::string line = "calls:";
    for (const std::string& l : call_log.lines())
        line += " " + l;
    std::fprintf(stderr, "%s\n", line.c_str());
}

// A first start (no settings saved yet): the crash reporter is armed, the default options read
// the tuning resource for their music volume, the engine's parts start, the detected settings
// go through the options dialog's video page, the game loads its resources (the tuning first)
// and makes its first game before the frame loop, releases them after it (the music stopped
// first, the loading screen last), and the shutdown takes the engine down in its order.
const char* const first_start_order = "calls: .*"
                                      "step\\(Loading game_play_res\\) .*"
                                      "step\\(Loading performance_stage\\) step\\(init ingame data...\\)";
} // namespace

TEST_F(StartUpRun, FirstStartRunsEveryStepInOrder) {
    EXPECT_EXIT(
        {
            call_log.start();
            // The loading screen's steps join the recorded calls.
            loading_progress.step_observer = [](const char* text) { call_log.add("step(%s)", text); };
            const int code = run_until_closed(1, entry_args);
            print_call_log();
            std::exit(crash_reporter.armed ? code : 9);
        },
        ::testing::ExitedWithCode(EXIT_CODE_NORMAL), first_start_order);
}

// A first start sets the options dialog's video page from the detected options (the quality
// preset the card's class gives, with its settings) and applies it, which writes both files.
TEST_F(StartUpRun, AFirstStartReloadsAndAppliesTheVideoPage) {
    EXPECT_EXIT(
        {
            SDL_InitSubSystem(SDL_INIT_VIDEO);
            if (!start_up(1, entry_args)) std::exit(9);
            GameOptionVideo* page = game_option_ex.video_page;
            if (!page || page->list_count != GameOptionVideo::LIST_COUNT) std::exit(4);
            if (game_option.quality_level != game_option.hardware_class) std::exit(5);
            if (page->lists[GameOptionVideo::LIST_QUALITY].selected != game_option.quality_level) std::exit(6);
            if (page->lists[GameOptionVideo::LIST_INTERIOR].selected != game_option.quality_level ||
                game_option.interior_preset != game_option.quality_level)
                std::exit(7);
            const auto size = [](const char* name) {
                std::error_code e;
                return std::filesystem::file_size(std::string(save_folder) + name, e);
            };
            if (size("CONFIG.DAT") != GameOption::RECORD_SIZE || size("VCONFIG.DAT") != 29) std::exit(8);
            shut_down();
            std::exit(3);
        },
        ::testing::ExitedWithCode(3), "");
}

// After start-up the error boxes hand the screen over and take it back, and the shared depth
// surface exists; a lost device found by a frame's check is restored with the surface.
TEST_F(StartUpRun, StartUpMakesTheSharedDepthSurfaceAndAResetKeepsIt) {
    EXPECT_EXIT(
        {
            SDL_InitSubSystem(SDL_INIT_VIDEO);
            if (!start_up(1, entry_args)) std::exit(9);
            auto depth_is_shared = [] {
                return sys3d.extra_depth.surface && sys3d.extra_depth.width == SHARED_DEPTH_SIZE &&
                       sys3d.extra_depth.height == SHARED_DEPTH_SIZE;
            };
            if (!depth_is_shared()) std::exit(4);
            if (!error_report.hook_start || !error_report.hook_before_box || !error_report.hook_after_box)
                std::exit(5);
            vga_buf.lock();
            error_report.show("A notice over the game.");
            if (!vga_buf.locked || vga_buf.depth != 0) std::exit(6);
            vga_buf.unlock();
            sys3d.device->simulate_device_loss();
            sys.present_frame();
            if (sys3d.check_device() != 0 || !depth_is_shared()) std::exit(7);
            shut_down();
            std::exit(3);
        },
        ::testing::ExitedWithCode(3), "");
}

TEST(CrashGuard, AnEscapingExceptionIsReportedAndTheProcessEndsBySignal) {
    EXPECT_EQ(run_under_crash_guard([](int argc, char**) { return argc + 4; }, 1, nullptr), 5);
    FileTestDir home;
    setenv("XDG_DATA_HOME", home.dir.c_str(), 1);
    ::testing::FLAGS_gtest_death_test_style = "fast";
    EXPECT_EXIT(
        {
            crash_reporter.init();
            run_under_crash_guard([](int, char**) -> int { throw std::runtime_error("lost"); }, 1, nullptr);
        },
        ::testing::KilledBySignal(SIGABRT), "the report is in");
    // The report names the process and the call stack; an exception has no processor context.
    std::string text;
    for (const auto& entry : std::filesystem::directory_iterator(home.dir + "/Morvanta 2"))
        if (entry.path().extension() == ".dmz") {
            const std::vector<uint8_t> bytes = home.read("Morvanta 2/" + entry.path().filename().string());
            text.assign(bytes.begin(), bytes.end());
        }
    EXPECT_NE(text.find("Process:  "), std::string::npos);
    EXPECT_NE(text.find("Call Stack:"), std::string::npos);
    EXPECT_EQ(text.find("Exception Code:"), std::string::npos);
}

TEST_F(StartUpRun, SecondCopyEndsAtOnceWithZero) {
    InstanceLock first;
    ASSERT_TRUE(std::filesystem::create_directories(home.dir + "/Morvanta 2"));
    ASSERT_EQ(first.acquire(home.dir + "/Morvanta 2/MORVANTA.LOCK"), InstanceLock::TAKEN);
    platform_message_box_reset_log();
    EXPECT_EXIT(std::exit(run_until_closed(1, entry_args) + 10 * platform_message_box_shown_count()),
                ::testing::ExitedWithCode(0), "");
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
