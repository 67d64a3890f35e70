#include "shell/ProgramEntry.h"

#include "core/ErrorReport.h"
#include "core/Mem.h"
#include "core/Misc.h"
#include "game/Game.h"
#include "platform/HostSystem.h"
#include "platform/MessageBox.h"
#include "platform/math/MathLib.h"
#include "render/VideoConfig.h"
#include "shell/GameOption.h"
#include "shell/ScreenOption.h"
#include "shell/Sys.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {
const char* const PRODUCT_FOLDER = "Morvanta 2";
const char* const INSTANCE_LOCK_NAME = "MORVANTA.LOCK";
const char* const HEAP_LOG_MARKER = "check_heap_memory.sys";
const char* const HEAP_LOG_NAME = "heap_memory.log";

const char* const developer_tools[] = {"INTRO",       "OPINION",       "SCRIPT",
                                       "SCRIPT_DIFF", "CHECKLOCALIZE", "TESTSCRIPT"};

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The user's data folder + the product's folder, ending in a slash. Without a home folder
// the saved games stay in the current folder.
std::string save_folder_path() {
    std::string base = host_user_data_folder();
    std::string path = base.empty() ? std::string() : base + "/";
    return path + PRODUCT_FOLDER + "/";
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

int run_developer_tool(int argc, char** argv) {
    if (argc < 2) return 1;
    for (const char* keyword : developer_tools) {
        if (misc.text_equal_nocase(argv[1], keyword)) {
            // Each tool arrives with the subsystem that owns it.
            error_report.show("The developer tool %s is not available.", keyword);
            return 0;
        }
    }
    return 1;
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

bool start_system(int argc, char** argv) {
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

    if (!sys.init(nullptr)) return false;

    misc.randomize();
    misc_alt.randomize();

    if (options_missing || video_missing) game_option.detect_video_card();
    return true;
}

int win_main(int argc, char** argv) {
    // One running copy: a second one ends at once, silently.
    const std::string lock_folder = save_folder_path();
    host_make_folders(lock_folder);
    if (instance_mutex.acquire(lock_folder + INSTANCE_LOCK_NAME) != InstanceLock::TAKEN)
        return EXIT_CODE_OTHER;

    avail_phys_memory = static_cast<uint32_t>(std::min<uint64_t>(Mem::get_avail_mem(), 0xFFFFFFFFu));
    avail_virtual_memory = 0xFFFFFFFFu; // a 64-bit process does not run short of address space

    if (!run_developer_tool(argc, argv)) return EXIT_CODE_OTHER;
    if (select_math_library_variant()) return EXIT_CODE_OTHER;
    if (!vertexf_check_cpu()) {
        msg_box.show("Qmx_87 invalid", nullptr, MBT_OK);
        return EXIT_CODE_OTHER;
    }

    if (misc.is_file_exist(HEAP_LOG_MARKER)) alloc_log_file = std::fopen(HEAP_LOG_NAME, "w");

    if (!start_system(argc, argv)) return EXIT_CODE_OTHER;

    cur_game.run();
    exit_is_normal = 1;

    sys.deinit();

    if (alloc_log_file) {
        std::fclose(alloc_log_file);
        alloc_log_file = nullptr;
    }
    return EXIT_CODE_NORMAL;
}
