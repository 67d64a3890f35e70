#pragma once
// The program's entry and start-up: one running copy per user, the developer tools, the
// saved-game folder, the command line, the system object and the game, then the shutdown.
#include "platform/InstanceLock.h"

#include <cstdint>
#include <cstdio>
#include <string>

// Exit codes as every shell and launcher reads them: 0 for a normal end (the game quit, a
// second copy that leaves the first to run, a tool run, the crash reporter's own run), 1 for
// a start that failed.
constexpr int EXIT_CODE_NORMAL = 0;
constexpr int EXIT_CODE_FAILED = 1;
// The depth surface shared by the off-screen passes, pixels per side.
constexpr int SHARED_DEPTH_SIZE = 1024;

// The whole program; returns its exit code.
int win_main(int argc, char** argv);
// Start-up from the processor check to the first-start settings: 1 when the game can run.
int start_up(int argc, char** argv);
// The system object's shutdown and the allocation log's end.
void shut_down();

// 0 when the program must end now (a developer tool was named), non-zero to start the game.
// `exit_code` receives the code the program then ends with.
int run_developer_tool(int argc, char** argv, int* exit_code = nullptr);
// Runs `body`; an exception that escapes it goes to the crash reporter and the process ends
// abnormally.
int run_under_crash_guard(int (*body)(int, char**), int argc, char** argv);
// Non-zero when the program must end (a restart is needed); 0 to go on.
int select_math_library_variant();
// The saved-game folder: the user's data folder + the product's folder, ending in a slash;
// without a home folder, the current folder.
std::string save_folder_path();
// Fills `save_folder` and creates the folders on the way.
void create_save_folder(void* window);
// The length of the next blank-delimited token of `text`; `start` is the offset of its first
// character, `end` the offset just behind it. At the end of the text: 0, with both at the
// terminating zero.
int read_command_token(const char* text, int& start, int& end);
// Walks the command line; returns the number given to the "genbin" switch, -1 when absent.
int scan_command_line(const char* text);

extern InstanceLock instance_mutex;
extern uint32_t avail_phys_memory;
extern uint32_t avail_virtual_memory;
extern std::FILE* alloc_log_file;
// The saved-game folder, ending in a slash; empty until `create_save_folder` ran.
extern char save_folder[261];
// Set once the game has ended normally: only then does the shutdown write the settings.
extern uint8_t exit_is_normal;
