#include "shell/ProgramEntry.h"

#include "core/ErrorReport.h"
#include "core/File.h"
#include "core/FileList.h"
#include "core/Mem.h"
#include "core/Misc.h"
#include "food/OpinRes.h"
#include "game/Game.h"
#include "platform/HostSystem.h"
#include "platform/MessageBox.h"
#include "platform/PathResolve.h"
#include "platform/PlatformWindow.h"
#include "platform/QuitSignal.h"
#include "platform/math/MathLib.h"
#include "render/Sys3D.h"
#include "render/VgaBuf.h"
#include "render/VideoConfig.h"
#include "screens/front/GameOpEx.h"
#include "script/DialogTextRes.h"
#include "script/ScriptRes.h"
#include "script/ScriptStatementCompile.h"
#include "shell/CrashReporter.h"
#include "shell/GameOption.h"
#include "shell/ScreenOption.h"
#include "shell/Sys.h"
#include "unit/UnitMorph.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

namespace {
const char* const PRODUCT_FOLDER = "Morvanta 2";
const char* const INSTANCE_LOCK_NAME = "MORVANTA.LOCK";
const char* const HEAP_LOG_MARKER = "check_heap_memory.sys";
const char* const HEAP_LOG_NAME = "heap_memory.log";

const char* const SCRIPT_FOLDER = "SCRIPT\\RPG\\";
const char* const EXTRACTED_FOLDER = "SCRIPT\\EXTRACTED\\";

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string command_line_of(int argc, char** argv) {
    std::string line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) line += ' ';
        line += argv[i];
    }
    return line;
}
} // namespace

namespace {
// Deletes the file and opens it new and empty.
void create_new(File& file, const char* name) {
    File::file_delete(name);
    file.file_create(name);
}

void write_text(File& file, const std::string& text) {
    file.file_write(text.data(), static_cast<uint32_t>(text.size()));
}

// The event scripts of SCRIPT\RPG\, in the order the folder gives them.
void list_scripts(FileList& list) {
    list.scan((std::string(SCRIPT_FOLDER) + "*.txt").c_str(), 0);
}

// Compiles each listed script from the packs, from the last listed to the first, into a root
// of its own; `check` runs on each that compiles and `fail` on the name of each that does not.
template <class Check, class Fail> void compile_scripts(FileList& list, Check check, Fail fail) {
    for (int32_t i = list.count; i >= 1; --i) {
        const char* name = list.get_entry(i)->name;
        ScriptStatementCompile* root = new ScriptStatementCompile;
        root->set_parent(nullptr);
        if (root->compile(script_res.get_script(name)))
            check(*root);
        else
            fail(name);
        root->clear();
        delete root;
    }
}

// Names a script that did not compile in a tool's log.
auto log_failure(File& log) {
    return
        [&log](const char* name) { write_text(log, std::string(name) + "\t\t: Complie Script Error\r\n"); };
}

// The dialogue lines of every script as records of a dialogue text file, numbered in one
// sequence across the scripts, for the translators to start from.
void tool_extract_scripts() {
    FileList list;
    list_scripts(list);
    File log;
    create_new(log, "Extracted Script.log");
    write_text(log, std::string(misc.format_number(list.count, 1)) + " txt file(s) in the directory.\r\n");
    File records;
    create_new(records, (std::string(EXTRACTED_FOLDER) + "temp.res").c_str());
    script_res.init();
    script_res.tool_step();
    int32_t counter = 1;
    compile_scripts(
        list, [&](ScriptStatementCompile& root) { root.extract_dialog(counter, &records); },
        log_failure(log));
    script_res.deinit();
    records.file_close();
    log.file_close();
    error_report.show("Extraction Completed~!");
}

void tool_compare_extracted() {
    DialogTextRes first, second;
    first.load((std::string(EXTRACTED_FOLDER) + "extracted_script_1.res").c_str());
    second.load((std::string(EXTRACTED_FOLDER) + "extracted_script_2.res").c_str());
    if (!first.loaded || !second.loaded) return;
    error_report.show("Extraction Completed~!");
}

void tool_check_localized() {
    FileList list;
    list_scripts(list);
    File log;
    create_new(log, "localized script.log");
    DialogTextRes texts;
    texts.load((std::string(EXTRACTED_FOLDER) + "extracted_script.res").c_str());
    script_res.init();
    compile_scripts(
        list, [&](ScriptStatementCompile& root) { root.check_localized(&texts, &log); }, log_failure(log));
    texts.deinit();
    script_res.deinit();
    log.file_close();
    error_report.show("Checking Completed~!");
}

void tool_test_scripts() {
    FileList list;
    list_scripts(list);
    script_res.init();
    compile_scripts(
        list, [](ScriptStatementCompile&) {},
        [](const char* name) { error_report.show("File Name:\t%s", name); });
    script_res.deinit();
}

// The script tools work on the script sources; without them there is nothing to do.
bool enter_script_tool(bool extracting) {
    if (!misc.is_dir_exist(SCRIPT_FOLDER)) return false;
    if (extracting && !misc.is_dir_exist(EXTRACTED_FOLDER))
        host_make_folders(resolve_game_path(EXTRACTED_FOLDER));
    return true;
}
} // namespace

std::string save_folder_path() {
    std::string base = host_user_data_folder();
    std::string path = base.empty() ? std::string() : base + "/";
    return path + PRODUCT_FOLDER + "/";
}

int run_developer_tool(int argc, char** argv, int* exit_code) {
    if (exit_code) *exit_code = EXIT_CODE_NORMAL;
    if (argc < 2) return 1;
    const char* word = argv[1];
    if (misc.text_equal_nocase(word, "INTRO")) {
        // The merge's result is the program's: 0 written, 1 an error shown.
        const int32_t result = UnitMorph::merge_files(argc - 2, argv + 2);
        if (exit_code) *exit_code = result ? 1 : 0;
    } else if (misc.text_equal_nocase(word, "OPINION")) {
        // The compiler's result is the program's: 0 compiled, 1 failed.
        const int32_t result = opinion_res.run_tool(argc, argv);
        if (exit_code) *exit_code = result ? 1 : 0;
    } else if (misc.text_equal_nocase(word, "SCRIPT")) {
        if (enter_script_tool(true)) tool_extract_scripts();
    } else if (misc.text_equal_nocase(word, "SCRIPT_DIFF")) {
        if (enter_script_tool(true)) tool_compare_extracted();
    } else if (misc.text_equal_nocase(word, "CHECKLOCALIZE")) {
        if (enter_script_tool(true)) tool_check_localized();
    } else if (misc.text_equal_nocase(word, "TESTSCRIPT")) {
        if (enter_script_tool(false)) tool_test_scripts();
    } else {
        return 1;
    }
    return 0;
}

// There is one build of the math library for every processor: nothing to choose.
int select_math_library_variant() {
    return 0;
}

void create_save_folder(void*) {
    save_folder[0] = 0;
    std::string path = save_folder_path();
    host_make_folders(path); // a failure shows when the files in it are written
    std::strncpy(save_folder, path.c_str(), sizeof save_folder - 1);
    save_folder[sizeof save_folder - 1] = 0;
}

int read_command_token(const char* text, int& start, int& end) {
    int i = 0;
    while (text[i] && is_blank(text[i]))
        ++i;
    start = i;
    while (text[i] && !is_blank(text[i]))
        ++i;
    end = i;
    return end - start;
}

int scan_command_line(const char* text) {
    int genbin = -1;
    int i = 0;
    while (text[i]) {
        if (is_blank(text[i])) {
            ++i;
            continue;
        }
        int start = 0, end = 0;
        if (strncasecmp(text + i + 1, "genbin", 6) == 0) {
            i += 7;
            if (read_command_token(text + i, start, end)) {
                char digits[3] = {text[i + start], text[i + start + 1], 0};
                if (end - start < 2) digits[1] = 0;
                genbin = std::atoi(digits);
            }
        } else {
            read_command_token(text + i, start, end);
        }
        i += end;
    }
    return genbin;
}

namespace {
void no_hook() {}

// A system dialog is drawn on the visible screen: the 2D surface lets go of its lock and the
// flip chain brings its first buffer to the front; afterwards both are put back.
void dialog_hook_before() {
    if (sys3d.state < 2) return;
    if (sys3d.state >= 3 && vga_buf.surface) vga_buf.push_unlock();
    sys3d.present_to_gdi();
}

void dialog_hook_after() {
    if (sys3d.state < 2) return;
    sys3d.present_from_gdi();
    if (sys3d.state >= 3 && vga_buf.surface) vga_buf.pop_lock();
}

// The display went away under the game: nothing can be drawn or heard any more, and the
// window layer cannot be taken down over a dead connection. What the normal end keeps is
// kept (the settings, written as on Quit); the rest goes with the process.
void end_after_display_loss() {
    exit_is_normal = 1;
    game_option.save_default();
    video_config.save_default();
    instance_mutex.release();
}

int run_game(int argc, char** argv) {
    platform_set_display_lost_handler(end_after_display_loss);
    if (!start_up(argc, argv)) return EXIT_CODE_FAILED;
    cur_game.run();
    exit_is_normal = 1;
    shut_down();
    return EXIT_CODE_NORMAL;
}
} // namespace

int start_up(int argc, char** argv) {
    if (select_math_library_variant()) return 0;
    if (!vertexf_check_cpu()) {
        msg_box.show("Qmx_87 invalid", nullptr, MBT_OK);
        return 0;
    }

    if (misc.is_file_exist(HEAP_LOG_MARKER)) alloc_log_file = std::fopen(HEAP_LOG_NAME, "w");

    create_save_folder(nullptr);

    if (!screen_option.load()) screen_option.set_defaults();
    game_option.init();
    const bool options_missing = !game_option.load();
    if (options_missing) game_option.set_defaults();
    const bool video_missing = !video_config.load("VCONFIG.DAT");
    if (video_missing) video_config.set_defaults();
    // The HDR effect draws without multisampling.
    if (game_option.hdr_enabled) {
        video_config.multisample_type = 0;
        video_config.antialias_level = 0;
    }

    scan_command_line(command_line_of(argc, argv).c_str());

    if (!sys.init(nullptr)) return 0;

    error_report.hook_start = no_hook;
    error_report.hook_before_box = dialog_hook_before;
    error_report.hook_after_box = dialog_hook_after;

    sys3d.create_shared_depth_surface(SHARED_DEPTH_SIZE, SHARED_DEPTH_SIZE);

    misc.randomize();
    misc_alt.randomize();

    // A first start: the detected settings go through the options dialog's video page.
    if (options_missing || video_missing) {
        game_option.detect_video_card();
        if (!game_option_ex.video_page) game_option_ex.create(-1, -1, 0, 0, 1, 1, 1);
        if (GameOptionVideo* page = game_option_ex.video_page) {
            page->reload();
            page->apply(1);
        }
    }
    return 1;
}

void shut_down() {
    sys.deinit();
    if (alloc_log_file) {
        std::fclose(alloc_log_file);
        alloc_log_file = nullptr;
    }
}

int run_under_crash_guard(int (*body)(int, char**), int argc, char** argv) {
    try {
        return body(argc, argv);
    } catch (...) {
        // An exception carries no processor context: the report names the process and the
        // call stack.
        crash_reporter.report(nullptr, nullptr, 1, 1);
    }
    // A crashed run never ends as if it went well.
    std::abort();
}

int win_main(int argc, char** argv) {
    // The reporter of a crashed run starts while that run still holds the lock.
    if (argc >= 3 && misc.text_equal_nocase(argv[1], CRASH_REPORTER_KEYWORD))
        return crash_reporter.run_reporter(argv[2]);

    // A session's end or Ctrl+C ends the game as Quit does, from here on.
    platform_catch_quit_signals();

    // One running copy: a second one says so once and leaves the first to run.
    const std::string lock_folder = save_folder_path();
    host_make_folders(lock_folder);
    const std::string lock_path = lock_folder + INSTANCE_LOCK_NAME;
    if (const InstanceLock::Result r = instance_mutex.acquire(lock_path); r != InstanceLock::TAKEN) {
        if (r == InstanceLock::HELD_ELSEWHERE)
            std::fprintf(stderr, "Morvanta 2 is already running (pid %d)\n", int(InstanceLock::holder(lock_path)));
        return EXIT_CODE_NORMAL;
    }

    avail_phys_memory = static_cast<uint32_t>(std::min<uint64_t>(Mem::get_avail_mem(), 0xFFFFFFFFu));
    avail_virtual_memory = 0xFFFFFFFFu; // a 64-bit process does not run short of address space

    crash_reporter.init();

    int tool_exit = EXIT_CODE_NORMAL;
    if (!run_developer_tool(argc, argv, &tool_exit)) return tool_exit;

    return run_under_crash_guard(run_game, argc, argv);
}
