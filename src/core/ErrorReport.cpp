#include "core/ErrorReport.h"

#include "platform/MessageBox.h"
#include "scene/GdiGuard.h"

#include <SDL.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <unistd.h>

namespace {
const char* const CAPTION = "Morvanta 2";

// operator new retries while the handler returns, so a report that could not be shown
// (another box is up) still ends the program.
void heap_failure() {
    error_report.out_of_memory();
    std::_Exit(ErrorReport::FATAL_EXIT_CODE);
}

// The box log's count when a report was last shown: the log only grows in a run, so a
// smaller count means it was reset (a fresh start of the boxes), and the causes shown so far
// are forgotten with it.
int32_t boxes_seen = 0;

void show_system_cursor(bool on) {
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(on ? SDL_ENABLE : SDL_DISABLE);
}
} // namespace

ErrorReport::ErrorReport() {
    std::set_new_handler(heap_failure);
}

bool ErrorReport::begin(bool fatal_report) {
    if (error_box_active) return false;
    error_box_active = 1;
    if (fatal_report && hook_start) hook_start();
    return true;
}

void ErrorReport::present(const char* text, bool fatal_report) {
    if (kept_in_copy) {
        if (kept_in_copy->empty()) *kept_in_copy = text;
        if (fatal_report) _exit(FATAL_EXIT_CODE & 0xFF);
        error_box_active = 0;
        return;
    }
    if (hook_before_box) hook_before_box();
    show_system_cursor(true);
    platform_message_box(platform_main_window(), text, CAPTION, MBT_OK | MBT_ICON_ERROR);
    show_system_cursor(false);
    if (hook_after_box) hook_after_box();
    if (fatal_report) std::exit(FATAL_EXIT_CODE);
    error_box_active = 0;
}

void ErrorReport::fatal(const char* format, ...) {
    if (!begin(true)) return;
    char text[TEXT_SIZE];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    present(text, true);
}

void ErrorReport::fatal_at(const char* message, const char* file, int line) {
    if (!begin(true)) return;
    char text[TEXT_SIZE];
    if (message)
        std::snprintf(text, sizeof text, "Error : %s\nFile : %s\nLine : %d\n", message, file, line);
    else
        std::snprintf(text, sizeof text, "Error on File : %s\nLine : %d\n", file, line);
    present(text, true);
}

void ErrorReport::out_of_memory() {
    if (!begin(true)) return;
    present("Insufficient Memory, execution interrupt.", true);
}

void ErrorReport::show(const char* format, ...) {
    char text[TEXT_SIZE];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (error_box_active) return; // another report is up
    if (platform_message_box_shown_count() < boxes_seen) shown_texts.clear();
    boxes_seen = platform_message_box_shown_count();
    const int32_t times = ++shown_texts[text];
    if (times > 1) {
        // Counted on the debugger output at the 2nd, 10th, 100th ... time only, so that a
        // cause that stays cannot flood it either.
        int32_t mark = 1;
        while (mark < times) mark *= 10;
        if (times == 2 || times == mark) {
            char line[TEXT_SIZE + 64];
            std::snprintf(line, sizeof line, "[%s] again (%d times): %s", CAPTION, int(times), text);
            platform_debug_output(line);
        }
        return;
    }
    if (!begin(false)) return;
    present(text, false);
    boxes_seen = platform_message_box_shown_count();
}

void ErrorReport::answer(const char* format, ...) {
    if (!begin(false)) return;
    char text[TEXT_SIZE];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    present(text, false);
}

namespace {
int run_box(const char* text, void* owner, unsigned type, int headless_answer = 0) {
    SDL_Window* window = owner ? static_cast<SDL_Window*>(owner) : platform_main_window();
    if (!window) type |= MBT_TASK_MODAL;
    GdiGuard guard;
    guard.enter();
    int answer = platform_message_box(window, text, CAPTION, type, headless_answer);
    guard.leave();
    return answer;
}
} // namespace

int MsgBox::ask(const char* text, void* owner, unsigned type, int headless_answer) {
    if (type == 0) type = MBT_YES_NO | MBT_ICON_WARNING;
    int answer = run_box(text, owner, type, headless_answer);
    return answer == MBA_YES || answer == MBA_OK ? 1 : 0;
}

void MsgBox::show(const char* text, void* owner, unsigned type) {
    if (type == 0) type = MBT_OK | MBT_ICON_QUESTION;
    run_box(text, owner, type);
}
