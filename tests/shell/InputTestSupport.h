#pragma once
// Feeds the input device from SDL's queue the way the system would, and builds a device in
// a window of the tests' own.
#include "platform/InputStream.h"
#include "platform/ScanCodes.h"
#include "shell/DisplayMode.h"
#include "shell/InputDevice.h"

#include <SDL.h>
#include <gtest/gtest.h>

inline void push_sdl(SDL_Event e) {
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

inline void push_key(SDL_Scancode sc, bool down) {
    SDL_Event e = {};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = sc;
    push_sdl(e);
}

inline void push_motion(int x, int y, int xrel, int yrel) {
    SDL_Event e = {};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.xrel = xrel;
    e.motion.yrel = yrel;
    push_sdl(e);
}

inline void push_button(uint8_t button, bool down) {
    SDL_Event e = {};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = button;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    push_sdl(e);
}

inline void push_wheel(int notches) {
    SDL_Event e = {};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = notches;
    e.wheel.preciseY = float(notches);
    push_sdl(e);
}

// An input device over a 400 x 300 window in the 800 x 600 display mode.
class InputDeviceFixture : public testing::Test {
protected:
    static constexpr int WINDOW_W = 400, WINDOW_H = 300;

    void SetUp() override {
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window = SDL_CreateWindow("input", 0, 0, WINDOW_W, WINDOW_H, SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        select_display_mode(1);
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        dev.init(nullptr, window);
    }
    void TearDown() override {
        dev.deinit();
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    void full_screen() {
        ASSERT_EQ(SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN), 0) << SDL_GetError();
        ASSERT_FALSE(dev.is_windowed());
        dev.reset_bounds();
    }

    // One frame's input: poll, then take the frame's event.
    int32_t frame() {
        dev.poll();
        return dev.fetch_event();
    }

    SDL_Window* window = nullptr;
    InputDevice dev;
};
