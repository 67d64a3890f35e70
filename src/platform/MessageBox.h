#pragma once
// The one place where the game asks the player a question or shows a notice in a
// system box. On a machine with no display, or with MORVANTA_NO_DIALOGS set, the text
// goes to stderr and the box takes its documented default answer at once, so that no
// test or unattended run can block:
//   OK only -> OK; OK/Cancel, Yes/No/Cancel, Retry/Cancel -> Cancel; Yes/No -> No;
//   Abort/Retry/Ignore -> Abort; unless the caller names the answer its question takes.
// A question therefore never loops on "retry" when nobody is there to answer.
#include <deque>
#include <string>
#include <vector>

struct SDL_Window;

// Button and icon words of a box, combined by OR. The values are those the callers
// pass straight through as a box "type".
enum MsgBoxType : unsigned {
    MBT_OK = 0x0,
    MBT_OK_CANCEL = 0x1,
    MBT_ABORT_RETRY_IGNORE = 0x2,
    MBT_YES_NO_CANCEL = 0x3,
    MBT_YES_NO = 0x4,
    MBT_RETRY_CANCEL = 0x5,
    MBT_BUTTON_MASK = 0xF,
    MBT_ICON_ERROR = 0x10,
    MBT_ICON_QUESTION = 0x20,
    MBT_ICON_WARNING = 0x30,
    MBT_ICON_INFO = 0x40,
    MBT_ICON_MASK = 0xF0,
    MBT_TASK_MODAL = 0x2000,
};

// Answers of a box.
enum MsgBoxAnswer : int {
    MBA_OK = 1,
    MBA_CANCEL = 2,
    MBA_ABORT = 3,
    MBA_RETRY = 4,
    MBA_IGNORE = 5,
    MBA_YES = 6,
    MBA_NO = 7,
};

// Shows a modal box and returns the answer. `owner` may be null (no parent window).
// `headless_answer` is the answer taken when nobody can answer; 0 takes the type's default.
int platform_message_box(SDL_Window* owner, const char* text, const char* caption, unsigned type,
                         int headless_answer = 0);

// A button of a box whose caller names its own: the answer it gives and its label.
struct MsgBoxButton {
    int answer;
    const char* text;
};

// Shows a modal box with the caller's buttons (the first answers Return, `fallback`'s
// answers Escape) and returns the answer of the one pressed; `fallback` when nobody can
// answer. `icon` is one of the MBT_ICON_ words.
int platform_message_box_choice(SDL_Window* owner, const char* text, const char* caption, unsigned icon,
                                const MsgBoxButton* buttons, int count, int fallback);

// The answer a box of this type takes when nobody can answer it.
int platform_message_box_default(unsigned type);

// True when boxes print to stderr instead of showing (no display, or MORVANTA_NO_DIALOGS).
bool platform_message_box_headless();

// The game's main window, the owner of boxes whose caller names none. Set by the window layer.
void platform_set_main_window(SDL_Window* window);
SDL_Window* platform_main_window();

// Takes down the box that is up, if any (its answer is then the default one). Safe in a
// signal handler.
void platform_message_box_abandon();

// Writes a line to the debugger output (stderr here).
void platform_debug_output(const char* text);

// Tests script the answers of the next boxes (taken first in, first out) and read what was shown.
// A scripted box shows nothing and prints nothing.
void platform_message_box_script(const std::vector<int>& answers);
int platform_message_box_shown_count();
const std::string& platform_message_box_last_text();
void platform_message_box_reset_log();

// The answers scripted by tests and the last text shown, global `message_box_log`. It is
// defined with the other globals, early, so that a box shown at exit still finds it.
struct MessageBoxLog {
    std::deque<int> scripted_answers;
    std::string last_text;
};
extern MessageBoxLog message_box_log;
