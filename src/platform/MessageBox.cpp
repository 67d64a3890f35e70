#include "platform/MessageBox.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <deque>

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
    if (platform_message_box_headless()) {
        std::fprintf(stderr, "[%s] %s\n", caption ? caption : "", last_text.c_str());
        std::fflush(stderr);
        return fallback;
    }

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
    data.window = owner;
    data.title = caption;
    data.message = last_text.c_str();
    data.numbuttons = count;
    data.buttons = buttons;
    int answer = 0;
    if (SDL_ShowMessageBox(&data, &answer) != 0 || answer <= 0) {
        // No way to show it: say it on stderr and take the default.
        std::fprintf(stderr, "[%s] %s\n", caption ? caption : "", last_text.c_str());
        return fallback;
    }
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
