/*
 * Records a signal or a request from inside the program in one shared flag, which callers poll
 * through platform_quit_requested and reset with platform_clear_quit_request.
 */
#include "platform/QuitSignal.h"

#include "platform/MessageBox.h"

#include <csignal>

namespace {
volatile std::sig_atomic_t quit_requested = 0;

void on_quit_signal(int signal_number) {
    if (quit_requested) {
        // Asked twice: the first request is stuck somewhere; end now.
        std::signal(signal_number, SIG_DFL);
        // The signal stays blocked while its own handler runs, so the raised one takes effect only
        // after the return below.
        std::raise(signal_number);
        return;
    }
    quit_requested = 1;
    platform_message_box_abandon();
}
} // namespace

void platform_catch_quit_signals() {
    struct sigaction action {};
    action.sa_handler = on_quit_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

bool platform_quit_requested() {
    return quit_requested != 0;
}

void platform_request_quit() {
    quit_requested = 1;
    platform_message_box_abandon();
}

void platform_clear_quit_request() {
    quit_requested = 0;
}
