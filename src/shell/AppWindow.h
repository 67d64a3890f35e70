#pragma once
// The application's main window as an object: it owns the window, follows its activation
// and shutdown, and gives every message its default handling. The engine's system object
// and the game's application object derive from it; the virtual operations below are
// filled in by them in the same order.
#include <cstdint>

class PlatformWindow;

class AppWindow {
public:
    void* instance = nullptr;
    PlatformWindow* hwnd = nullptr; // the main window; set on creation, cleared on destruction
    uint8_t active = 0;             // the application is active (in a window: not minimised)
    uint8_t suspended = 0;
    uint8_t initialised = 0;
    uint8_t quit = 0;       // ends the frame loop
    uint8_t repaint = 0;    // draw a frame even when the frame timer would skip it
    uint8_t destroying = 0; // the window's destruction is running the de-initialisation

    AppWindow() = default;
    AppWindow(const AppWindow&) = delete;
    AppWindow& operator=(const AppWindow&) = delete;
    virtual ~AppWindow();

    int32_t init(void* instance);
    virtual int32_t init_hook() { return 1; }
    virtual void deinit_hook() {}

    virtual void deinit();
    virtual intptr_t handle_message(PlatformWindow* window, uint32_t message, uintptr_t wparam,
                                    intptr_t lparam);
    virtual int32_t create_main_window() { return 0; }
    virtual void close_window();
    virtual void on_deactivate();
    virtual void on_activate();

    void set_title(const char* text);
};
