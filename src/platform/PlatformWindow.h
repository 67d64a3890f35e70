#pragma once
// The game's top-level window and its message queue over SDL2.
//
// The game is written around a window procedure: the window layer turns what happens to
// the window (created, shown, activated, minimised, exposed, close requested, destroyed)
// into messages and hands each to the procedure given at creation. Messages that come
// from SDL are queued and taken by the frame loop (peek, get, dispatch); creation and
// destruction are sent to the procedure at once, as the caller expects them to have run
// when the call returns.
//
// Only window and system events are taken from SDL's queue. Keyboard, mouse, joystick,
// controller, touch and gesture events (SDL_KEYDOWN up to SDL_CLIPBOARDUPDATE) stay in
// SDL's queue for the input devices, which read them on their own.
#include <cstdint>
#include <deque>
#include <vector>

struct SDL_Window;
class PlatformWindow;

// Messages of the window procedure.
enum WindowMessageCode : uint32_t {
    WMC_NONE = 0,
    WMC_CREATE,  // the window exists
    WMC_DESTROY, // the window is about to go; sent before the SDL window is destroyed
    WMC_PAINT,   // part of the window must be drawn again
    WMC_ERASE_BACKGROUND,
    WMC_ACTIVATE_APP, // wparam 1: the application gained the focus, 0: lost it
    WMC_SIZE,         // wparam: SIZE_RESTORED or SIZE_MINIMIZED; lparam: client width | height << 16
    WMC_SIZING,       // wparam: the dragged edge (WMS_*), lparam: WindowRect* proposed, may be changed
    WMC_CLOSE,        // the close box, or the session asks the program to end
    WMC_QUIT,         // posted by platform_post_quit_message; ends the message loop
    WMC_SYS_COMMAND,  // wparam: SC_*
    WMC_INPUT_LANG_CHANGE_REQUEST,
    WMC_CUT,
    WMC_COPY,
    WMC_PASTE,
};

// wparam of WMC_SIZE.
enum : uintptr_t { SIZE_RESTORED = 0, SIZE_MINIMIZED = 1 };

// wparam of WMC_SYS_COMMAND.
enum : uintptr_t { SC_KEY_MENU = 1, SC_MONITOR_POWER = 2 };

// wparam of WMC_SIZING: the edge being dragged.
enum : uintptr_t {
    WMS_LEFT = 1,
    WMS_RIGHT = 2,
    WMS_TOP = 3,
    WMS_TOP_LEFT = 4,
    WMS_TOP_RIGHT = 5,
    WMS_BOTTOM = 6,
    WMS_BOTTOM_LEFT = 7,
    WMS_BOTTOM_RIGHT = 8,
};

struct WindowRect {
    int left, top, right, bottom;
};

struct WindowMessage {
    PlatformWindow* window;
    uint32_t message;
    uintptr_t wparam;
    intptr_t lparam;
};

using WindowProc = intptr_t (*)(PlatformWindow* window, uint32_t message, uintptr_t wparam, intptr_t lparam);

// The open windows (oldest first; the first one receives the session's close request) and the
// queue of their messages, global `window_registry`, defined beside the system object.
struct WindowRegistry {
    std::vector<PlatformWindow*> windows;
    std::deque<WindowMessage> queue;
};
extern WindowRegistry window_registry;

class PlatformWindow {
public:
    // Creates, shows and focuses a window whose client area is `width` x `height` at (x, y)
    // of the desktop. The window can take an OpenGL context. The procedure receives
    // WMC_CREATE, then the activation and size messages of a window that is shown with the
    // focus. Returns null (and leaves SDL's error text) when the window cannot be made.
    static PlatformWindow* create(const char* title, int x, int y, int width, int height, WindowProc proc);

    // Sends WMC_DESTROY, then destroys the window and this object.
    void destroy();

    SDL_Window* sdl_window() const { return sdl; }
    WindowProc procedure() const { return proc; }
    intptr_t send(uint32_t message, uintptr_t wparam = 0, intptr_t lparam = 0);

    void set_title(const char* text);
    void minimize();
    bool set_fullscreen(bool on);
    bool is_fullscreen() const;
    void set_client_rect(int x, int y, int width, int height);
    void get_client_size(int& width, int& height) const;
    // Outer frame minus client area, as the desktop reports it (0 when it cannot tell).
    void get_frame_extra(int& dx, int& dy) const;

private:
    PlatformWindow() = default;
    ~PlatformWindow() = default;

    SDL_Window* sdl = nullptr;
    WindowProc proc = nullptr;
};

// The size of the primary display's current mode; false when it cannot be had.
bool platform_desktop_size(int& width, int& height);

// The message queue of the game thread.
// True when a message is waiting (takes new events from SDL first).
bool platform_peek_message();
// Takes the next message, waiting for one; false when it is WMC_QUIT.
bool platform_get_message(WindowMessage& out);
intptr_t platform_dispatch_message(const WindowMessage& msg);
// Waits up to `timeout_ms` for a message; true when one is waiting, false on time-out.
bool platform_wait_message(uint32_t timeout_ms);
void platform_post_quit_message(int exit_code);
// What runs when the display connection is lost under a running game (the X server ended):
// the game cannot draw or hear input any more, so the handler ends it (settings written) and
// never returns; without one the process ends with status 0.
void platform_set_display_lost_handler(void (*handler)());
// A copy of the program made with fork shares the display connection's socket with the program:
// one request or read from the copy puts the program's connection out of step, and the program
// ends. The copy calls this first: the connection is cut in the copy alone (never closed, which
// would touch the program's), the cursor, events and presents do nothing, and any later use of
// the connection ends the copy at once with `lost_status`.
void platform_detach_display(int lost_status);
bool platform_display_detached();
// What a window does with a message nobody handled.
intptr_t platform_default_window_proc(PlatformWindow* window, uint32_t message, uintptr_t wparam,
                                      intptr_t lparam);
