#include "platform/MessageBox.h"

#include "platform/InstanceLock.h"
#include "platform/QuitSignal.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <dlfcn.h>
#include <mutex>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace {
SDL_Window* main_window = nullptr;
std::deque<int>& scripted_answers = message_box_log.scripted_answers;
int shown_count = 0;
std::string& last_text = message_box_log.last_text;

struct ButtonSet {
    int count;
    SDL_MessageBoxButtonData buttons[3];
};

ButtonSet buttons_of(unsigned type) {
    const Uint32 ret = SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    const Uint32 esc = SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    switch (type & MBT_BUTTON_MASK) {
    case MBT_OK_CANCEL:
        return {2, {{ret, MBA_OK, "OK"}, {esc, MBA_CANCEL, "Cancel"}, {}}};
    case MBT_ABORT_RETRY_IGNORE:
        return {3, {{esc, MBA_ABORT, "Abort"}, {ret, MBA_RETRY, "Retry"}, {0, MBA_IGNORE, "Ignore"}}};
    case MBT_YES_NO_CANCEL:
        return {3, {{ret, MBA_YES, "Yes"}, {0, MBA_NO, "No"}, {esc, MBA_CANCEL, "Cancel"}}};
    case MBT_YES_NO:
        return {2, {{ret, MBA_YES, "Yes"}, {esc, MBA_NO, "No"}, {}}};
    case MBT_RETRY_CANCEL:
        return {2, {{ret, MBA_RETRY, "Retry"}, {esc, MBA_CANCEL, "Cancel"}, {}}};
    default:
        return {1, {{ret | esc, MBA_OK, "OK"}, {}, {}}};
    }
}
} // namespace

int platform_message_box_default(unsigned type) {
    switch (type & MBT_BUTTON_MASK) {
    case MBT_OK_CANCEL:
    case MBT_YES_NO_CANCEL:
    case MBT_RETRY_CANCEL:
        return MBA_CANCEL;
    case MBT_YES_NO:
        return MBA_NO;
    case MBT_ABORT_RETRY_IGNORE:
        return MBA_ABORT;
    default:
        return MBA_OK;
    }
}

bool platform_message_box_headless() {
    if (std::getenv("MORVANTA_NO_DIALOGS")) return true;
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && (SDL_strcasecmp(driver, "offscreen") == 0 || SDL_strcasecmp(driver, "dummy") == 0))
        return true;
    return !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY");
}

void platform_set_main_window(SDL_Window* window) { main_window = window; }
SDL_Window* platform_main_window() { return main_window; }

void platform_debug_output(const char* text) {
    std::fputs(text, stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

namespace {
// SDL shows a box on X11 from a child process of ours. That child must never outlive the game
// nor keep what the game holds: it dies with its parent, lets go of the single-instance lock
// at once, and tells the parent its process id (through a shared page) so that a quit signal
// can take the box down.
volatile pid_t* box_child = nullptr; // in a page shared with the children
volatile bool box_forking = false;  // a box is being shown: a fork now is the box's child
pid_t box_parent = 0;

void box_child_after_fork() {
    if (!box_forking) return;
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The parent may have died between the fork and the line above.
    if (getppid() != box_parent) _exit(1);
    InstanceLock::drop_all_in_child();
    if (box_child) *box_child = getpid();
}

void prepare_box_child() {
    static std::once_flag once;
    std::call_once(once, [] {
        void* page = mmap(nullptr, sizeof(pid_t), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        if (page != MAP_FAILED) box_child = static_cast<volatile pid_t*>(page);
        pthread_atfork(nullptr, nullptr, box_child_after_fork);
    });
    if (box_child) *box_child = 0;
    box_parent = getpid();
}

// While a box is up the game's window must let the keyboard and the pointer go: it holds the
// pointer in relative mode, and with no window manager to hand the focus over (a bare X server)
// the keys would go on to the game's window, so Return and Escape would never reach the box.
// The focus follows the pointer for the box's time and the pointer rests where the box comes up:
// across the middle of the screen, a third of the way down.
// When the box is gone the window takes the focus back itself: the box is the game's own, and
// with no window manager nobody else would give it back, so the game would stay paused as an
// inactive window until someone focused it from outside.
struct InputForBox {
    bool relative = false;
    SDL_Window* grabbed = nullptr;
    SDL_Window* window = nullptr;

    explicit InputForBox(SDL_Window* owner) {
        if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
        window = owner;
        relative = SDL_GetRelativeMouseMode() == SDL_TRUE;
        if (relative) SDL_SetRelativeMouseMode(SDL_FALSE);
        if (owner && SDL_GetWindowGrab(owner)) {
            grabbed = owner;
            SDL_SetWindowGrab(owner, SDL_FALSE);
        }
        SDL_Rect screen;
        if (SDL_GetDisplayBounds(0, &screen) == 0)
            SDL_WarpMouseGlobal(screen.x + screen.w / 2, screen.y + screen.h / 3);
        focus_follows_pointer(owner);
    }
    ~InputForBox() {
        if (window) {
            SDL_RaiseWindow(window);
            SDL_SetWindowInputFocus(window);
        }
        if (grabbed) SDL_SetWindowGrab(grabbed, SDL_TRUE);
        if (relative) SDL_SetRelativeMouseMode(SDL_TRUE);
    }
    InputForBox(const InputForBox&) = delete;
    InputForBox& operator=(const InputForBox&) = delete;

    static void focus_follows_pointer(SDL_Window* owner) {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (!owner || !SDL_GetWindowWMInfo(owner, &info) || info.subsystem != SDL_SYSWM_X11) return;
        void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
        if (!x11) return;
        using SetFocus = int (*)(Display*, ::Window, int, Time);
        using Flush = int (*)(Display*);
        auto set_focus = reinterpret_cast<SetFocus>(dlsym(x11, "XSetInputFocus"));
        auto flush = reinterpret_cast<Flush>(dlsym(x11, "XFlush"));
        // PointerRoot for both the focus and its revert: the keys go to the window under the pointer.
        if (set_focus) set_focus(info.info.x11.display, ::Window(1), 1, 0);
        if (flush) flush(info.info.x11.display);
        dlclose(x11); // still loaded by SDL
    }
};

void log_box(const char* caption, const std::string& text) {
    std::fprintf(stderr, "[%s] %s\n", caption ? caption : "", text.c_str());
    std::fflush(stderr);
}

// Every box goes this way: counted and remembered for tests, scripted answers first, then
// stderr when headless, else SDL.
int show_box(SDL_Window* owner, const char* text, const char* caption, unsigned icon,
             const SDL_MessageBoxButtonData* buttons, int count, int fallback) {
    ++shown_count;
    last_text = text ? text : "";
    if (!scripted_answers.empty()) {
        int answer = scripted_answers.front();
        scripted_answers.pop_front();
        return answer;
    }
    // Said once on stderr, whether a box shows it or not.
    log_box(caption, last_text);
    // Nobody to answer, or the game is ending: the box takes its default answer at once.
    if (platform_message_box_headless() || platform_quit_requested()) return fallback;

    SDL_MessageBoxData data{};
    switch (icon & MBT_ICON_MASK) {
    case MBT_ICON_ERROR:
        data.flags = SDL_MESSAGEBOX_ERROR;
        break;
    case MBT_ICON_WARNING:
        data.flags = SDL_MESSAGEBOX_WARNING;
        break;
    default:
        data.flags = SDL_MESSAGEBOX_INFORMATION;
        break;
    }
    // No owner window for the library: given one, its X11 box looks the window's display up and,
    // now and then, finds it without its data and crashes. Unowned, the box is centred on the
    // screen, which is where the game's window is.
    data.window = nullptr;
    data.title = caption;
    data.message = last_text.c_str();
    data.numbuttons = count;
    data.buttons = buttons;
    int answer = 0;
    prepare_box_child();
    int shown = -1;
    {
        InputForBox input(owner);
        box_forking = true;
        shown = SDL_ShowMessageBox(&data, &answer);
        box_forking = false;
    }
    if (box_child) *box_child = 0;
    // Not shown, or taken down by a quit signal: the default answer.
    if (shown != 0 || answer <= 0 || platform_quit_requested()) return fallback;
    return answer;
}
} // namespace

int platform_message_box(SDL_Window* owner, const char* text, const char* caption, unsigned type,
                         int headless_answer) {
    const ButtonSet set = buttons_of(type);
    const int unanswered = headless_answer ? headless_answer : platform_message_box_default(type);
    return show_box(owner, text, caption, type, set.buttons, set.count, unanswered);
}

int platform_message_box_choice(SDL_Window* owner, const char* text, const char* caption, unsigned icon,
                                const MsgBoxButton* buttons, int count, int fallback) {
    std::vector<SDL_MessageBoxButtonData> data;
    for (int i = 0; i < count; ++i) {
        Uint32 flags = 0;
        if (i == 0) flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
        if (buttons[i].answer == fallback) flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
        data.push_back({flags, buttons[i].answer, buttons[i].text});
    }
    return show_box(owner, text, caption, icon, data.data(), count, fallback);
}

void platform_message_box_abandon() {
    if (!box_child) return;
    const pid_t child = *box_child;
    if (child > 0) kill(child, SIGKILL);
}

void platform_message_box_script(const std::vector<int>& answers) {
    scripted_answers.assign(answers.begin(), answers.end());
}
int platform_message_box_shown_count() { return shown_count; }
const std::string& platform_message_box_last_text() { return last_text; }
void platform_message_box_reset_log() {
    shown_count = 0;
    last_text.clear();
    scripted_answers.clear();
}
