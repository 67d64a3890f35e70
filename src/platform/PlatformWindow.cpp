#include "platform/PlatformWindow.h"

#include "platform/MessageBox.h"
#include "platform/QuitSignal.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <poll.h>
#include <thread>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace {
std::vector<PlatformWindow*>& windows = window_registry.windows;
std::deque<WindowMessage>& queue = window_registry.queue;
bool quit_posted = false;
bool quit_signal_heard = false; // the quit signal's close request is posted once
void (*display_lost_handler)() = nullptr;

std::atomic<bool> display_lost{false};
bool display_detached = false;
int detached_lost_status = 0;

// Ends the game after its display went away; it must not return (Xlib would end the process,
// whose static destructors would then wait on the dead display for ever).
[[noreturn]] void end_for_lost_display() {
    if (!display_lost.exchange(true)) {
        if (display_lost_handler) display_lost_handler();
        std::fputs("[Morvanta 2] The display connection was lost.\n", stderr);
    }
    _exit(0);
}

// Xlib calls this when the display connection breaks.
int on_display_lost(void*) { end_for_lost_display(); }

// In a copy whose connection was cut: the copy ends, and says so, without a word to the display.
int on_detached_display_used(void*) { _exit(detached_lost_status); }

// The display of the program's first window, null when it has none on X11.
void* x11_display() {
    for (PlatformWindow* w : windows) {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (w && w->sdl_window() && SDL_GetWindowWMInfo(w->sdl_window(), &info) && info.subsystem == SDL_SYSWM_X11)
            return info.info.x11.display;
    }
    return nullptr;
}

// The GL driver talks to the server on threads of its own and, when the server dies in the middle
// of a buffer swap, waits on them for ever without Xlib ever seeing the break. A watch on a copy
// of the connection's socket sees the hang-up, gives the main thread's own path a moment, and
// then ends the game the same way.
// One watch per window; a window's destruction stops its own watch only.
struct SocketWatch {
    SDL_Window* window;
    std::shared_ptr<std::atomic<bool>> stop;
};
// Never destroyed: a window can still be destroyed while the program's globals are torn down,
// after a list made on first use would be gone.
std::vector<SocketWatch>& socket_watches() {
    static auto* const watches = new std::vector<SocketWatch>;
    return *watches;
}

void watch_socket(int fd, std::shared_ptr<std::atomic<bool>> stop) {
    using namespace std::chrono_literals;
    while (!stop->load()) {
        pollfd p{fd, 0, 0};
        if (poll(&p, 1, 250) > 0 && (p.revents & (POLLHUP | POLLERR))) {
            std::this_thread::sleep_for(2s);
            if (!stop->load()) end_for_lost_display();
            break;
        }
    }
    close(fd);
}

void stop_socket_watch(SDL_Window* window) {
    auto& watches = socket_watches();
    for (auto it = watches.begin(); it != watches.end();) {
        if (it->window == window) {
            it->stop->store(true);
            it = watches.erase(it);
        } else {
            ++it;
        }
    }
}

// SDL talks to X11 through a library it loaded itself: the handler goes in through the same one.
void watch_display_connection(SDL_Window* window) {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0) return;
    void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (!x11) return;
    using Handler = int (*)(void*);
    using SetHandler = Handler (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(x11, "XSetIOErrorHandler"))) set(on_display_lost);
    using ConnectionNumber = int (*)(Display*);
    auto number = reinterpret_cast<ConnectionNumber>(dlsym(x11, "XConnectionNumber"));
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (number && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
        const int fd = fcntl(number(info.info.x11.display), F_DUPFD_CLOEXEC, 0);
        if (fd >= 0) {
            auto stop = std::make_shared<std::atomic<bool>>(false);
            socket_watches().push_back({window, stop});
            std::thread(watch_socket, fd, stop).detach();
        }
    }
    dlclose(x11); // still loaded by SDL
}

// Without a driver named in SDL_VIDEODRIVER the library tries the display drivers in turn and,
// when none opens, ends on one that draws offscreen: the game would run unseen and never end.
// Only a driver asked for by name may be one that shows nothing. A display that is just starting
// was seen to refuse the first connection: it gets a few more tries before the start fails.
bool init_video() {
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (asked && *asked) return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    for (int attempt = 0;; ++attempt) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
        const char* driver = SDL_GetCurrentVideoDriver();
        if (!driver || (std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0)) return true;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        if (attempt == 10) break;
        SDL_Delay(200);
    }
    SDL_SetError("No display could be opened (DISPLAY=%s).", std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "");
    return false;
}

PlatformWindow* window_of_id(uint32_t id) {
    for (PlatformWindow* w : windows)
        if (SDL_GetWindowID(w->sdl_window()) == id) return w;
    return nullptr;
}

void post(PlatformWindow* window, uint32_t message, uintptr_t wparam = 0, intptr_t lparam = 0) {
    if (window) queue.push_back({window, message, wparam, lparam});
}

intptr_t size_param(int width, int height) {
    return static_cast<intptr_t>((width & 0xFFFF) | ((height & 0xFFFF) << 16));
}

void translate(const SDL_Event& ev) {
    if (ev.type == SDL_QUIT) {
        post(windows.empty() ? nullptr : windows.front(), WMC_CLOSE);
        return;
    }
    if (ev.type != SDL_WINDOWEVENT) return;
    PlatformWindow* w = window_of_id(ev.window.windowID);
    if (!w) return;
    int width = 0, height = 0;
    switch (ev.window.event) {
    case SDL_WINDOWEVENT_CLOSE:
        post(w, WMC_CLOSE);
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        post(w, WMC_ACTIVATE_APP, 1);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        post(w, WMC_ACTIVATE_APP, 0);
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        post(w, WMC_SIZE, SIZE_MINIMIZED);
        break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
        w->get_client_size(width, height);
        post(w, WMC_SIZE, SIZE_RESTORED, size_param(width, height));
        break;
    case SDL_WINDOWEVENT_EXPOSED:
        post(w, WMC_ERASE_BACKGROUND);
        post(w, WMC_PAINT);
        break;
    default:
        break;
    }
}

// Takes the window and system events out of SDL's queue; input events stay for the input devices.
void pump() {
    // A quit signal reaches the game as the close request of its first window.
    if (platform_quit_requested() && !quit_signal_heard && !windows.empty()) {
        quit_signal_heard = true;
        post(windows.front(), WMC_CLOSE);
    }
    if (display_detached) return;
    SDL_PumpEvents();
    SDL_Event ev;
    while (SDL_PeepEvents(&ev, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_KEYDOWN - 1) > 0)
        translate(ev);
    while (SDL_PeepEvents(&ev, 1, SDL_GETEVENT, SDL_CLIPBOARDUPDATE, SDL_LASTEVENT) > 0)
        translate(ev);
}
} // namespace

PlatformWindow* PlatformWindow::create(const char* title, int x, int y, int width, int height,
                                       WindowProc proc) {
    if (!init_video()) return nullptr;
    // The device asks for its own context; these are the defaults for the window's surface.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_Window* sdl = SDL_CreateWindow(title, x, y, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    if (!sdl) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    watch_display_connection(sdl);
    PlatformWindow* w = new PlatformWindow;
    w->sdl = sdl;
    w->proc = proc;
    windows.push_back(w);
    quit_posted = false; // a quit left by an earlier window's destruction ended that window's loop
    if (!platform_main_window()) platform_set_main_window(sdl);

    // A window shown with the focus hears of its creation, its activation and its size
    // before the creating call returns.
    w->send(WMC_CREATE);
    SDL_RaiseWindow(sdl);
    w->send(WMC_ACTIVATE_APP, 1);
    w->send(WMC_SIZE, SIZE_RESTORED, size_param(width, height));
    return w;
}

void PlatformWindow::destroy() {
    send(WMC_DESTROY);
    windows.erase(std::remove(windows.begin(), windows.end(), this), windows.end());
    queue.erase(std::remove_if(queue.begin(), queue.end(),
                               [this](const WindowMessage& m) { return m.window == this; }),
                queue.end());
    if (platform_main_window() == sdl) platform_set_main_window(nullptr);
    stop_socket_watch(sdl); // the watch lets its copy of the connection go
    SDL_DestroyWindow(sdl);
    delete this;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

intptr_t PlatformWindow::send(uint32_t message, uintptr_t wparam, intptr_t lparam) {
    return proc ? proc(this, message, wparam, lparam) : 0;
}

void PlatformWindow::set_title(const char* text) {
    SDL_SetWindowTitle(sdl, text ? text : "");
}

void PlatformWindow::minimize() {
    SDL_MinimizeWindow(sdl);
}

bool PlatformWindow::set_fullscreen(bool on) {
    return SDL_SetWindowFullscreen(sdl, on ? SDL_WINDOW_FULLSCREEN : 0) == 0;
}

bool PlatformWindow::is_fullscreen() const {
    return (SDL_GetWindowFlags(sdl) & SDL_WINDOW_FULLSCREEN) != 0;
}

void PlatformWindow::set_client_rect(int x, int y, int width, int height) {
    SDL_SetWindowSize(sdl, width, height);
    SDL_SetWindowPosition(sdl, x, y);
}

void PlatformWindow::get_client_size(int& width, int& height) const {
    SDL_GetWindowSize(sdl, &width, &height);
}

void PlatformWindow::get_frame_extra(int& dx, int& dy) const {
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(sdl, &top, &left, &bottom, &right) != 0) top = left = bottom = right = 0;
    dx = left + right;
    dy = top + bottom;
}

bool platform_desktop_size(int& width, int& height) {
    if (!init_video()) return false;
    SDL_DisplayMode mode{};
    bool ok = SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.w > 0 && mode.h > 0;
    if (ok) {
        width = mode.w;
        height = mode.h;
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return ok;
}

bool platform_peek_message() {
    if (!queue.empty() || quit_posted) return true;
    if (SDL_WasInit(SDL_INIT_VIDEO)) pump();
    return !queue.empty();
}

bool platform_get_message(WindowMessage& out) {
    for (;;) {
        if (!queue.empty()) {
            out = queue.front();
            queue.pop_front();
            return true;
        }
        if (quit_posted) {
            quit_posted = false;
            out = {nullptr, WMC_QUIT, 0, 0};
            return false;
        }
        if (!platform_wait_message(10)) continue;
    }
}

intptr_t platform_dispatch_message(const WindowMessage& msg) {
    PlatformWindow* w = msg.window;
    if (!w || std::find(windows.begin(), windows.end(), w) == windows.end()) return 0;
    return w->send(msg.message, msg.wparam, msg.lparam);
}

bool platform_wait_message(uint32_t timeout_ms) {
    // Input events stay in SDL's queue for the input devices, so SDL's own wait would wake
    // for them again and again; a wait in 1 ms slices wakes only for window messages.
    const uint32_t start = SDL_GetTicks();
    for (;;) {
        if (platform_peek_message()) return true;
        if (SDL_GetTicks() - start >= timeout_ms) return false;
        SDL_Delay(1);
    }
}

void platform_post_quit_message(int) {
    quit_posted = true;
}

void platform_set_display_lost_handler(void (*handler)()) {
    display_lost_handler = handler;
}

void platform_detach_display(int lost_status) {
    display_detached = true;
    detached_lost_status = lost_status;
    display_lost_handler = nullptr;
    void* display = x11_display();
    void* x11 = display ? dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD) : nullptr;
    if (!x11) return;
    using Handler = int (*)(void*);
    using SetHandler = Handler (*)(Handler);
    using ConnectionNumber = int (*)(void*);
    auto set = reinterpret_cast<SetHandler>(dlsym(x11, "XSetIOErrorHandler"));
    auto number = reinterpret_cast<ConnectionNumber>(dlsym(x11, "XConnectionNumber"));
    if (set) set(on_detached_display_used);
    // The connection's descriptor now names a socket whose other end is gone: a write fails
    // (no signal), a read sees the end, and Xlib calls the handler above; nothing reaches the
    // program's server connection, and no wait for a reply can hang.
    int pair[2];
    if (number && socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) == 0) {
        std::signal(SIGPIPE, SIG_IGN);
        close(pair[1]);
        dup2(pair[0], number(display));
        close(pair[0]);
    }
    dlclose(x11);
}

bool platform_display_detached() {
    return display_detached;
}

intptr_t platform_default_window_proc(PlatformWindow*, uint32_t, uintptr_t, intptr_t) {
    return 0;
}
