#include "shell/AppWindow.h"

#include "platform/PlatformWindow.h"

AppWindow::~AppWindow() {
    AppWindow::deinit();
}

int32_t AppWindow::init(void* inst) {
    instance = inst;
    destroying = 0;
    if (create_main_window() && init_hook()) {
        initialised = 1;
        return 1;
    }
    return 0;
}

// Shutdown runs in two passes: the first call closes the window; the window's destruction
// calls this again with `destroying` set, and that call de-initialises.
void AppWindow::deinit() {
    if (!destroying) {
        close_window();
        return;
    }
    if (initialised) {
        deinit_hook();
        initialised = 0;
    }
}

void AppWindow::close_window() {
    if (hwnd) hwnd->destroy();
    initialised = 0;
    WindowMessage msg;
    while (hwnd && platform_get_message(msg))
        platform_dispatch_message(msg);
}

void AppWindow::on_deactivate() {
    suspended = 1;
}

void AppWindow::on_activate() {
    suspended = 0;
}

void AppWindow::set_title(const char* text) {
    if (hwnd) hwnd->set_title(text);
}

intptr_t AppWindow::handle_message(PlatformWindow* window, uint32_t message, uintptr_t wparam,
                                   intptr_t lparam) {
    switch (message) {
    case WMC_CREATE:
        hwnd = window;
        break;
    case WMC_DESTROY:
        hwnd = nullptr;
        destroying = 1;
        deinit();
        destroying = 0;
        platform_post_quit_message(0);
        break;
    case WMC_PAINT:
        repaint = 1;
        break;
    case WMC_ACTIVATE_APP:
        active = static_cast<uint8_t>(wparam & 0xFF);
        if (active) {
            on_activate();
            repaint = 1;
        } else {
            on_deactivate();
        }
        break;
    case WMC_INPUT_LANG_CHANGE_REQUEST:
        return 0; // the keyboard layout stays as it is while the game has the focus
    default:
        break;
    }
    return platform_default_window_proc(window, message, wparam, lparam);
}
